// The screen's state views against the SDK after a seeded run of loads, failures and
// showings over the desktop plugin: the rule queues with their front rule, the
// loader, the units with their locks, the timer and the store; and the saved report.
#include <gtest/gtest.h>

#include <fstream>

#include "sdktest/SdkState.h"
#include "sdktest/SdkTestScreen.h"
#include "tests/sdk/BridgeTestSupport.h"

namespace {

using namespace testsupport::bridge;
using sdktest::ReadSdkState;
using sdktest::SdkState;

// AdMob never fills at the high level and always below it; Facebook never fills.
constexpr const char* kFills = R"({
  "seed": 3,
  "default": { "fill": 1, "latency": 0.2 },
  "networks": {
    "admob": { "levels": [ {"fill": 1, "latency": 0.2}, {"fill": 1, "latency": 0.2}, {"fill": 0, "latency": 0.3} ],
               "failCodes": { "3": 1 } },
    "facebook": { "fill": 0, "latency": 0.2, "failCodes": { "3": 1 } }
  }
})";

class ScreenStateTest : public BridgeFixture {
 public:
  ScreenStateTest() : BridgeFixture(kFills) {
    Start();
    dbLocal::Create(prefs);
    screen = &sdktest::CreateSdkTestScreen(h.engine());
    screen->reportDirectory = dataDir;
  }
  ~ScreenStateTest() override { dbLocal::Destroy(); }

  // Banner: Facebook fails at every level and is dropped, AdMob's high level fails
  // (locked) and its medium one loads and shows. Interstitial: two rules, the first
  // used up by its one showing. Rewarded: no rules yet.
  void SeededRun() {
    banner().SetScenario({Rule(Network::_FACEBOOK, 0, 2, 11, 30), Rule(Network::_ADMOB, 0, 3, 12, 40)})();
    banner().SetPause(false);
    interstitial().SetScenario({Rule(Network::_ADMOB, 1, 1, 21, 5), Rule(Network::_FACEBOOK, 0, -1, 22, 5)})();
    Play(3);
    interstitial().OnShowing(99);
    Play(0.5);
    local->SetRewardData(5, 2, 0);
    local->_clientID("0123456789abcdef0123");
  }

  std::string StateText(const char* name) {
    return h.Get(std::string("SdkTestScene/SdkTestCanvas/State/Content/") + name).RequireComponent<engine::Text>().text;
  }

  sdktest::SdkTestScreen* screen = nullptr;
};

TEST_F(ScreenStateTest, TheViewsMatchTheSdkAfterLoadsFailuresAndShowings) {
  SeededRun();
  Frame();
  const SdkState s = ReadSdkState();
  ASSERT_EQ(s.adTypes.size(), 4u);

  // Rule queues: length and the front rule, as the scenarios hold them.
  for (std::size_t i = 0; i < s.adTypes.size(); ++i) {
    const auto& view = s.adTypes[i];
    const Scenario& scenario = *ScenarioOf(view.type);
    SCOPED_TRACE(EAdUnitType::Name(view.type));
    const auto* rules = scenario._listRules();
    ASSERT_EQ(view.hasRules, rules != nullptr);
    if (!rules) continue;
    ASSERT_EQ(view.rules.size(), rules->size());
    for (std::size_t r = 0; r < rules->size(); ++r) {
      EXPECT_EQ(view.rules[r].front, r == 0);
      EXPECT_EQ(view.rules[r].ruleId, (*rules)[r]->GetRuleId());
      EXPECT_EQ(view.rules[r].count, (*rules)[r]->GetCountShowingValue());
      EXPECT_EQ(view.rules[r].network, EAdNetworkType::GetString((*rules)[r]->GetAdNetworkType()));
    }
  }
  const auto& bannerView = s.adTypes[0];
  ASSERT_EQ(bannerView.rules.size(), 1u) << "Facebook failed at every level and was dropped";
  EXPECT_EQ(bannerView.rules[0].network, "admob");
  EXPECT_EQ(bannerView.rules[0].count, 1) << "the banner showed once";
  EXPECT_EQ(bannerView.loaderNetwork, "admob");
  EXPECT_EQ(bannerView.loaderRuleId, 12);
  const auto& interstitialView = s.adTypes[1];
  ASSERT_EQ(interstitialView.rules.size(), 1u) << "the first rule was used up by its showing";
  EXPECT_EQ(interstitialView.rules[0].ruleId, 22);
  EXPECT_FALSE(s.adTypes[2].hasRules);

  // Units and locks: AdMob's banner unit has its high level locked, with the seconds
  // the unit itself counts.
  auto* admob = UnitOf<ExampleBanner>(banner(), Network::_ADMOB);
  ASSERT_TRUE(admob);
  const auto unitView =
      std::find_if(bannerView.units.begin(), bannerView.units.end(), [](const auto& u) { return u.network == "admob"; });
  ASSERT_NE(unitView, bannerView.units.end());
  EXPECT_EQ(unitView->status, "READY");
  // Its failed high level says why it failed.
  ASSERT_NE(admob->_lastLoadFailed(), -1);
  EXPECT_NE(unitView->lastFailure.find("(" + std::to_string(admob->_lastLoadFailed()) + ")"), std::string::npos)
      << unitView->lastFailure;
  ASSERT_EQ(unitView->locks.size(), 1u);
  EXPECT_EQ(unitView->locks[0].price, "HIGH");
  EXPECT_EQ(unitView->locks[0].secondsLeft, admob->_timeLock()[2] + 89 - localNow);
  EXPECT_GT(unitView->locks[0].secondsLeft, 80);

  // Timer and store.
  EXPECT_TRUE(s.timer.exists);
  EXPECT_EQ(s.timer.activeSeconds, timer()._activeTimeSecond());
  EXPECT_EQ(s.timer.bannerTime, timer()._bannerTime());
  EXPECT_TRUE(s.timer.bannerShow);
  EXPECT_EQ(s.store.rewardCountPerDayMax, 5);
  EXPECT_EQ(s.store.rewardCountShowing24, 2);
  EXPECT_EQ(s.store.clientIdShort, "0123...0123") << "never the whole identifier";

  // What the screen draws says the same.
  const std::string banner = StateText("Banner");
  EXPECT_EQ(StateText("BannerTitle"), "Banner: 1 rule");
  EXPECT_NE(banner.find("> admob  min LOW  shown 1/3  id 12  40 s"), std::string::npos) << banner;
  EXPECT_NE(banner.find("unit admob: READY MEDIUM, last failure: " + unitView->lastFailure + "  lock HIGH " +
                        std::to_string(unitView->locks[0].secondsLeft) + " s"),
            std::string::npos)
      << banner;
  EXPECT_NE(StateText("Interstitial").find("> facebook"), std::string::npos);
  EXPECT_EQ(StateText("RewardedTitle"), "Rewarded: no rules yet");
  EXPECT_EQ(StateText("Store").rfind("client 0123...0123", 0), 0u);
  EXPECT_EQ(StateText("Store").find("0123456789abcdef0123"), std::string::npos);
}

TEST_F(ScreenStateTest, TheLockCountsDownAndEnds) {
  SeededRun();
  auto lockOf = [&] {
    const SdkState state = ReadSdkState();
    for (const auto& u : state.adTypes[0].units)
      if (u.network == "admob") return u.locks.empty() ? std::int64_t{-1} : u.locks[0].secondsLeft;
    return std::int64_t{-2};
  };
  const std::int64_t first = lockOf();
  ASSERT_GT(first, 0);
  localStart += 10;
  localNow += 10;
  EXPECT_EQ(lockOf(), first - 10);
  localStart += first;
  localNow += first;
  EXPECT_EQ(lockOf(), -1) << "a lock that ran out is not shown";
}

TEST_F(ScreenStateTest, TheSavedReportHoldsTheStateAndTheLog) {
  SeededRun();
  h.TapOn("SdkTestScene/SdkTestCanvas/Operations/Buttons/BannerShow");  // no SDK facade here: logged as such
  h.TapOn("SdkTestScene/SdkTestCanvas/Header/SaveReport");
  const auto file = dataDir / sdktest::SdkTestScreen::kReportFile;
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  const nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report["state"], sdktest::ToJson(ReadSdkState()));
  const auto& bannerJson = report["state"]["adTypes"][0];
  EXPECT_EQ(bannerJson["type"], "_BANNER");
  EXPECT_EQ(bannerJson["rules"].size(), banner()._listRules()->size());
  EXPECT_EQ(bannerJson["rules"][0]["network"], "admob");
  EXPECT_EQ(bannerJson["rules"][0]["front"], true);
  EXPECT_EQ(report["state"]["store"]["clientId"], "0123...0123");
  EXPECT_EQ(report.dump().find("0123456789abcdef0123"), std::string::npos) << "the identifier is not in the report";
  ASSERT_EQ(report["log"].size(), 1u) << "the report's own line comes after it is written";
  EXPECT_EQ(report["log"][0]["text"], "BannerShow: the SDK is not started");
  EXPECT_EQ(screen->log().Last(), "Report saved: sdk_test_report.json");
}

}  // namespace
