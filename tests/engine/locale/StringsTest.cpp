// The catalogues of the texts a person reads: reading gettext files, the English
// fallback for what a catalogue lacks, documents by paragraph, the placeholders, and a
// Text that follows the app's language.
#include <gtest/gtest.h>

#include "../assets/AssetFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Error.h"
#include "engine/locale/Strings.h"
#include "engine/locale/Translated.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

using testsupport::assets::AssetFixture;

constexpr int kGerman = static_cast<int>(SystemLanguage::German);
constexpr int kRussian = static_cast<int>(SystemLanguage::Russian);
constexpr int kEnglish = static_cast<int>(SystemLanguage::English);

const char* const kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: de\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

class StringsTest : public AssetFixture {
 protected:
  void German(const std::string& body) { Write("lang/de.po", kHeader + body); }
  Strings& strings = e.Module<Strings>();
};

TEST_F(StringsTest, WhatACatalogueLacksIsShownInEnglish) {
  German(
      "msgid \"Music\"\nmsgstr \"Musik\"\n\n"
      "msgid \"Sounds\"\nmsgstr \"\"\n\n"                      // not translated yet
      "#, fuzzy\nmsgid \"Language\"\nmsgstr \"Sprache?\"\n\n"  // a guess waiting for review
      "#~ msgid \"Old\"\n#~ msgstr \"Alt\"\n");                // obsolete
  struct Case {
    int language;
    const char* english;
    const char* shown;
  } cases[] = {
      {kGerman, "Music", "Musik"},
      {kGerman, "Sounds", "Sounds"},
      {kGerman, "Language", "Language"},
      {kGerman, "Old", "Old"},
      {kGerman, "Never listed", "Never listed"},
      {kEnglish, "Music", "Music"},
      {kRussian, "Music", "Music"},  // no catalogue for it at all
      {99, "Music", "Music"},        // a number the engine does not know
  };
  for (const Case& c : cases) EXPECT_EQ(strings.Get(c.language, c.english), c.shown) << c.language << " " << c.english;
}

TEST_F(StringsTest, EscapesAndTextsOverSeveralLinesReadAsWritten) {
  German(
      "msgid \"\"\n\"- one\\n\"\n\"- two\"\nmsgstr \"\"\n\"- eins\\n\"\n\"- zwei\"\n\n"
      "msgid \"Say \\\"hi\\\"\"\nmsgstr \"Sag „hallo“ \\\\ \\\"\"\n\n"
      "msgid \"Gefällt\"\nmsgstr \"Ärger über Öl\"\n");
  EXPECT_EQ(strings.Get(kGerman, "- one\n- two"), "- eins\n- zwei");
  EXPECT_EQ(strings.Get(kGerman, "Say \"hi\""), "Sag „hallo“ \\ \"");
  EXPECT_EQ(strings.Get(kGerman, "Gefällt"), "Ärger über Öl");
}

TEST_F(StringsTest, ABrokenCatalogueIsAnErrorNamingItsLine) {
  const char* broken[] = {
      "msgid \"Music\"\nmsgstr \"Musik\n",                                     // unterminated quote
      "msgid \"Music\"\nmsgstr \"Musik\"\n\nmsgid \"Music\"\nmsgstr \"X\"\n",  // the same text twice
      "msgid \"Music\"\n",                                                     // no translation line
  };
  for (const char* body : broken) {
    German(body);
    try {
      StringTable::Read(root / "lang/de.po");
      ADD_FAILURE() << "read: " << body;
    } catch (const Error& err) {
      EXPECT_NE(std::string(err.what()).find("de.po:"), std::string::npos) << err.what();
    }
  }
  // In the running app such a catalogue is logged and its language falls back.
  German(broken[0]);
  EXPECT_EQ(strings.Get(kGerman, "Music"), "Music");
}

TEST_F(StringsTest, DocumentsAreTranslatedParagraphByParagraph) {
  German(
      "msgid \"Title\"\nmsgstr \"Titel\"\n\n"
      "msgid \"First line\\nsecond line\"\nmsgstr \"Erste Zeile\\nzweite Zeile\"\n");
  // The middle paragraph has no translation: it alone stays English. Extra empty
  // lines and the file's last line break make no paragraphs of their own, and stay.
  EXPECT_EQ(strings.GetDocument(kGerman, "Title\n\nNew paragraph\n\n\nFirst line\nsecond line\n"),
            "Titel\n\nNew paragraph\n\n\nErste Zeile\nzweite Zeile\n");
  // In English the document is the file, byte for byte.
  for (const char* text : {"Title\n\nBody\n", "\nTitle\n\n\n", "One", ""})
    EXPECT_EQ(strings.GetDocument(kEnglish, text), text) << text;
  EXPECT_EQ(strings.GetDocument(kGerman, "Title"), "Titel");
  EXPECT_EQ(strings.GetDocument(kGerman, ""), "");
}

TEST(FormatTextTest, PlaceholdersTakeTheValuesInOrder) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* out;
  } cases[] = {
      {"Close in %d", {"3"}, "Close in 3"}, {"%d sn sonra kapat", {"3"}, "3 sn sonra kapat"},
      {"%s · %d", {"a", "2"}, "a · 2"},     {"100%% %d", {"5"}, "100% 5"},
      {"%d and %d", {"1"}, "1 and "},  // a missing value leaves nothing
      {"trailing %", {}, "trailing %"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.pattern, c.values), c.out) << c.pattern;
}

TEST(CatalogueCodeTest, LanguagesByTheEngineNumbering) {
  struct Case {
    SystemLanguage language;
    const char* code;
  } cases[] = {{SystemLanguage::English, "en"},
               {SystemLanguage::German, "de"},
               {SystemLanguage::Portuguese, "pt"},
               {SystemLanguage::Russian, "ru"},
               {SystemLanguage::Turkish, "tr"},
               {SystemLanguage::Dutch, "nl"},
               {SystemLanguage::Polish, "pl"},
               {SystemLanguage::Czech, "cs"},
               {SystemLanguage::Ukrainian, "uk"},
               {SystemLanguage::Afrikaans, "af"},
               {SystemLanguage::ChineseTraditional, "zh_TW"},
               {SystemLanguage::Unknown, "en"}};
  for (const Case& c : cases) EXPECT_EQ(CatalogueCode(static_cast<int>(c.language)), c.code);
  EXPECT_EQ(CatalogueCode(-1), "en");
}

TEST_F(StringsTest, ATranslatedTextFollowsTheAppsLanguageWhileOnScreen) {
  German("msgid \"Music\"\nmsgstr \"Musik\"\n");
  Write("label.json",
        R"({"name": "Label", "components": [{"type": "Text", "fields": {"text": "Music"}}, {"type": "Translated"}]})");
  strings.SetLanguage(kEnglish);
  GameObject& label = Instantiate(e, "label");
  h.Frame();
  Text& text = *label.GetComponent<Text>();
  EXPECT_EQ(text.text, "Music");
  strings.SetLanguage(kGerman);
  h.Frame();
  EXPECT_EQ(text.text, "Musik");
  // Back to English: the English text was kept, not the German one looked up again.
  strings.SetLanguage(kEnglish);
  h.Frame();
  EXPECT_EQ(text.text, "Music");
}

}  // namespace
