/*
 * Checks the device details that DevInfo supplies: language, operating system, screen, maker and
 * client identifier. Tests alter the facts of the harness backend and read them back through
 * DevInfo, which looks them up at each call. The client type, identifier, system version and
 * bundle code arrive through OnCreate instead. The identifier is also kept in dbLocal, which is
 * why the process-wide DevInfo can only be made once that store exists.
 */
#include <gtest/gtest.h>

#include "engine/platform/MemoryPrefs.h"
#include "engine/testing/Harness.h"
#include "sdk/core/DevInfo.h"

namespace {

using namespace Zelk::Ads::SDK;

class DevInfoTest : public testing::Test {
 protected:
  // Builds a separate object over the fixture's backend and store, leaving the process-wide
  // instance alone.
  DevInfo Make(EStoreType store = EStoreType::_GOOGLE_PLAY) { return DevInfo(h.backend(), local, "com.zelk.test", store); }

  engine::Harness h;
  engine::MemoryPrefs prefs;
  // Must stay declared after prefs: members are constructed in order, and dbLocal writes to prefs
  // in its constructor.
  dbLocal local{prefs};
};

TEST_F(DevInfoTest, LanguageCodesByTheirSystemLanguage) {
  // The position is the SystemLanguage number: 31 is "HR", and 40 and 41 are both "ZH". Several
  // entries are country codes, not ISO 639 language codes, such as CZ, DK, GR and UA, and they are
  // pinned as they are.
  const char* codes[] = {
      "AF", "AR", "EN", "BE", "BG", "EN", "EN", "CZ", "DK", "NL", "EN", "EE", "EN", "FI",
      "FR", "DE", "GR", "HE", "HU", "EN", "ID", "IT", "JP", "KO", "LV", "EN", "NO", "PL",
      "PT", "RO", "RU", "HR", "SK", "SL", "ES", "SV", "TH", "TR", "UA", "VI", "ZH", "ZH",
  };
  // An ASSERT, because the loop below indexes codes up to kUnknownLanguage and would run past a
  // shorter table.
  ASSERT_EQ(std::size(codes), static_cast<std::size_t>(DevInfo::kUnknownLanguage));
  DevInfo info = Make();
  for (int number = 0; number < DevInfo::kUnknownLanguage; ++number) {
    EXPECT_EQ(DevInfo::LanguageCode(number), codes[number]) << number;
    // Read anew on every call, from the platform's facts.
    h.backend().device.facts.systemLanguage = static_cast<engine::SystemLanguage>(number);
    EXPECT_EQ(info._DEVICE_LANGUAGE(), codes[number]) << number;
    EXPECT_EQ(info.SystemLanguageNumber(), number);
  }
}

TEST_F(DevInfoTest, UnknownLanguagesAreEnglish) {
  // 42 is the number of Unknown itself; 1000 and -1 lie outside the table at either end and must
  // not be used as an index.
  EXPECT_EQ(DevInfo::LanguageCode(42), "EN");
  EXPECT_EQ(DevInfo::LanguageCode(1000), "EN");
  EXPECT_EQ(DevInfo::LanguageCode(-1), "EN");
  h.backend().device.facts.systemLanguage = engine::SystemLanguage::Unknown;
  EXPECT_EQ(Make()._DEVICE_LANGUAGE(), "EN");
  // Only the code falls back to English; the number is passed on unchanged.
  EXPECT_EQ(Make().SystemLanguageNumber(), 42);
}

// From the system's locale text through the platform's facts to what the servers get.
// Serbian, Croatian and both Chinese forms used to reach them as "EN": the platform
// named them "SerboCroatian" and "Chinese", which the SDK's table did not know as such.
TEST_F(DevInfoTest, TheDeviceLanguageOfRealLocales) {
  // The number keeps apart what the code merges: zh_CN and zh_TW both give "ZH" but 40 and 41. The
  // "C" locale counts as English, 10, and not as Unknown, 42.
  struct Case {
    const char* locale;
    const char* code;
    int number;  // what the plugin's dialogs are given
  } cases[] = {
      {"sr_RS.UTF-8", "HR", 31}, {"hr_HR.UTF-8", "HR", 31}, {"zh_CN.UTF-8", "ZH", 40}, {"zh_TW.UTF-8", "ZH", 41},
      {"zh_HK.UTF-8", "ZH", 41}, {"pt_BR.UTF-8", "PT", 28}, {"en_US.UTF-8", "EN", 10}, {"C", "EN", 10},
  };
  DevInfo info = Make();
  for (const Case& c : cases) {
    h.backend().device.facts.systemLanguage = engine::SystemLanguageFromLocale(c.locale);
    EXPECT_EQ(info._DEVICE_LANGUAGE(), c.code) << c.locale;
    EXPECT_EQ(info.SystemLanguageNumber(), c.number) << c.locale;
  }
}

TEST_F(DevInfoTest, OperatingSystemCodeByStore) {
  EXPECT_EQ(Make(EStoreType::_GOOGLE_PLAY)._OPERATING_SYSTEM(), "0");
  EXPECT_EQ(Make(EStoreType::_HUAWEI)._OPERATING_SYSTEM(), "1");
  EXPECT_EQ(Make(EStoreType::_APPLE)._OPERATING_SYSTEM(), "2");
  // A store value outside the enumerators used above gets the same code as Apple.
  EXPECT_EQ(Make(static_cast<EStoreType>(7))._OPERATING_SYSTEM(), "2");
}

TEST_F(DevInfoTest, ScreenAndDeviceFactsAreReadOnEveryCall) {
  DevInfo info = Make();
  struct Case {
    glm::ivec2 size;
    int orientation;
  };
  // Wider than tall gives 3, taller than wide gives 1 and a square gives 0. The same info object
  // serves all the sizes, so a value cached at construction would fail.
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
  // The text "-987" stands in until OnCreate supplies a system version.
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
    // The rows share one store, so each sets its own starting identifier; otherwise the last row
    // would begin with "old".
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
  // The early call must leave no half-made instance behind, as the same call has to succeed once
  // the store exists.
  EXPECT_EQ(DevInfo::_get(), nullptr) << "no local store yet";
  dbLocal::Create(prefs);
  DevInfo::Create(h.backend(), "a.b", EStoreType::_HUAWEI);
  DevInfo::Create(h.backend(), "c.d", EStoreType::_APPLE);
  ASSERT_NE(DevInfo::_get(), nullptr);
  // Package and store both come from the first successful Create; the later "c.d" and Apple are
  // ignored.
  EXPECT_EQ(DevInfo::_get()->_PACKAGE_NAME(), "a.b");
  EXPECT_EQ(DevInfo::_get()->_OPERATING_SYSTEM(), "1");
  DevInfo::_getW()->OnCreate(1, "id-9", "v", "b");
  EXPECT_EQ(DevInfo::_get()->_CLIENT_ID(), "id-9");
  // DevInfo goes before the store it uses. Both are process-wide, and a leftover store would break
  // the nullptr check above if the test ran again in the same process.
  DevInfo::Destroy();
  dbLocal::Destroy();
}

}  // namespace
