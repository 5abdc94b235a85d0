// The scenario engine: the loader's price steps, the walk through a rule queue, when
// new rules are asked for, and the show error report.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport::core;

std::vector<int> Prices(const FakeAdUnit& unit) {
  std::vector<int> out;
  for (const auto& l : unit.loads) out.push_back(l.price);
  return out;
}

std::shared_ptr<ARule> Rule(Network network, int price, int limit, int count = 0, int id = 0, int showTime = 30) {
  TRules t;
  t.U = id;
  t.P = price;
  t.L = limit;
  t.V = count;
  t.S = showTime;
  auto rule = std::make_shared<RuleOther>();
  rule->Set(network, t);
  return rule;
}

class LoaderTest : public testing::Test {
 public:
  struct Recorder final : IExampleAdUnit {
    std::vector<int> prices;
    void SetGravity(EGravity) override {}
    void Load(bool, int price, int, const std::string&) override { prices.push_back(price); }
    bool IsReady() override { return false; }
    bool Show(int) override { return false; }
    void Hide() override {}
    void Destroy() override {}
  };
  AdUnitLoader loader;
  std::shared_ptr<Recorder> unit = std::make_shared<Recorder>();
};

TEST_F(LoaderTest, StepsDownFromHighToTheRulesLowestLevel) {
  struct Case {
    int minimum;
    std::vector<int> loads;
  };
  for (const Case& c : {Case{0, {2, 1, 0}}, Case{1, {2, 1}}, Case{2, {2}}, Case{-3, {2, 1, 0}}, Case{5, {2}}}) {
    SCOPED_TRACE(c.minimum);
    unit->prices.clear();
    loader.SetAdUnit(unit);
    loader.RunLoader(false, c.minimum, 4, 30, "");
    int more = 0;
    while (loader.SetLoadFailed()) ++more;
    EXPECT_EQ(unit->prices, c.loads);
    EXPECT_EQ(more + 1, static_cast<int>(c.loads.size()));
  }
}

TEST_F(LoaderTest, ALoadThatSucceedsStartsTheNextFromHighAgain) {
  loader.SetAdUnit(unit);
  loader.RunLoader(true, 0, 4, 30, "{}");
  EXPECT_TRUE(loader.SetLoadFailed());
  EXPECT_EQ(loader._eAdUnitPriceStep(), 1);
  loader.SetLoadReady();
  EXPECT_EQ(loader._eAdUnitPriceStep(), 2);
  EXPECT_EQ(loader._ruleId(), 4);
  loader.Clear();
  EXPECT_EQ(loader._ruleId(), -1);
}

TEST_F(LoaderTest, WithoutAUnitNothingLoadsOrShows) {
  loader.RunLoader(false, 0, 1, 30, "");
  EXPECT_FALSE(loader.IsReady());
  EXPECT_EQ(loader.ShowAdUnitReady(), EAdUnitLoadStatus::_NONE);
  loader.Hide();
  loader.OnTimerFinish();
  loader.SetAdUnit(unit);
  EXPECT_EQ(loader.ShowAdUnitReady(), EAdUnitLoadStatus::_FAILED);
}

class ScenarioTest : public CoreFixture {
 public:
  ScenarioTest() {
    CreateScenarios();
    CreateTimer();
  }
  std::size_t QueueSize(const Scenario& s) const { return s._listRules() ? s._listRules()->size() : 0; }
  // The banner's period runs out (as a click would end it): the timer ends it at its
  // next second and tells the scenario.
  void EndBannerPeriod() {
    timer().FinishTimerBanner();
    timer().Tick(1.5f);
  }
};

// The default banner document: the unlimited high rule stays in front while its
// loads succeed and goes with its first failed load; the medium rule counts its
// showings and its loads that failed at both levels; the low one the same over all
// three levels; then the banner asks for new rules.
TEST_F(ScenarioTest, DefaultBannerDocumentIsWalkedToItsEnd) {
  qurator().ParseScenarioNew(AdType::_BANNER, "", true);
  FakeAdUnit& unit = *Unit(AdType::_BANNER);
  EXPECT_EQ(Prices(unit), (std::vector<int>{2}));
  EXPECT_FALSE(unit.loads[0].showOnLoad);  // paused until asked to show
  ASSERT_TRUE(unit.ids.has_value());
  EXPECT_EQ((*unit.ids)[2], "admob-Banner-high");

  // High rule: a load, a show for its 50 s, a showing that is not counted.
  unit.Loaded();
  banner().SetPause(false);
  EXPECT_TRUE(banner()._isShow());
  EXPECT_EQ(unit.showTimes, (std::vector<int>{50}));
  unit.Showing();
  EXPECT_EQ(QueueSize(banner()), 3u);
  EndBannerPeriod();
  EXPECT_FALSE(banner()._isShow());
  EXPECT_EQ(unit.destroys, 1);
  EXPECT_EQ(Prices(unit), (std::vector<int>{2, 2}));
  EXPECT_TRUE(unit.loads.back().showOnLoad);

  // Its first failure drops it; the medium rule loads at high, then at medium.
  unit.Failed();
  EXPECT_EQ(QueueSize(banner()), 2u);
  EXPECT_EQ(Prices(unit), (std::vector<int>{2, 2, 2}));
  unit.Failed();
  EXPECT_EQ(Prices(unit), (std::vector<int>{2, 2, 2, 1}));
  unit.Failed();  // both levels failed: one count, the rule loads again from high
  EXPECT_EQ(QueueSize(banner()), 2u);
  EXPECT_EQ(banner()._listRules()->front()->GetCountShowingValue(), 1);
  EXPECT_EQ(Prices(unit), (std::vector<int>{2, 2, 2, 1, 2}));
  unit.Loaded();  // shown at once (not paused), the showing is the second count
  EXPECT_EQ(unit.showTimes.back(), 40);
  unit.Showing();
  EXPECT_EQ(QueueSize(banner()), 1u);
  EndBannerPeriod();

  // The low rule: three levels, three counts.
  for (int count = 0; count < 3; ++count) {
    EXPECT_EQ(Prices(unit).back(), 2);
    unit.Failed();
    unit.Failed();
    EXPECT_EQ(Prices(unit).back(), 0);
    EXPECT_TRUE(net.ruleRequests.empty());
    unit.Failed();
  }
  EXPECT_EQ(QueueSize(banner()), 0u);
  ASSERT_EQ(net.ruleRequests.size(), 1u);
  EXPECT_TRUE(net.ruleRequests[0].init);  // no start-up document accepted yet
  EXPECT_EQ(net.ruleRequests[0].type, AdType::_BANNER);
  EXPECT_EQ(net.ruleRequests[0].typeList, "");
  EXPECT_TRUE(net.ruleRequests[0].reset);
}

TEST_F(ScenarioTest, RulesWithoutShowingsOrWithoutAUnitAreDroppedWithoutAReport) {
  ads.crossPromotion = true;
  banner().SetScenario({Rule(Network::_ADMOB, 0, 0), Rule(Network::_IRON_SOURCE, 2, -1), Rule(Network::_ADMOB, 0, 2, 2),
                        Rule(Network::_FACEBOOK, 1, -1, 0, 11)})();
  // Facebook's switch only filters documents; a rule handed over is served.
  FakeAdUnit* facebook = Unit(AdType::_BANNER, Network::_FACEBOOK);
  ASSERT_NE(facebook, nullptr);
  EXPECT_EQ(QueueSize(banner()), 1u);
  EXPECT_EQ(facebook->loads.size(), 1u);
  EXPECT_EQ(facebook->loads[0].ruleId, 11);
  EXPECT_EQ(Unit(AdType::_BANNER, Network::_IRON_SOURCE), nullptr);
  EXPECT_TRUE(net.reports.empty());
  EXPECT_TRUE(net.ruleRequests.empty());
}

TEST_F(ScenarioTest, UnitsAreMadeOncePerNetworkWithTheirIdentifiers) {
  interstitial().SetScenario({Rule(Network::_ADMOB, 0, -1), Rule(Network::_CROSS_PROMOTION, 2, 1), Rule(Network::_HUADS, 0, 1),
                              Rule(Network::_GAME_OFFERS, 0, 1), Rule(Network::_ADMOB, 1, 1)});
  ASSERT_EQ(factory->made.size(), 4u);
  for (const auto& u : factory->made) EXPECT_EQ(u->kind, AdType::_INTERSTITIAL);
  EXPECT_EQ(Unit(AdType::_INTERSTITIAL, Network::_ADMOB)->ids,
            (AdUnitIds{"admob-Interstitial-low", "admob-Interstitial-medium", "admob-Interstitial-high"}));
  EXPECT_EQ((*Unit(AdType::_INTERSTITIAL, Network::_HUADS)->ids)[0], "huads-Interstitial-low");
  EXPECT_FALSE(Unit(AdType::_INTERSTITIAL, Network::_CROSS_PROMOTION)->ids.has_value());
  EXPECT_FALSE(Unit(AdType::_INTERSTITIAL, Network::_GAME_OFFERS)->ids.has_value());

  // A new list keeps the units and forgets the loader's rule.
  const FakeAdUnit* admob = Unit(AdType::_INTERSTITIAL, Network::_ADMOB);
  interstitial().SetScenario({Rule(Network::_ADMOB, 2, -1, 0, 5)})();
  interstitial().SetScenario({Rule(Network::_ADMOB, 2, -1, 0, 6)});
  EXPECT_EQ(factory->made.size(), 4u);
  EXPECT_EQ(Unit(AdType::_INTERSTITIAL, Network::_ADMOB), admob);
  EXPECT_EQ(interstitial()._loader()._ruleId(), -1);
}

TEST_F(ScenarioTest, ShowingsCountOnlyWhatTheyShouldOnTheFrontRule) {
  ads.crossPromotion = true;
  reward().SetScenario({Rule(Network::_ADMOB, 1, -1), Rule(Network::_ADMOB, 0, 0), Rule(Network::_ADMOB, 0, 2)});
  reward().OnShowing(99);  // unlimited, another price: stays
  EXPECT_EQ(QueueSize(reward()), 3u);
  reward().OnShowing(1);  // its own level failed: dropped
  EXPECT_EQ(QueueSize(reward()), 2u);
  reward().OnShowing(99);  // limit 0 in front: dropped at once
  EXPECT_EQ(QueueSize(reward()), 1u);
  reward().OnShowing(99);
  EXPECT_EQ(reward()._listRules()->front()->GetCountShowingValue(), 1);
  reward().OnShowing(99);
  EXPECT_EQ(QueueSize(reward()), 0u);
  reward().OnShowing(99);  // nothing left: nothing happens

  auto cross = std::make_shared<RuleCross>();
  cross->Set(Network::_CROSS_PROMOTION, 3, 5, TBlock{});
  reward().SetScenario({cross});
  reward().OnShowing(99);
  EXPECT_EQ(QueueSize(reward()), 0u);
}

TEST_F(ScenarioTest, AnEmptyListAsksForRulesAtOnce) {
  qurator().OnInit(AdType::_SELECT, R"({"E":"","Q":[]})");
  reward().SetScenario({})();
  ASSERT_EQ(net.ruleRequests.size(), 1u);
  EXPECT_FALSE(net.ruleRequests[0].init);  // start-up document accepted: a scenario request
  EXPECT_EQ(net.ruleRequests[0].type, AdType::_REWARD);
  EXPECT_TRUE(net.ruleRequests[0].reset);

  // Its answer goes to the rule holder for this ad type.
  net.Answer(0, R"({"Q":[{"A":2,"R":[{"U":3,"A":3,"L":-1,"S":30,"P":2}]}]})");
  EXPECT_EQ(QueueSize(reward()), 1u);
  EXPECT_EQ(Unit(AdType::_REWARD)->loads.size(), 1u);
}

TEST_F(ScenarioTest, EmptyQueuesWithin55SecondsGoToTheServerThenLocalThenOneWait) {
  log.Clear();
  const std::size_t idle = host->RunningRoutineCount();  // the timer
  interstitial().SetScenario({})();
  ASSERT_EQ(net.ruleRequests.size(), 1u);
  net.Answer(0, R"({"Q":[]})");  // readable, no rules: the queue stays empty

  Play(10);
  interstitial().SetScenario({})();  // second empty queue: the stored defaults
  EXPECT_EQ(net.ruleRequests.size(), 1u);
  EXPECT_EQ(interstitial()._timeLastScenarioGetLocal(), localStart + 10);
  EXPECT_EQ(QueueSize(interstitial()), 3u);

  Play(10);
  interstitial().SetScenario({})();  // third, 10 s after the local one: waits
  interstitial().SetScenario({})();  // and a fourth finds the wait pending
  EXPECT_TRUE(interstitial()._isWaiting());
  EXPECT_EQ(host->RunningRoutineCount(), idle + 1);
  std::vector<std::string> waits = log.Lines();
  std::erase_if(waits, [](const std::string& m) { return m.find("GetNewScenario") == std::string::npos; });
  EXPECT_EQ(waits, (std::vector<std::string>{"--->> GetNewScenario: _INTERSTITIAL WAIT"}));
  EXPECT_EQ(QueueSize(interstitial()), 0u);

  // min(10 + 21, 0 + 55) - 20 + 1 = 12 seconds.
  Play(11.5);
  EXPECT_TRUE(interstitial()._isWaiting());
  EXPECT_EQ(QueueSize(interstitial()), 0u);
  Play(1);
  EXPECT_FALSE(interstitial()._isWaiting());
  EXPECT_EQ(host->RunningRoutineCount(), idle);
  EXPECT_EQ(interstitial()._timeLastScenarioGetLocal(), localStart + 32);
  EXPECT_EQ(QueueSize(interstitial()), 3u);
  EXPECT_EQ(net.ruleRequests.size(), 1u);

  // 55 s after the first request the server is asked again.
  Play(23);
  interstitial().SetScenario({})();
  ASSERT_EQ(net.ruleRequests.size(), 2u);
  EXPECT_FALSE(net.ruleRequests[1].init);
}

TEST_F(ScenarioTest, AFailedStartUpOnlyEverAsksForTheInitDocument) {
  banner().SetScenario({})();
  net.Answer(0, "");  // the init and its reserve both failed: defaults
  EXPECT_FALSE(qurator()._isInitDone());
  EXPECT_EQ(QueueSize(banner()), 3u);
  Play(60);
  banner().SetScenario({})();
  ASSERT_EQ(net.ruleRequests.size(), 2u);
  EXPECT_TRUE(net.ruleRequests[1].init);
}

TEST_F(ScenarioTest, ShowErrorIsReportedOncePerRunOfFailures) {
  EXPECT_EQ(interstitial().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_NONE);  // no rule yet
  EXPECT_TRUE(net.showErrors.empty());

  interstitial().SetScenario({Rule(Network::_ADMOB, 0, -1)})();
  FakeAdUnit& unit = *Unit(AdType::_INTERSTITIAL);
  EXPECT_EQ(interstitial().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_FAILED);
  EXPECT_EQ(interstitial().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_FAILED);
  ASSERT_EQ(net.showErrors.size(), 1u);
  EXPECT_EQ(net.showErrors[0].network, Network::_CROSS_PROMOTION);
  EXPECT_EQ(net.showErrors[0].price, 0);
  EXPECT_EQ(net.showErrors[0].adId, "not333");
  EXPECT_EQ(net.showErrors[0].type, AdType::_INTERSTITIAL);
  EXPECT_EQ(net.showErrors[0].message, "_ShowFirstAvailableAdUnit");

  unit.Loaded();
  EXPECT_EQ(interstitial().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_READY);
  unit.Closed();
  EXPECT_EQ(interstitial().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_FAILED);
  EXPECT_EQ(interstitial().ShowFirstAvailableAdUnit(), EAdUnitLoadStatus::_FAILED);
  EXPECT_EQ(net.showErrors.size(), 2u);
}

// New rules arrive while a load is on its way and none of them can be served: the
// late failure of that load must not load a lower level of the rule that is gone.
TEST_F(ScenarioTest, ALateFailureAfterTheQueueRanEmptyLoadsNothing) {
  interstitial().SetScenario({Rule(Network::_ADMOB, 0, -1)})();
  FakeAdUnit& unit = *Unit(AdType::_INTERSTITIAL);
  ASSERT_EQ(Prices(unit), (std::vector<int>{2}));
  interstitial().SetScenario({Rule(Network::_IRON_SOURCE, 0, -1)})();
  EXPECT_EQ(QueueSize(interstitial()), 0u);
  ASSERT_EQ(net.ruleRequests.size(), 1u);
  // Not a lower level of the rule that is gone: the empty queue asks for rules
  // again, which a moment after the server was asked means the stored defaults.
  unit.Failed();
  EXPECT_EQ(Prices(unit), (std::vector<int>{2, 2}));
  EXPECT_EQ(QueueSize(interstitial()), 3u);
  EXPECT_EQ(net.ruleRequests.size(), 1u);
}

TEST_F(ScenarioTest, ReleasingAWaitingScenarioStopsItsWait) {
  interstitial().SetScenario({})();
  Play(1);
  interstitial().SetScenario({})();
  Play(1);
  interstitial().SetScenario({})();
  ASSERT_TRUE(interstitial()._isWaiting());
  const std::size_t running = host->RunningRoutineCount();
  ScenarioInterstitial::Release();
  EXPECT_EQ(host->RunningRoutineCount(), running - 1);
  Play(30);  // nothing resumes a scenario that is gone
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
