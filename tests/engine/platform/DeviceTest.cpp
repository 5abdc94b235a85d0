// The system language a locale text names.
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

namespace {

using engine::SystemLanguage;

// Language codes match in any case, as "RU_ru" shows, and for most languages the region, encoding
// and "@" parts do not matter. Chinese is the exception: the script decides before the region, so
// "zh-Hans-HK" is simplified although "zh_HK" alone is traditional.
TEST(DeviceTest, ALocaleGivesItsSystemLanguage) {
  // The locales "C" and "POSIX" and an empty text name no language and give English. A code that
  // is present but has no counterpart, such as "eo", gives Unknown instead, so the two situations
  // stay distinct.
  struct Case {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"de_DE.UTF-8", SystemLanguage::German},
      {"en_US.UTF-8", SystemLanguage::English},
      {"fr", SystemLanguage::French},
      {"pt_BR", SystemLanguage::Portuguese},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian},
      {"RU_ru", SystemLanguage::Russian},
      {"ca_ES@valencia", SystemLanguage::Catalan},
      // Serbian, Croatian and Bosnian are the one Serbo-Croatian of the numbering.
      {"sr_RS", SystemLanguage::SerboCroatian},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"hr_HR.UTF-8", SystemLanguage::SerboCroatian},
      {"bs_BA", SystemLanguage::SerboCroatian},
      // The written form of Chinese by script, else by region; bare "zh" is simplified.
      {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_MO", SystemLanguage::ChineseTraditional},
      {"zh-Hant", SystemLanguage::ChineseTraditional},
      {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
      {"zh_Hant_TW", SystemLanguage::ChineseTraditional},
      {"C", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"", SystemLanguage::English},
      {"xx_YY", SystemLanguage::Unknown},
      {"eo", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::SystemLanguageFromLocale(c.locale), c.language) << c.locale;
}

}  // namespace
