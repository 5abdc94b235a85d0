// Device facts and the guard in front of the system's URL opener.
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlDevice.h"

using namespace engine;

TEST(SdlDeviceTest, LocaleNamesItsLanguageInEnglish) {
  struct Case {
    const char* locale;
    const char* language;
  } cases[] = {{"de_DE.UTF-8", "German"}, {"en_US.UTF-8", "English"}, {"fr", "French"},   {"pt_BR", "Portuguese"},
               {"zh_CN.GB2312", "Chinese"}, {"nb_NO.UTF-8", "Norwegian"}, {"C", "English"}, {"POSIX", "English"},
               {"C.UTF-8", "English"},     {"", "English"},            {"xx_YY", "Unknown"}, {"RU_ru", "Russian"}};
  for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(SdlDeviceTest, OnlyAllowedLinksReachTheOpener) {
  SdlDevice device;
  EXPECT_FALSE(device.OpenUrl("--version"));  // would be an option of the opener
  EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
}

TEST(SdlDeviceTest, FactsComeFromTheSystem) {
  SdlDevice device;
  EXPECT_FALSE(device.facts.deviceName.empty());
  EXPECT_NE(device.facts.deviceModel.find("Linux"), std::string::npos);
  EXPECT_FALSE(device.quitRequested());
  device.Quit();
  EXPECT_TRUE(device.quitRequested());
}
