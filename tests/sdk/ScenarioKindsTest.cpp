// The four scenario kinds: banner and game-top shown and hidden on request, the
// interstitial's period, the rewarded ad's limits and callback, the game-top rotation.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport::core;

// A price of 2 lets only the high level load, so one failure ends the round, while a limit of -1
// keeps the rule in the queue however often it is shown.
std::shared_ptr<ARule> Admob(int price, int limit, int showTime, int id = 0) {
  TRules t;
  t.U = id;
  t.P = price;
  t.L = limit;
  t.S = showTime;
  auto rule = std::make_shared<RuleOther>();
  rule->Set(Network::_ADMOB, t);
  return rule;
}

// Offers carry no id and no show time of their own. The default network yields a game-top rule,
// any other the same texts in a RuleOther, which lets a test mix kinds in one list.
std::shared_ptr<ARule> Offer(const char* title, Network network = Network::_GAME_OFFERS) {
  TRules t;
  t.T = title;
  t.R = 3;
  auto rule = std::make_shared<RuleGameTop>(t);
  if (network == Network::_GAME_OFFERS) return rule;
  auto other = std::make_shared<RuleOther>();
  // -1 means unlimited. With 0 the rule would be dropped as soon as it came to the front.
  t.L = -1;
  other->Set(network, t);
  return other;
}

class ScenarioKindsTest : public CoreFixture {
 public:
  // Called by each test rather than from a constructor, so that switches such as bannerStartAwake
  // can be set before the scenarios are created.
  void Start() {
    CreateScenarios();
    CreateTimer();
  }
};

TEST_F(ScenarioKindsTest, BannerShowsOnRequestOnceAndHidesWithItsPeriodPaused) {
  Start();
  EXPECT_TRUE(banner()._isPause());
  // SetScenario only makes the units and stores the queue; calling what it returns starts the
  // first load.
  banner().SetScenario({Admob(2, -1, 50)})();
  FakeAdUnit& unit = *Unit(AdType::_BANNER);
  unit.Loaded();
  EXPECT_EQ(unit.showAttempts, 0);  // loaded while paused: not shown

  banner().SetPause(false);
  // The repeated request changes nothing: one show attempt, not two.
  banner().SetPause(false);
  EXPECT_EQ(unit.showAttempts, 1);
  EXPECT_TRUE(banner()._isShow());
  EXPECT_TRUE(timer()._isBannerShow());
  EXPECT_EQ(timer()._bannerTime(), 50);

  banner().SetPause(true);
  EXPECT_FALSE(banner()._isShow());
  EXPECT_FALSE(timer()._isBannerShow());
  EXPECT_TRUE(timer()._isBannerActive());  // the period stays
  EXPECT_EQ(unit.hides, 1);
  banner().Hide();  // not on screen: nothing
  EXPECT_EQ(unit.hides, 1);

  // Pausing hid the unit without destroying it, so the second show needs no load: one load, two
  // shows.
  banner().SetPause(false);  // the same unit again, without a new load
  EXPECT_EQ(unit.loads.size(), 1u);
  EXPECT_EQ(unit.showTimes.size(), 2u);
  EXPECT_TRUE(timer()._isBannerShow());
}

TEST_F(ScenarioKindsTest, BannerShowThatFindsNothingReadyLoadsTheRuleAgain) {
  Start();
  banner().SetPause(false);  // no rule, no unit: nothing
  EXPECT_TRUE(factory->made.empty());
  banner().SetScenario({Admob(1, -1, 30)})();
  FakeAdUnit& unit = *Unit(AdType::_BANNER);
  EXPECT_TRUE(unit.loads[0].showOnLoad);  // wanted on screen
  banner().SetPause(true);
  // The show attempt fails because the first load has no answer yet, and the rule is loaded a
  // second time. Unlike the interstitial, the banner sends no error report for this.
  banner().SetPause(false);  // still loading: the show fails
  EXPECT_FALSE(banner()._isShow());
  EXPECT_EQ(unit.loads.size(), 2u);
  EXPECT_TRUE(net.showErrors.empty());
}

TEST_F(ScenarioKindsTest, BannerStartAwakeShowsTheFirstLoadedUnit) {
  ads.bannerStartAwake = true;
  Start();
  EXPECT_FALSE(banner()._isPause());
  EXPECT_TRUE(banner().m_ShowAfterLoading);
  banner().SetScenario({Admob(2, -1, 50)})();
  FakeAdUnit& unit = *Unit(AdType::_BANNER);
  // No SetPause call is needed here: the banner is already wanted on screen, so the load carries
  // the flag and its success leads straight to the show.
  EXPECT_TRUE(unit.loads[0].showOnLoad);
  unit.Loaded();
  EXPECT_TRUE(banner()._isShow());
}

TEST_F(ScenarioKindsTest, PeriodEndDestroysTheUnitAndLoadsTheNext) {
  Start();
  banner().SetScenario({Admob(2, -1, 50)})();
  FakeAdUnit& unit = *Unit(AdType::_BANNER);
  unit.Loaded();
  banner().SetPause(false);
  // Called directly in place of the timer. The next load follows at once, without waiting for the
  // unit to report that it was destroyed.
  banner().OnTimerFinish();
  EXPECT_FALSE(banner()._isShow());
  EXPECT_EQ(unit.destroys, 1);
  EXPECT_EQ(unit.loads.size(), 2u);
}

TEST_F(ScenarioKindsTest, GravityGoesToEveryUnit) {
  ads.facebook = true;
  ads.bannerGravity = EGravity::TOP_RIGHT;
  ads.gameTopGravity = EGravity::TOP;
  Start();
  // Not started on purpose: the units exist as soon as the list is set, and gravity must reach
  // them even when nothing has been loaded.
  banner().SetScenario({Admob(2, -1, 50), Offer("f", Network::_FACEBOOK)});
  gameTop().SetScenario({Offer("a")});
  banner().SetGravity();
  gameTop().SetGravity();
  EXPECT_EQ(Unit(AdType::_BANNER)->gravities, (std::vector<EGravity>{EGravity::TOP_RIGHT}));
  EXPECT_EQ(Unit(AdType::_BANNER, Network::_FACEBOOK)->gravities, (std::vector<EGravity>{EGravity::TOP_RIGHT}));
  EXPECT_EQ(Unit(AdType::_GAME_TOP, Network::_GAME_OFFERS)->gravities, (std::vector<EGravity>{EGravity::TOP}));
}

TEST_F(ScenarioKindsTest, InterstitialAtMostOncePerPeriod) {
  ads.interstitialPeriodShow = 60;
  Start();
  interstitial().SetScenario({Admob(2, -1, 3)})();
  FakeAdUnit& unit = *Unit(AdType::_INTERSTITIAL);
  unit.Loaded();
  int closed = 0;
  EXPECT_TRUE(interstitial().Show([&] { ++closed; }));
  EXPECT_EQ(unit.showTimes, (std::vector<int>{3}));
  unit.Showing();
  unit.Closed();
  EXPECT_EQ(closed, 0);
  unit.Destroyed();  // the plugin destroyed it: the callback, then the next load
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(unit.loads.size(), 2u);
  unit.Loaded();

  // Half of the 60 second period has passed, so a loaded unit is still refused. Another 30 makes
  // exactly 60, which is enough.
  localNow += 30;
  EXPECT_FALSE(interstitial().Show([&] { ++closed; }));
  EXPECT_EQ(unit.showAttempts, 1);  // refused before asking the unit
  localNow += 30;
  EXPECT_TRUE(interstitial().Show(nullptr));
  unit.Destroyed();
  // Still 1: the callback of the refused show was not kept, and the first one does not run a
  // second time.
  EXPECT_EQ(closed, 1);

  // The switch is read at each show. The unit is loaded and 100 seconds exceed the period, so
  // nothing else can be the cause of the refusal.
  ads.interstitialIsUse = false;
  localNow += 100;
  unit.Loaded();
  EXPECT_FALSE(interstitial().Show(nullptr));
}

TEST_F(ScenarioKindsTest, InterstitialWithNothingReadyRefusesWithoutCallback) {
  Start();
  interstitial().SetScenario({Admob(2, -1, 3)})();
  bool called = false;
  EXPECT_FALSE(interstitial().Show([&] { called = true; }));
  // A callback kept from the refused show would have its chance to run here.
  interstitial().Destroy();
  EXPECT_FALSE(called);
  EXPECT_EQ(net.showErrors.size(), 1u);
}

// Records the answer to one reward request. The callback captures this, so the object must outlive
// the show it was passed to. finished starts as true so that a refusal has to write false.
struct RewardCall {
  int calls = 0;
  bool finished = true;
  std::string key, value;
  Zelk::Ads::DL_OnRewardFinished Callback() {
    return [this](bool f, const std::string& k, const std::string& v) {
      ++calls;
      finished = f;
      key = k;
      value = v;
    };
  }
};

TEST_F(ScenarioKindsTest, RewardRefusalsHandBackTheCallersKeyAndValue) {
  Start();
  reward().SetScenario({Admob(2, -1, 30)})();
  FakeAdUnit& unit = *Unit(AdType::_REWARD);

  RewardCall notReady;
  reward().Show(notReady.Callback(), false, "coins", "5");
  EXPECT_EQ(notReady.calls, 1);
  EXPECT_FALSE(notReady.finished);
  EXPECT_EQ(notReady.key, "coins");
  EXPECT_EQ(notReady.value, "5");

  unit.Loaded();
  EXPECT_TRUE(reward().IsReady());
  local->SetRewardData(3, 3, 0);  // the day's limit is used up
  RewardCall limited;
  reward().Show(limited.Callback(), false, "lives", "1");
  EXPECT_EQ(limited.calls, 1);
  EXPECT_FALSE(limited.finished);
  EXPECT_EQ(limited.key, "lives");
  EXPECT_EQ(unit.showAttempts, 1);  // the not-ready attempt only

  ads.rewardIsUse = false;
  RewardCall off;
  // Ignoring the limit does not override the switch: the request is refused although the third
  // step's flag is true.
  reward().Show(off.Callback(), true, "k", "v");
  EXPECT_EQ(off.calls, 1);
  EXPECT_FALSE(off.finished);
  reward().Show(nullptr, true, "k", "v");  // nothing happens, nothing breaks
  EXPECT_EQ(unit.showAttempts, 1);
}

TEST_F(ScenarioKindsTest, IgnoreShowPassesTheDailyLimit) {
  Start();
  reward().SetScenario({Admob(2, -1, 30)})();
  FakeAdUnit& unit = *Unit(AdType::_REWARD);
  unit.Loaded();
  local->SetRewardData(3, 3, 0);
  RewardCall call;
  reward().Show(call.Callback(), true, "coins", "7");
  EXPECT_EQ(call.calls, 0);  // shown: the answer comes when it closes
  EXPECT_TRUE(reward()._isShowIgnorem());
  EXPECT_EQ(unit.showTimes, (std::vector<int>{30}));
  // The reward is answered on closing, where the interstitial waits for the unit to be destroyed.
  // Destroyed then only starts the next load and must not answer twice.
  unit.Closed(true);
  EXPECT_EQ(call.calls, 1);
  EXPECT_TRUE(call.finished);
  EXPECT_EQ(call.key, "coins");
  EXPECT_EQ(call.value, "7");
  unit.Destroyed();
  EXPECT_EQ(unit.loads.size(), 2u);
  EXPECT_EQ(call.calls, 1);
}

TEST_F(ScenarioKindsTest, RewardTimeToShowingIsNeverNegative) {
  Start();
  // The third value is the unix time from which a reward may be shown again; the result is its
  // distance from now, with a past time giving 0 instead of -100.
  local->SetRewardData(3, 0, unixNow + 100);
  EXPECT_EQ(reward().RewardGetTimeToShowing(), 100);
  local->SetRewardData(3, 0, unixNow - 100);
  EXPECT_EQ(reward().RewardGetTimeToShowing(), 0);
}

TEST_F(ScenarioKindsTest, GameTopShowsItsRulesInTurn) {
  Start();
  // The show time belongs to the class, not to the rule, so every offer is shown for these 9
  // seconds.
  ScenarioGameTop::m_showTime = 9;
  gameTop().SetScenario({Offer("a"), Offer("b"), Offer("c")})();
  FakeAdUnit& unit = *Unit(AdType::_GAME_TOP, Network::_GAME_OFFERS);
  // One load from the start and four after the failures make five. The ids are positions in the
  // list, so after 2 the turn wraps to 0.
  for (int i = 0; i < 4; ++i) unit.Failed();  // each answer moves on to the next rule
  std::vector<int> ids;
  for (const auto& l : unit.loads) ids.push_back(l.ruleId);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(unit.loads[2].json, R"({"C":"","I":"","T":"c","R":3})");
  EXPECT_EQ(gameTop()._listRules()->size(), 3u);
  // In the other scenarios 99 counts a showing and can use up a rule; here the list must stay
  // whole for the rotation.
  gameTop().OnShowing(99);  // never counted or dropped
  EXPECT_EQ(gameTop()._listRules()->size(), 3u);

  unit.Loaded();
  gameTop().SetPause(false);
  EXPECT_EQ(unit.showTimes, (std::vector<int>{9}));
  EXPECT_EQ(timer()._GameTopTime(), 9);
}

TEST_F(ScenarioKindsTest, GameTopWithOneRuleLoadsItOnce) {
  Start();
  gameTop().SetScenario({Offer("only")})();
  FakeAdUnit& unit = *Unit(AdType::_GAME_TOP, Network::_GAME_OFFERS);
  // With a single rule there is no next one to turn to, so a failure does not load it again.
  unit.Failed();
  unit.Failed();
  EXPECT_EQ(unit.loads.size(), 1u);
  EXPECT_TRUE(net.ruleRequests.empty());  // the game top never asks for rules itself

  // A rule of another network stops the turn after the rules before it.
  gameTop().SetScenario({Offer("a"), Offer("x", Network::_ADMOB), Offer("b")})();
  unit.Failed();
  unit.Failed();
  // The total includes the load of "only", since the unit is kept across lists: 1 + 1 + 2 = 4. The
  // turn ends before "x", so "b" is never reached.
  EXPECT_EQ(unit.loads.size(), 4u);  // a, and a again after each answer
  EXPECT_EQ(unit.loads.back().ruleId, 0);
}

}  // namespace
