// The wire format of every request: address, method, "Accept-Encoding" and every
// form field by name, value and order, as a real server on 127.0.0.1 receives them.
#include <gtest/gtest.h>

#include "SdkTestSupport.h"

namespace {

using namespace testsupport::sdk;

using Fields = testsupport::NamedValues;

// Calls one method of the request sender per table entry and compares the request that arrives
// with a full description of it. The helpers build the expected form from shared pieces, starting
// with this device set, in the order the fields travel. Forms are compared as lists, so a swapped,
// missing, extra or repeated field fails a case. Changing a shared piece therefore changes the
// expectation of each case built on it.
const Fields kDevice = {{"Bundle", "com.test.app"}, {"GAID", "gaid-1"}, {"GaidType", "2"}, {"OSint", "0"}};

// Takes the first list by value and appends to that copy, so the shared constants stay as they are
// and the order is all of a, then all of b.
Fields Join(Fields a, const Fields& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rule-set request fields after the device set, up to "ResetQueue".
Fields RuleSet(const char* test, const char* adType, const char* reset) {
  // "Test" is expected twice, which a map could not hold: the first follows the test mode, the
  // second is "0" in all these cases.
  return Join(kDevice, {{"Test", test},
                        {"Test", "0"},
                        {"SDKVerC", "6.0.3h"},
                        {"BundleVer", "42"},
                        {"H", "720"},
                        {"W", "1280"},
                        {"ScreenOrientation", "3"},
                        {"Lang", "DE"},
                        {"OSV", "13"},
                        {"Make", "TestMake"},
                        {"Model", "TestModel"},
                        {"AdTypeId", adType},
                        {"ResetQueue", reset}});
}

// The ad event set; an empty ad identifier leaves "ZelkAdId" out.
Fields EventSet(const char* network, const char* price, const char* adId, const char* adType) {
  Fields f = Join(kDevice, {{"AdNetworkId", network}, {"AdPriceLevel", price}});
  // Tests for an empty string, not for a null pointer. The identifier has its place between the
  // price level and the bundle version, so it cannot simply be appended at the end.
  if (*adId) f.emplace_back("ZelkAdId", adId);
  // "T" is the game clock in millionths of a second: the 1.5 s set up by the test gives 1500000.
  return Join(f, {{"BundleVer", "42"}, {"AdTypeId", adType}, {"T", "1500000"}, {"SDKVerC", "6.0.3h"}});
}

// Expected after the rule-set fields in the cases that configure a teen or adult rating, and
// absent from those that leave the rating alone.
const Fields kYobGender = {{"YOB", "0"}, {"Gender", "O"}};

struct WireCase {
  // Also becomes the name of the generated test, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<void(NetFixture&)> configure;  // before the builder is made
  // Makes the one call under test; a call that led to two requests would fail the case.
  std::function<void(NetRequest&)> send;
  const char* path;
  // An empty text stands for a header that is empty or absent, as the server cannot tell these
  // apart.
  const char* acceptEncoding;
  Fields form;
};

// Several entries pin how values outside the known range are written. An unknown network (10) is
// sent as "-99", and so is an unknown ad type (7) in a rule request, but an ad event passes its ad
// type on unchecked, so 9 arrives as "9". The ampersand is another such pair: a crash report turns
// it into "$", while the text of a show error keeps it.
const WireCase kCases[] = {
    {"InstallWithReferrer",
     {},
     [](NetRequest& n) { n.OnInstallRefferer("utm_source=a&utm_medium=b"); },
     "/e/api/install",
     "",
     Join(kDevice, {{"SDKVerC", "6.0.3h"}, {"UtmRaw", "utm_source=a&utm_medium=b"}})},
    {"InstallWithEmptyReferrerHasNoUtmRaw",
     {},
     [](NetRequest& n) { n.OnInstallRefferer(""); },
     "/e/api/install",
     "",
     Join(kDevice, {{"SDKVerC", "6.0.3h"}})},
    {"InitSelectForChildren",
     {},
     [](NetRequest& n) { n.QuratorInit(nullptr, EAdUnitType::E::_SELECT, "0,2", true); },
     "/q/api/init",
     "gzip",
     Join(RuleSet("0", "-2", "1"), {{"AdTypeList", "0,2"}})},
    {"InitInTestModeForTeensWithEmptyList",
     [](NetFixture& f) {
       // Turns the first "Test" field from "0" to "1"; the second one stays "0".
       f.ads.isTesting = true;
       f.ads.contentRating = EContentRating::_TEEN;
     },
     [](NetRequest& n) { n.QuratorInit(nullptr, EAdUnitType::E::_BANNER, "", false); }, "/q/api/init", "gzip",
     Join(RuleSet("1", "0", "0"), kYobGender)},
    {"ScenarioGetForAdultsWithUnknownAdType", [](NetFixture& f) { f.ads.contentRating = EContentRating::_ADULT; },
     [](NetRequest& n) { n.QuratorScenarioGet(nullptr, static_cast<EAdUnitType::E>(7), false); }, "/q/api/gs", "gzip",
     Join(RuleSet("0", "-99", "0"), kYobGender)},
    {"ScenarioGetReward",
     {},
     [](NetRequest& n) { n.QuratorScenarioGet(nullptr, EAdUnitType::E::_REWARD, true); },
     "/q/api/gs",
     "gzip",
     RuleSet("0", "2", "1")},
    {"SessionTimeZeroIsStillSent",
     {},
     [](NetRequest& n) { n.SendSessionTime(0); },
     "/s/api/session",
     "",
     Join(kDevice, {{"OSV", "13"}, {"BundleVer", "42"}, {"TimerSec", "0"}, {"SDKVerC", "6.0.3h"}})},
    {"LoadedWithErrorNetwork",
     {},
     [](NetRequest& n) { n.SendEventLoaded(EAdNetworkType::E::_ERROR, EAdUnitType::E::_INTERSTITIAL, 2, "unit-1"); },
     "/e/api/ETAdLoaded",
     "",
     EventSet("-99", "2", "unit-1", "1")},
    {"LoadedGameOffersWithoutAdId",
     {},
     [](NetRequest& n) { n.SendEventLoaded(EAdNetworkType::E::_GAME_OFFERS, EAdUnitType::E::_GAME_TOP, 0, ""); },
     "/e/api/ETAdLoaded",
     "",
     EventSet("9", "0", "", "3")},
    {"LoadedOutOfRangeNetworkAndUncheckedAdType",
     {},
     [](NetRequest& n) { n.SendEventLoaded(static_cast<EAdNetworkType::E>(10), static_cast<EAdUnitType::E>(9), 1, "u"); },
     "/e/api/ETAdLoaded",
     "",
     EventSet("-99", "1", "u", "9")},
    {"LoadFailed",
     {},
     [](NetRequest& n) { n.SendEventLoadFailed(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 1, "u-2", 3); },
     "/e/api/ETLoadFailed",
     "",
     Join(EventSet("3", "1", "u-2", "0"), {{"ErrorType", "3"}})},
    {"Showing",
     {},
     [](NetRequest& n) { n.SendEventShowing(EAdNetworkType::E::_FACEBOOK, EAdUnitType::E::_REWARD, 2, 17, "u-3"); },
     "/e/api/ETShow",
     "",
     Join(EventSet("4", "2", "u-3", "2"), {{"RuleId", "17"}})},
    {"ShowingError",
     {},
     [](NetRequest& n) {
       // The ampersand also checks the form encoding: left unescaped, it would split the text into
       // two fields.
       n.SendEventShowingError(EAdNetworkType::E::_UNITY_ADS, 0, "u-4", EAdUnitType::E::_INTERSTITIAL, "late & gone");
     },
     "/e/api/ETShowError",
     "",
     Join(EventSet("5", "0", "u-4", "1"), {{"Error", "late & gone"}})},
    {"ShowingErrorWithoutText",
     {},
     [](NetRequest& n) { n.SendEventShowingError(EAdNetworkType::E::_HUADS, 1, "u", EAdUnitType::E::_BANNER, ""); },
     "/e/api/ETShowError",
     "",
     EventSet("6", "1", "u", "0")},
    {"Click",
     {},
     [](NetRequest& n) { n.SendEventClick(EAdNetworkType::E::_APPLOVIN, EAdUnitType::E::_BANNER, 1, 5, "u-5"); },
     "/e/api/ETClick",
     "",
     Join(EventSet("7", "1", "u-5", "0"), {{"RuleId", "5"}})},
    {"RewardedIgnore",
     {},
     [](NetRequest& n) { n.SendEventRewarded(nullptr, EAdNetworkType::E::_IRON_SOURCE, 2, 8, "u-6", true); },
     "/e/api/ETReward",
     "",
     Join(EventSet("8", "2", "u-6", "2"), {{"RuleId", "8"}, {"RewardIgnore", "1"}})},
    {"Rewarded",
     {},
     [](NetRequest& n) { n.SendEventRewarded(nullptr, EAdNetworkType::E::_ADMOB, 0, 0, "u-7", false); },
     "/e/api/ETReward",
     "",
     Join(EventSet("3", "0", "u-7", "2"), {{"RuleId", "0"}, {"RewardIgnore", "0"}})},
    {"RateAppBeforeAnyRateDocument",
     {},
     [](NetRequest& n) { n.SendRateAppResult(nullptr, 4); },
     "/e/api/ETRateApp",
     "",
     Join(EventSet("0", "4", "", "0"), {{"RuleId", "-1"}})},
    {"RateAppWithRateQuestion", [](NetFixture& f) { f.rateQuestionId = [] { return 12; }; },
     [](NetRequest& n) { n.SendRateAppResult(nullptr, 1); }, "/e/api/ETRateApp", "",
     Join(EventSet("0", "1", "", "0"), {{"RuleId", "12"}})},
    {"CrashWarnReplacesAmpersands",
     {},
     [](NetRequest& n) { n.CrashWarn("TQurator_Scenario", "ParseScenario : _REWARD", "402", "bad & worse"); },
     "/c/report",
     "",
     Join(kDevice, {{"SDKVerC", "6.0.3h"},
                    {"OSV", "13"},
                    {"Make", "TestMake"},
                    {"Model", "TestModel"},
                    {"BundleVer", "42"},
                    {"Details", "U_SDK: TQurator_Scenario: ParseScenario : _REWARD: !!!"},
                    {"Report", "402: bad $ worse"},
                    {"T", "1500000"}})},
    {"CrashErrorWithoutCode",
     {},
     [](NetRequest& n) { n.CrashError("Qurator", "OnRewardData", "", "_json.Length = 0"); },
     "/c/report",
     "",
     Join(kDevice, {{"SDKVerC", "6.0.3h"},
                    {"OSV", "13"},
                    {"Make", "TestMake"},
                    {"Model", "TestModel"},
                    {"BundleVer", "42"},
                    {"Details", "U_SDK: Qurator: OnRewardData: ???"},
                    {"Report", "_json.Length = 0"},
                    {"T", "1500000"}})},
    {"CrashReportWithoutMessage",
     {},
     [](NetRequest& n) { n.SendCrashReport("from the plugin", ""); },
     "/c/report",
     "",
     Join(kDevice, {{"SDKVerC", "6.0.3h"},
                    {"OSV", "13"},
                    {"Make", "TestMake"},
                    {"Model", "TestModel"},
                    {"BundleVer", "42"},
                    {"Details", "from the plugin"},
                    {"T", "1500000"}})},
};

// The fixture is built afresh for each case, so a setting made by one configure does not reach the
// next.
class WireTest : public NetFixture, public testing::WithParamInterface<WireCase> {};

// Registers answers for all paths rather than just the expected one, so a request sent to a wrong
// path is still recorded and shows up as a path mismatch.
TEST_P(WireTest, RequestArrivesAsSpecified) {
  const WireCase& c = GetParam();
  for (const char* path : {"/q/api/init", "/q/api/gs"}) server.On(path, Reply::Gzipped("{}"));
  for (const char* path : {"/s/api/session", "/e/api/install", "/e/api/ETAdLoaded", "/e/api/ETLoadFailed", "/e/api/ETShow",
                           "/e/api/ETShowError", "/e/api/ETClick", "/e/api/ETReward", "/e/api/ETRateApp", "/c/report"})
    server.On(path, Reply::Text("ok"));
  // Most cases leave this function empty, and calling an empty std::function throws. It has to run
  // before Start, because the settings are to be in place when the sender is made.
  if (c.configure) c.configure(*this);
  Start();
  // The time stamp is the game clock at 1.5 s (24 frames of 1/16 s, exact in binary).
  h.step = 0.0625f;
  // 24 steps of 0.0625 s make exactly 1.5 s, so the expected stamp needs no tolerance.
  h.Frames(24);
  h.step = 1.0f / 60.0f;

  // No frame may run between the 24 above and this call, or the clock would have moved past the
  // expected stamp.
  c.send(*net);
  ASSERT_TRUE(WaitForRequests(1));
  // Pumping on after the first request gives an unwanted second one time to arrive, which the
  // count below would then catch.
  PumpUntilIdle();
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, c.path);
  // The account and token travel in the address of each request, so they do not appear in the
  // expected forms.
  EXPECT_EQ(r.query, (testsupport::NamedValues{{"id", kAccount}, {"token", kToken}}));
  // The server's library drops a header with an empty value; that it is sent empty
  // is checked on a bare socket (TransportTest.EventsAskForNoEncodingOnTheWire).
  EXPECT_EQ(r.Header("Accept-Encoding").value_or(""), c.acceptEncoding);
  // One comparison covers names, values, order and repeats.
  EXPECT_EQ(r.form, c.form);
}

// Naming each test after its case makes a failure, or a filter on the command line, point straight
// at one table entry.
INSTANTIATE_TEST_SUITE_P(EveryRequest, WireTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<WireCase>& i) { return std::string(i.param.name); });

}  // namespace
