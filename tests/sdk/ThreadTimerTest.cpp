// The session timer: active seconds, the session reports, the banner and game-top
// show periods, pause and stop.
#include <gtest/gtest.h>

#include <limits>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport::core;

// Builds a one-network rule whose S value carries the show time, so a test picks the length of a
// banner's period in seconds.
std::shared_ptr<ARule> Admob(int showTime) {
  TRules t;
  t.P = 2;
  t.L = -1;
  t.S = showTime;
  auto rule = std::make_shared<RuleOther>();
  rule->Set(Network::_ADMOB, t);
  return rule;
}

class ThreadTimerTest : public CoreFixture {
 public:
  ThreadTimerTest() {
    CreateScenarios();
    CreateTimer();
  }
  // A banner on screen for a period of `seconds`.
  FakeAdUnit& ShowBanner(int seconds) {
    // SetScenario returns a callable, and it is the trailing call that starts the scenario. It has
    // to come first, because Unit is dereferenced straight afterwards. The ad then needs both
    // Loaded and the end of the pause before its period runs.
    banner().SetScenario({Admob(seconds)})();
    FakeAdUnit& unit = *Unit(AdType::_BANNER);
    unit.Loaded();
    banner().SetPause(false);
    return unit;
  }
};

TEST_F(ThreadTimerTest, CountsActiveSecondsAndReportsEachPeriod) {
  timer().SetSessionPeriod(13);
  // Each tick is just over a second, so it always completes one. The spare hundredths add up to
  // only 0.4 after 40 ticks, too little for a 41st second. Reports fall at multiples of 13, and
  // the next would be due at 52.
  for (int i = 0; i < 40; ++i) timer().Tick(1.01f);
  EXPECT_EQ(timer()._activeTimeSecond(), 40);
  EXPECT_EQ(net.sessionTimes, (std::vector<int>{13, 26, 39}));
  EXPECT_EQ(timer().GetActiveTimeInSecond(5), 45);
}

TEST_F(ThreadTimerTest, ALongFrameCountsOneSecondAndLeavesTheRestForLaterFrames) {
  timer().Tick(2.5f);
  EXPECT_EQ(timer()._activeTimeSecond(), 1);
  timer().Tick(0.01f);
  EXPECT_EQ(timer()._activeTimeSecond(), 2);
  timer().Tick(0.3f);
  EXPECT_EQ(timer()._activeTimeSecond(), 2);
  timer().Tick(0.2f);  // 0.51 left over + 0.5
  EXPECT_EQ(timer()._activeTimeSecond(), 3);
}

TEST_F(ThreadTimerTest, NothingAdvancesWhilePaused) {
  FakeAdUnit& unit = ShowBanner(5);
  timer().OnApplicationPause(true);
  for (int i = 0; i < 20; ++i) timer().Tick(1.01f);
  EXPECT_EQ(timer()._activeTimeSecond(), 0);
  EXPECT_EQ(timer()._bannerTime(), 5);
  EXPECT_TRUE(net.sessionTimes.empty());
  timer().OnApplicationPause(false);
  // The paused ticks left the period at its full 5 seconds, so exactly five more end it. A value
  // of -1 means that no period is running.
  for (int i = 0; i < 5; ++i) timer().Tick(1.01f);
  EXPECT_EQ(timer()._bannerTime(), -1);
  EXPECT_EQ(unit.destroys, 1);
}

TEST_F(ThreadTimerTest, BannerHiddenFor20SecondsOfA50SecondPeriodEndsAt70) {
  FakeAdUnit& unit = ShowBanner(50);
  ASSERT_TRUE(timer()._isBannerActive());
  Play(10);
  banner().SetPause(true);
  Play(20);
  banner().SetPause(false);
  EXPECT_EQ(unit.loads.size(), 1u);
  // Only visible time counts: 10 + 39.5 = 49.5 seconds, just short of 50. The next second passes
  // the limit and the banner is destroyed.
  Play(39.5);
  EXPECT_TRUE(banner()._isShow());
  EXPECT_EQ(unit.destroys, 0);
  Play(1);
  EXPECT_FALSE(banner()._isShow());
  EXPECT_EQ(unit.destroys, 1);
  EXPECT_EQ(timer()._bannerTime(), -1);
  EXPECT_FALSE(timer()._isBannerActive());
  EXPECT_EQ(unit.loads.size(), 2u);  // the next one
}

TEST_F(ThreadTimerTest, AClickEndsTheBannerPeriodAtTheNextSecond) {
  FakeAdUnit& unit = ShowBanner(50);
  timer().Tick(0.6f);
  // Finishing only marks the period. The ticks add up to 0.9 at first, so no second completes and
  // the banner stays; 1.1 completes one and ends it.
  timer().FinishTimerBanner();
  timer().Tick(0.3f);
  EXPECT_EQ(unit.destroys, 0);
  timer().Tick(0.2f);
  EXPECT_EQ(unit.destroys, 1);
  EXPECT_FALSE(timer()._isBannerActive());
}

// -2147483648 counted down overflowed (ASan stopped; a release build's banner never
// rotated); -1 read as "no period running" while one was.
TEST_F(ThreadTimerTest, AShowTimeBelowZeroEndsThePeriodAtTheNextSecond) {
  for (int seconds : {std::numeric_limits<int>::min(), -1, 0}) {
    SCOPED_TRACE(seconds);
    EXPECT_TRUE(timer().StartingTimerBanner(seconds));
    EXPECT_FALSE(timer().StartingTimerBanner(30)) << "a period is running";
    timer().Tick(1.01f);
    EXPECT_EQ(timer()._bannerTime(), -1) << "over";
    timer().GameTopStoping();
    EXPECT_TRUE(timer().StartingTimerGameTop(seconds));
    timer().Tick(1.01f);
    EXPECT_EQ(timer()._GameTopTime(), -1);
  }
}

TEST_F(ThreadTimerTest, AShowDuringAPeriodDoesNotStartAnother) {
  EXPECT_TRUE(timer().StartingTimerBanner(30));
  timer().BannerSetHide();
  // The refused start keeps the old 30 seconds, yet still marks the banner as shown again after
  // BannerSetHide.
  EXPECT_FALSE(timer().StartingTimerBanner(99));
  EXPECT_EQ(timer()._bannerTime(), 30);
  EXPECT_TRUE(timer()._isBannerShow());
}

TEST_F(ThreadTimerTest, GameTopPeriodEndsByCountdownOrAtOnceByAClick) {
  gameTop().SetScenario({std::make_shared<RuleGameTop>(TRules{})})();
  FakeAdUnit& unit = *Unit(AdType::_GAME_TOP, Network::_GAME_OFFERS);
  unit.Loaded();
  gameTop().SetPause(false);
  EXPECT_EQ(timer()._GameTopTime(), 3);
  for (int i = 0; i < 3; ++i) timer().Tick(1.01f);
  EXPECT_EQ(unit.destroys, 1);
  EXPECT_FALSE(gameTop()._isShow());
  EXPECT_EQ(unit.loads.size(), 1u);  // one rule: the turn stops after it

  unit.Loaded();
  gameTop().Show();
  gameTop().Hide();
  // Stopping takes effect without waiting for a tick and bypasses the scenario, which is why the
  // destroy count stays at 1 below.
  timer().GameTopStoping();
  EXPECT_EQ(timer()._GameTopTime(), -1);
  EXPECT_FALSE(timer()._isGameTopActive());
  EXPECT_FALSE(timer()._isGameTopShow());
  for (int i = 0; i < 5; ++i) timer().Tick(1.01f);
  EXPECT_EQ(unit.destroys, 1);  // the scenario was not called
}

TEST_F(ThreadTimerTest, RunsOncePerFrameUntilStopped) {
  Play(5.05);
  EXPECT_EQ(timer()._activeTimeSecond(), 5);
  // A scenario waiting for rules is stopped with it.
  reward().SetScenario({})();
  Play(1);
  reward().SetScenario({})();
  Play(1);
  reward().SetScenario({})();
  ASSERT_TRUE(reward()._isWaiting());
  timer().Stop();
  EXPECT_FALSE(timer()._isRun());
  EXPECT_FALSE(reward()._isWaiting());
  Play(5);
  // 5.05 + 1 + 1 seconds were played before the stop, giving 7 whole ones; the five played
  // afterwards add nothing.
  EXPECT_EQ(timer()._activeTimeSecond(), 7);
  EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

}  // namespace
