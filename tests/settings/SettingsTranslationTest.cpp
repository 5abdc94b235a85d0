// The settings menu in the language the parent picks, and the catalogues behind it:
// every language of the list has every text, and every text the menu shows is one
// the catalogues know.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "SettingsFixture.h"
#include "engine/assets/TextAsset.h"
#include "engine/locale/Strings.h"
#include "engine/locale/Translated.h"

namespace {

using namespace Zelk::Setting;
using namespace testsupport::settings;

constexpr int kEnglish = 10;
constexpr int kRussian = 30;

fs::path BuiltAssets() { return std::getenv("ZELK_ASSET_ROOT"); }

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The languages the settings offer, by number, as the language document lists them.
std::vector<std::pair<std::string, int>> LanguageList() {
  std::vector<std::pair<std::string, int>> out;
  const nlohmann::json document = nlohmann::json::parse(ReadFile(BuiltAssets() / "db/dbLanguage.json"));
  for (const auto& entry : document["Data"]) {
    const std::string text = entry.get<std::string>();
    out.emplace_back(text.substr(0, text.find('=')), std::stoi(text.substr(text.find('=') + 1)));
  }
  return out;
}

// Every text a translator gets: the template catalogue.
std::vector<std::string> TemplateTexts() { return engine::StringTable::Read(BuiltAssets() / "lang/carfix.pot").untranslated(); }

std::multiset<std::string> Placeholders(const std::string& text) {
  std::multiset<std::string> out;
  static const std::regex kPlaceholder("%[sd]");
  for (std::sregex_iterator it(text.begin(), text.end(), kPlaceholder), end; it != end; ++it) out.insert(it->str());
  return out;
}

// The field names of a list of sent fields ("- Make: ..."), which stay as they are.
std::vector<std::string> FieldNames(const std::string& text) {
  std::vector<std::string> out;
  static const std::regex kField("(^|\n)- ([A-Za-z]+): ");
  for (std::sregex_iterator it(text.begin(), text.end(), kField), end; it != end; ++it) out.push_back((*it)[2].str());
  return out;
}

TEST(CatalogueTest, EveryLanguageOfTheListHasEveryTextAndNoneOfItsOwn) {
  const std::vector<std::string> texts = TemplateTexts();
  ASSERT_GT(texts.size(), 40u);
  const std::set<std::string> known(texts.begin(), texts.end());
  const auto languages = LanguageList();
  ASSERT_EQ(languages.size(), 10u);
  for (const auto& [name, id] : languages) {
    if (id == kEnglish) continue;  // the texts themselves
    const std::string code = engine::CatalogueCode(id);
    SCOPED_TRACE(name + " (" + code + ")");
    const fs::path file = BuiltAssets() / "lang" / (code + ".po");
    ASSERT_TRUE(fs::exists(file));
    const engine::StringTable table = engine::StringTable::Read(file);
    for (const std::string& english : texts) {
      const std::string* translated = table.Find(english);
      if (!translated) {
        ADD_FAILURE() << "no translation of \"" << english.substr(0, 60) << "\"";
        continue;
      }
      EXPECT_EQ(Placeholders(*translated), Placeholders(english)) << english;
      EXPECT_EQ(FieldNames(*translated), FieldNames(english)) << english.substr(0, 60);
    }
    for (const auto& [english, translated] : table.entries())
      EXPECT_TRUE(known.count(english)) << "a text no longer used: \"" << english.substr(0, 60) << "\"";
    EXPECT_TRUE(table.untranslated().empty()) << table.untranslated().front();
  }
}

TEST_F(SettingsTest, EveryTextTheSettingsShowIsInTheCatalogues) {
  const std::vector<std::string> texts = TemplateTexts();
  const std::set<std::string> known(texts.begin(), texts.end());
  Open();
  std::size_t marked = 0;
  for (engine::Scene* scene : e.LoadedScenes())
    for (engine::Translated* t : scene->root().GetComponentsInChildren<engine::Translated>(true)) {
      if (t->english.empty()) continue;  // a caption the code sets
      ++marked;
      EXPECT_TRUE(known.count(t->english)) << t->gameObject().name() << ": \"" << t->english << "\"";
    }
  // The title, the subtitle, two rows, five pills, the gate's two lines, the grid's title.
  EXPECT_GE(marked, 12u);
  for (const char* caption : {"Privacy policy to link", "Terms of use to link"}) EXPECT_TRUE(known.count(caption)) << caption;
  // The policy and the terms, paragraph by paragraph.
  for (const char* document : {"db/Privacy", "db/Terms"}) {
    const std::string text = e.resources().LoadRequired<engine::TextAsset>(document)->text;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = std::min(text.find("\n\n", at), text.size());
      std::string paragraph = text.substr(at, end - at);
      while (!paragraph.empty() && paragraph.back() == '\n') paragraph.pop_back();
      if (!paragraph.empty()) {
        EXPECT_TRUE(known.count(paragraph)) << document << ": \"" << paragraph.substr(0, 60) << "\"";
      }
      at = end + 2;
    }
  }
}

TEST_F(SettingsTest, PickingALanguageTranslatesTheMenuAtOnceAndTheGateNextTime) {
  prefs().SetInt(ZelkSetting::mk_language, kEnglish);
  Open();
  EXPECT_EQ(Text(MainPath("Body/Title")), "Settings");
  EXPECT_EQ(Text(std::string(kGate) + "/Slide/Body/Title"), "Ask a grown-up");
  PassGate();
  h.TapOn(MainPath("Body/Language"));
  h.Seconds(0.9f);
  h.TapOn("SettingsScene/ViewLanguage/Slide/Body/ButtonLanguage_Russian");
  h.Seconds(0.4f);
  EXPECT_EQ(prefs().GetInt(ZelkSetting::mk_language), kRussian);
  // Behind the open grid the menu speaks Russian already, and so does the grid.
  EXPECT_EQ(Text(MainPath("Body/Title")), "Настройки");
  EXPECT_EQ(Text(MainPath("Body/Music/Label")), "Музыка");
  EXPECT_EQ(Text(MainPath("Body/Terms/Label")), "Условия");
  EXPECT_EQ(Text("SettingsScene/ViewLanguage/Slide/Body/Title"), "Язык");
  // The names in the grid are each language's own.
  EXPECT_EQ(Text("SettingsScene/ViewLanguage/Slide/Body/ButtonLanguage_English/Name"), "English");
  h.TapOn("SettingsScene/ViewLanguage/Slide/Body/Exit");
  h.Seconds(0.5f);

  h.TapOn(MainPath("Body/Privacy"));
  h.Seconds(0.9f);
  const std::string policy = Policy().mh_textScroll->text;
  EXPECT_EQ(policy.substr(0, policy.find('\n')), "Политика конфиденциальности");
  EXPECT_NE(policy.find("- Make: производитель устройства"), std::string::npos);
  EXPECT_EQ(policy.find("Privacy"), std::string::npos) << "an English paragraph left";
  EXPECT_EQ(Policy().mh_textScrollLink->text, "Открыть на сайте");

  // The next visit opens behind a gate in Russian.
  Open();
  EXPECT_EQ(Text(std::string(kGate) + "/Slide/Body/Title"), "Позови взрослого");
  EXPECT_EQ(Text(std::string(kGate) + "/Slide/Body/Hint"), "Реши пример, чтобы открыть настройки");
}

TEST_F(SettingsTest, TheAppSpeaksTheStoredLanguageBeforeTheMenuOpens) {
  // A first start on a Polish system: the menu's first read chooses Polish and the
  // app's texts follow it.
  h.backend().device.facts.systemLanguage = engine::SystemLanguage::Polish;
  EXPECT_EQ(ZelkSetting::GetLanguage(e), 27);
  EXPECT_EQ(e.Module<engine::Strings>().Get("Leave the game?"), "Wyjść z gry?");
  // A system language the list lacks: the list's first entry, English.
  engine::Harness other;
  other.backend().device.facts.systemLanguage = engine::SystemLanguage::Japanese;
  EXPECT_EQ(ZelkSetting::GetLanguage(other.engine()), kEnglish);
  EXPECT_EQ(other.engine().Module<engine::Strings>().Get("Leave the game?"), "Leave the game?");
}

}  // namespace
