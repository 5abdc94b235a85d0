#include <gtest/gtest.h>

#include "engine/platform/MemoryPrefs.h"
#include "engine/testing/Harness.h"
#include "sdk/core/DevInfo.h"

namespace {

using namespace Zelk::Ads::SDK;

class DevInfoTest : public testing::Test {
 protected:
  DevInfo Make(EStoreType store = EStoreType::_GOOGLE_PLAY) { return DevInfo(h.backend(), local, "com.zelk.test", store); }

  engine::Harness h;
  engine::MemoryPrefs prefs;
  dbLocal local{prefs};
};

TEST_F(DevInfoTest, LanguageCodesByTheirSystemLanguage) {
  const std::pair<const char*, const char*> table[] = {
      {"Afrikaans", "AF"},  {"Arabic", "AR"},     {"Basque", "EN"},    {"Belarusian", "BE"}, {"Bulgarian", "BG"},
      {"Catalan", "EN"},    {"Chinese", "EN"},    {"Czech", "CZ"},     {"Danish", "DK"},     {"Dutch", "NL"},
      {"English", "EN"},    {"Estonian", "EE"},   {"Faroese", "EN"},   {"Finnish", "FI"},    {"French", "FR"},
      {"German", "DE"},     {"Greek", "GR"},      {"Hebrew", "HE"},    {"Hungarian", "HU"},  {"Icelandic", "EN"},
      {"Indonesian", "ID"}, {"Italian", "IT"},    {"Japanese", "JP"},  {"Korean", "KO"},     {"Latvian", "LV"},
      {"Lithuanian", "EN"}, {"Norwegian", "NO"},  {"Polish", "PL"},    {"Portuguese", "PT"}, {"Romanian", "RO"},
      {"Russian", "RU"},    {"Serbo-Croatian", "HR"}, {"Slovak", "SK"}, {"Slovenian", "SL"}, {"Spanish", "ES"},
      {"Swedish", "SV"},    {"Thai", "TH"},       {"Turkish", "TR"},   {"Ukrainian", "UA"},  {"Vietnamese", "VI"},
      {"Chinese (simplified)", "ZH"}, {"Chinese (traditional)", "ZH"},
  };
  DevInfo info = Make();
  for (int number = 0; number < static_cast<int>(std::size(table)); ++number) {
    const auto& [name, code] = table[number];
    EXPECT_EQ(DevInfo::SystemLanguageNumber(name), number) << name;
    EXPECT_EQ(DevInfo::LanguageCode(number), code) << name;
    // Read anew on every call, from the platform's facts.
    h.backend().device.facts.systemLanguage = name;
    EXPECT_EQ(info._DEVICE_LANGUAGE(), code) << name;
    EXPECT_EQ(info.SystemLanguageNumber(), number) << name;
  }
}

TEST_F(DevInfoTest, UnknownLanguagesAreEnglish) {
  EXPECT_EQ(DevInfo::LanguageCode(42), "EN");
  EXPECT_EQ(DevInfo::LanguageCode(1000), "EN");
  EXPECT_EQ(DevInfo::LanguageCode(-1), "EN");
  EXPECT_EQ(DevInfo::SystemLanguageNumber("Klingon"), 42);
  EXPECT_EQ(DevInfo::SystemLanguageNumber(""), 42);
  EXPECT_EQ(DevInfo::SystemLanguageNumber("gERMAN"), 15) << "case is not the platform's concern";
  h.backend().device.facts.systemLanguage = "Esperanto";
  EXPECT_EQ(Make()._DEVICE_LANGUAGE(), "EN");
}

TEST_F(DevInfoTest, OperatingSystemCodeByStore) {
  EXPECT_EQ(Make(EStoreType::_GOOGLE_PLAY)._OPERATING_SYSTEM(), "0");
  EXPECT_EQ(Make(EStoreType::_HUAWEI)._OPERATING_SYSTEM(), "1");
  EXPECT_EQ(Make(EStoreType::_APPLE)._OPERATING_SYSTEM(), "2");
  EXPECT_EQ(Make(static_cast<EStoreType>(7))._OPERATING_SYSTEM(), "2");
}

TEST_F(DevInfoTest, ScreenAndDeviceFactsAreReadOnEveryCall) {
  DevInfo info = Make();
  struct Case {
    glm::ivec2 size;
    int orientation;
  };
  for (const Case& c : {Case{{1280, 720}, 3}, Case{{720, 1280}, 1}, Case{{600, 600}, 0}}) {
    h.backend().screen = c.size;
    EXPECT_EQ(info._SCREEN_WIDTH(), c.size.x);
    EXPECT_EQ(info._SCREEN_HEIGHT(), c.size.y);
    EXPECT_EQ(info._SCREEN_ORIENTATION(), c.orientation) << c.size.x << "x" << c.size.y;
  }
  h.backend().device.facts.deviceName = "Maker";
  h.backend().device.facts.deviceModel = "Model 3";
  EXPECT_EQ(info._MAKE(), "Maker");
  EXPECT_EQ(info._MODEL(), "Model 3");
}

TEST_F(DevInfoTest, ValuesBeforeThePluginAnswered) {
  DevInfo info = Make();
  EXPECT_EQ(info._PACKAGE_NAME(), "com.zelk.test");
  EXPECT_EQ(info._GENDER(), "O");
  EXPECT_EQ(info._YOB(), 0);
  EXPECT_EQ(info._CLIENT_TYPE(), 0);
  EXPECT_EQ(info._CLIENT_ID(), "");
  EXPECT_EQ(info._OPERATING_SYSTEM_VERSION(), "-987");
  EXPECT_EQ(info._BUNDLE_CODE(), "");
  EXPECT_EQ(info._SDK_VERSION_FULL(), "6.0.3h");
}

TEST_F(DevInfoTest, OnCreateKeepsANewIdentifierOrFallsBackToTheStoredOne) {
  struct Case {
    const char* name;
    const char* stored;
    const char* given;
    const char* used;
    const char* storedAfter;
  };
  const Case cases[] = {
      {"new identifier is stored", "old", "new", "new", "new"},
      {"empty falls back to the stored one", "old", "", "old", "old"},
      {"empty with none stored stays empty", "", "", "", ""},
  };
  for (const Case& c : cases) {
    local._clientID(c.stored);
    DevInfo info = Make();
    info.OnCreate(3, c.given, "14", "101");
    EXPECT_EQ(info._CLIENT_ID(), c.used) << c.name;
    EXPECT_EQ(local._clientID(), c.storedAfter) << c.name;
    EXPECT_EQ(info._CLIENT_TYPE(), 3) << c.name;
    EXPECT_EQ(info._OPERATING_SYSTEM_VERSION(), "14") << c.name;
    EXPECT_EQ(info._BUNDLE_CODE(), "101") << c.name;
  }
}

TEST_F(DevInfoTest, CreateNeedsTheLocalStoreAndMakesOneInstance) {
  DevInfo::Create(h.backend(), "a.b", EStoreType::_HUAWEI);
  EXPECT_EQ(DevInfo::_get(), nullptr) << "no local store yet";
  dbLocal::Create(prefs);
  DevInfo::Create(h.backend(), "a.b", EStoreType::_HUAWEI);
  DevInfo::Create(h.backend(), "c.d", EStoreType::_APPLE);
  ASSERT_NE(DevInfo::_get(), nullptr);
  EXPECT_EQ(DevInfo::_get()->_PACKAGE_NAME(), "a.b");
  EXPECT_EQ(DevInfo::_get()->_OPERATING_SYSTEM(), "1");
  DevInfo::_getW()->OnCreate(1, "id-9", "v", "b");
  EXPECT_EQ(DevInfo::_get()->_CLIENT_ID(), "id-9");
  DevInfo::Destroy();
  dbLocal::Destroy();
}

}  // namespace
