// Device facts and the guard in front of the system's URL opener.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/sdl/SdlDevice.h"

namespace {

using namespace engine;

TEST(SdlDeviceTest, OnlyAllowedLinksReachTheOpener) {
  SdlDevice device;
  EXPECT_FALSE(device.OpenUrl("--version"));  // would be an option of the opener
  EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
}

TEST(SdlDeviceTest, FactsComeFromTheSystem) {
  setenv("LC_ALL", "hr_HR.UTF-8", 1);
  SdlDevice device;
  unsetenv("LC_ALL");
  EXPECT_EQ(device.facts.systemLanguage, SystemLanguage::SerboCroatian) << "the language of the message locale";
  // The make goes to the ad servers: the fixed "desktop", never the host name.
  EXPECT_EQ(device.facts.deviceName, "desktop");
  EXPECT_NE(device.facts.deviceModel.find("Linux"), std::string::npos);
  EXPECT_FALSE(device.quitRequested());
  device.Quit();
  EXPECT_TRUE(device.quitRequested());
}

}  // namespace
