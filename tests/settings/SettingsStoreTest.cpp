// The settings store: first-start defaults, the language chosen from the system
// language, and the language document's format.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "engine/platform/MemoryPrefs.h"
#include "support/LogCapture.h"

namespace {

using namespace Zelk::Setting;
using namespace testsupport::settings;

// Reading is also writing here: the first read of a switch stores its default, 1, so the key
// exists afterwards. The fallback -1 in GetInt keeps a missing key apart from a stored 0, which a
// fallback of 0 would hide.
TEST_F(SettingsTest, FirstReadsStoreMusicAndSoundOnAndKeepWhatWasSet) {
  EXPECT_FALSE(prefs().HasKey("mk_musicZelkSetting"));
  EXPECT_TRUE(ZelkSetting::GetMusic(e));
  EXPECT_TRUE(ZelkSetting::GetSound(e));
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 1);
  EXPECT_EQ(prefs().GetInt("mk_soundZelkSetting", -1), 1);

  // Music and sound have separate keys, so switching one off must leave the other at 1.
  ZelkSetting::SetMusic(e, false);
  EXPECT_FALSE(ZelkSetting::GetMusic(e));
  EXPECT_TRUE(ZelkSetting::GetSound(e));
  EXPECT_EQ(prefs().GetInt("mk_musicZelkSetting", -1), 0);
  // Written, not flushed: the store writes out at its own times.
  EXPECT_EQ(static_cast<engine::MemoryPrefs&>(prefs()).FlushCount(), 0);
}

// One first start. `stored` is the number expected both from the read and in the store, and `what`
// names the case when a check fails.
struct FirstLanguage {
  const char* what;
  std::string document;  // empty: no document at all
  engine::SystemLanguage systemLanguage;
  int stored;
};

class FirstLanguageTest : public SettingsTest, public ::testing::WithParamInterface<FirstLanguage> {};

// The assets and the system language are set before the first GetLanguage, because that read makes
// the choice and stores it.
TEST_P(FirstLanguageTest, IsChosenOnceFromTheListAndTheSystemLanguage) {
  const FirstLanguage& c = GetParam();
  LanguageAssets assets(c.document);
  e.resources().SetRoot(assets.root());
  h.backend().device.facts.systemLanguage = c.systemLanguage;
  EXPECT_EQ(ZelkSetting::GetLanguage(e), c.stored) << c.what;
  EXPECT_EQ(prefs().GetInt("mk_languageZelkSetting", -1), c.stored) << c.what;
  // Chosen once: a later system language does not change it.
  h.backend().device.facts.systemLanguage = engine::SystemLanguage::Russian;
  // The German case shows the stored number is used: its list has no Russian, so a fresh choice
  // would give the first entry, 10, and not 15.
  EXPECT_EQ(ZelkSetting::GetLanguage(e), c.stored) << c.what;
}

// An unlisted system language falls back to the first entry in list order, so Japanese gets 15
// when Deutsch leads. With no usable list the result is 42. One bad entry spoils the whole list:
// English=10 beside a bare "Deutsch" still gives 42.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstLanguageTest,
    ::testing::Values(FirstLanguage{"the system language's entry", R"({"Data": ["English=10", "Deutsch=15"]})",
                                    engine::SystemLanguage::German, 15},
                      FirstLanguage{"a system language the list lacks: the first entry",
                                    R"({"Data": ["Deutsch=15", "English=10"]})", engine::SystemLanguage::Japanese, 15},
                      FirstLanguage{"an unknown system language listed as 42: the first entry",
                                    R"({"Data": ["English=10", "Anything=42"]})", engine::SystemLanguage::Unknown, 10},
                      FirstLanguage{"an empty list", R"({"Data": []})", engine::SystemLanguage::German, 42},
                      FirstLanguage{"no document", "", engine::SystemLanguage::German, 42},
                      FirstLanguage{"an entry without '='", R"({"Data": ["English=10", "Deutsch"]})",
                                    engine::SystemLanguage::German, 42},
                      FirstLanguage{"not JSON", "Data: English=10", engine::SystemLanguage::English, 42}));

// The number is the part between the first and second equals sign, so "Name=15=more text" gives 15
// and the rest is dropped. Spaces around the number are accepted. A document without "Data" is an
// empty list, not an error.
TEST(LanguageDocumentTest, EntriesSplitAtTheFirstTwoEqualsSigns) {
  TdbLangiage doc = TdbLangiage::Read(R"({"Data": ["English=10", "Español=34", "Name=15=more text", "Spaced = 30 "]})");
  std::vector<dbLanguageData> list = doc.Apply();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]._name(), "English");
  EXPECT_EQ(list[0]._languageID(), 10);
  EXPECT_EQ(list[1]._name(), "Español");
  EXPECT_EQ(list[2]._name(), "Name");
  EXPECT_EQ(list[2]._languageID(), 15);
  EXPECT_EQ(list[3]._languageID(), 30);
  EXPECT_TRUE(TdbLangiage::Read(R"({"Other": 1})").Apply().empty());
}

// The whole number part has to parse: "10x" is refused although it starts with digits. Broken JSON
// already throws in Read, before Apply is called.
TEST(LanguageDocumentTest, AnEntryWithoutANumberOrWithoutEqualsIsAnError) {
  for (const char* bad :
       {R"({"Data": ["English"]})", R"({"Data": ["English=ten"]})", R"({"Data": ["English="]})", R"({"Data": ["English=10x"]})"})
    EXPECT_THROW(TdbLangiage::Read(bad).Apply(), std::exception) << bad;
  EXPECT_THROW(TdbLangiage::Read("{"), std::exception);
}

// Both 42 and a number outside the range, such as -1, give "Unknown".
TEST(LanguageDocumentTest, FlagsAreNamedAfterTheSystemLanguage) {
  EXPECT_EQ(SystemLanguageName(10), "English");
  EXPECT_EQ(SystemLanguageName(31), "SerboCroatian");
  EXPECT_EQ(SystemLanguageName(41), "ChineseTraditional");
  EXPECT_EQ(SystemLanguageName(42), "Unknown");
  EXPECT_EQ(SystemLanguageName(-1), "Unknown");
}

// GetdbLanguageData does not let the parse error escape: it returns an empty optional and logs one
// error. The capture starts before the call so that it sees that line.
TEST_F(SettingsTest, TheUnreadableListIsLoggedNamingTheViewAndTheError) {
  LanguageAssets assets(R"({"Data": ["English=10", "Deutsch"]})");
  e.resources().SetRoot(assets.root());
  testsupport::LogCapture log;
  EXPECT_FALSE(ViewLanguage::GetdbLanguageData(e).has_value());
  const std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ViewLanguage.GetdbLanguageData"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Deutsch"), std::string::npos) << errors[0];
}

TEST_F(SettingsTest, TheShippedListHasEightLanguagesOrMoreEachWithItsFlag) {
  auto list = ViewLanguage::GetdbLanguageData(e);
  // The loop below dereferences the optional, so the test has to end here if the list could not be
  // read.
  ASSERT_TRUE(list.has_value());
  EXPECT_GE(list->size(), 8u);
  for (const dbLanguageData& entry : *list) {
    // 42 is the number named "Unknown", so a real language has to lie below it.
    EXPECT_LT(entry._languageID(), 42) << entry._name();
    EXPECT_NE(entry._flagIcon(e.resources()), nullptr) << entry._name();
  }
}

}  // namespace
