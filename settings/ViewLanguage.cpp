/*
 * Loads the language document, builds one button per entry and moves the highlight when another
 * language is chosen. At Init the text goes through TdbLangiage::Read and Apply into a list of
 * entries, and LoadLanguage makes the buttons from it in the same order, so both lists share their
 * indexes. A press marks the chosen entry and passes its number to the main view, which stores it
 * and changes the flag. Until Init has run there is no list to query.
 */
#include "settings/ViewLanguage.h"

#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Json.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "settings/ViewMain.h"
#include "settings/ZelkSetting.h"

namespace Zelk::Setting {

engine::Ref<ViewLanguage> ViewLanguage::mc_this;

namespace {

// The engine's system-language numbering, 0 to 42.
constexpr std::array<std::string_view, 43> kSystemLanguages{
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

constexpr float kColumnX = 0.55f;
constexpr float kFirstRowY = -0.5f;
constexpr float kRowStep = 0.25f;
constexpr float kButtonZ = -0.1f;

constexpr engine::Color kSelected{0.2f, 0.2901961f, 0.5176471f, 1};
constexpr engine::Color kNotSelected{0.36078432f, 0.6156863f, 0.92941177f, 1};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string_view SystemLanguageName(int _languageID) {
  // Both -1 and 43 give "Unknown", the last entry; the result views static text, so it may be
  // kept.
  if (_languageID < 0 || _languageID >= static_cast<int>(kSystemLanguages.size())) return kSystemLanguages.back();
  return kSystemLanguages[static_cast<std::size_t>(_languageID)];
}

std::shared_ptr<const engine::Sprite> dbLanguageData::_flagIcon(engine::Resources& _resources) const {
  return _resources.Load<engine::Sprite>("db/iconFlag/" + std::string(SystemLanguageName(m_languageID)));
}

TdbLangiage TdbLangiage::Read(std::string_view json) {
  nlohmann::json j = engine::ParseJson(json, "db/dbLanguage");  // throws on bad JSON
  TdbLangiage doc;
  // A root that is not an object, or one without Data, gives an empty list; a Data that is not an
  // array of strings makes get throw.
  if (j.is_object() && j.contains("Data")) doc.Data = j.at("Data").get<std::vector<std::string>>();
  return doc;
}

std::vector<dbLanguageData> TdbLangiage::Apply() const {
  std::vector<dbLanguageData> out;
  for (const std::string& entry : Data) {
    std::string_view e = entry;
    std::size_t eq = e.find('=');
    if (eq == std::string_view::npos) throw std::invalid_argument("entry '" + entry + "' has no '='");
    // For "English=10" eq is 7 and the second search finds nothing, so the oversized count is cut
    // at the end of the text and id is "10"; "A=1=x" stops at the second sign and gives "1". The
    // number is trimmed, the name is not.
    std::string_view id = Trim(e.substr(eq + 1, e.find('=', eq + 1) - (eq + 1)));
    int value = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    // from_chars stops at the first character that is not part of the number, so the end check is
    // what refuses "10a"; a value too large for int sets ec and is refused as well.
    if (id.empty() || ec != std::errc() || end != id.data() + id.size())
      throw std::invalid_argument("entry '" + entry + "': identifier is not a number");
    out.emplace_back(value, std::string(e.substr(0, eq)));
  }
  return out;
}

std::optional<std::vector<dbLanguageData>> ViewLanguage::GetdbLanguageData(engine::Engine& _engine) {
  auto asset = _engine.resources().Load<engine::TextAsset>("db/dbLanguage");
  if (!asset || asset->text.empty()) return std::nullopt;
  try {
    // One bad entry costs the whole list: Apply throws, and the caller gets nothing rather than a
    // partial grid.
    return TdbLangiage::Read(asset->text).Apply();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("ViewLanguage.GetdbLanguageData: ") + e.what());
    return std::nullopt;
  }
}

void ButtonLanguage::Init(float _x, float _y, const dbLanguageData& _data) {
  mh_trans_->transform().SetLocalPosition({_x, _y, kButtonZ});
  mh_sprFlag->sprite = _data._flagIcon(engine().resources());
  m_languageID = _data._languageID();
  m_textName->text = _data._name();
}

void ButtonLanguage::SetSelected(bool _isSelected) { mh_sprBG->color = _isSelected ? kSelected : kNotSelected; }

std::shared_ptr<const engine::Sprite> ViewLanguage::GetLanguageIcon(int _language) const {
  if (!ml_dbLanguageData) return nullptr;
  for (const dbLanguageData& entry : *ml_dbLanguageData)
    if (entry._languageID() == _language) return entry._flagIcon(engine().resources());
  return nullptr;
}

void ViewLanguage::Init() {
  mc_this = this;
  AView::Init();
  mh_objButExit->SetActive(false);
  LoadLanguage();
  Hide();
}

void ViewLanguage::LoadLanguage() {
  ml_dbLanguageData = GetdbLanguageData(engine());
  const bool any = ml_dbLanguageData && !ml_dbLanguageData->empty();
  const int defaultId = any ? ml_dbLanguageData->front()._languageID() : ZelkSetting::kUnknownLanguage;
  if (ml_dbLanguageData) {
    for (std::size_t i = 0; i < ml_dbLanguageData->size(); ++i) {
      const dbLanguageData& entry = (*ml_dbLanguageData)[i];
      engine::GameObject& copy = engine::Instantiate(*mc_buttonLanguageOR, mh_transBodyF->transform());
      // Named by language so the entries can be told apart ("ButtonLanguage_German").
      copy.SetName("ButtonLanguage_" + std::string(SystemLanguageName(entry._languageID())));
      auto& button = copy.RequireComponent<ButtonLanguage>();
      // Even indexes go left and odd ones right, with i / 2 as the row: entry 0 lands at (-0.55,
      // -0.5) and entry 3 at (0.55, -0.75).
      const float x = i % 2 == 0 ? -kColumnX : kColumnX;
      const float y = kFirstRowY - kRowStep * static_cast<float>(i / 2);
      button.Init(x, y, entry);
      // A provisional mark on the first entry's language; Show replaces it with the stored one.
      button.SetSelected(entry._languageID() == defaultId);
      ml_buttonLanguageItems.emplace_back(button);
    }
  }
  // Only an unknown stored language is replaced, by the first entry's number; with no entries
  // defaultId is itself unknown, so the setting keeps that value.
  if (ZelkSetting::GetLanguage(engine()) == ZelkSetting::kUnknownLanguage) ZelkSetting::SetLanguage(engine(), defaultId);
}

void ViewLanguage::SetSelected(int _languageID) {
  if (!ml_dbLanguageData) return;
  // The lists are paired by index and the shorter one bounds the loop; entries that share a number
  // are all marked.
  for (std::size_t i = 0; i < ml_dbLanguageData->size() && i < ml_buttonLanguageItems.size(); ++i)
    if (ml_buttonLanguageItems[i]) ml_buttonLanguageItems[i]->SetSelected((*ml_dbLanguageData)[i]._languageID() == _languageID);
}

void ViewLanguage::Show() {
  gameObject().SetActive(true);
  SetSelected(ZelkSetting::GetLanguage(engine()));
  SlideUp();
}

void ViewLanguage::OnClick(Button& _button) {
  switch (_button._eButtonType()) {
    case EButtonType::Language: {
      auto* item = dynamic_cast<ButtonLanguage*>(&_button);
      if (!item) return;
      const int id = item->_languageID();
      // The number is copied into the action, which runs only after the press animation; without a
      // main view the highlight moves but nothing is stored.
      _button.Click([this, id] {
        SetSelected(id);
        if (ViewMain* main = ViewMain::_getView()) main->SetLanguage(id);
      });
      break;
    }
    case EButtonType::Exit:
      SlideDown(false);
      break;
    default:
      break;
  }
}

engine::Routine ViewLanguage::IESccrollDown(bool _isExitScena) {
  // Hiding has to wait for the slide: deactivating the object earlier would drop the routine that
  // moves it.
  co_await AViewOthers::IESccrollDown(_isExitScena);
  Hide();
}

}  // namespace Zelk::Setting
