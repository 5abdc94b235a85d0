// Ten minutes of game time of the whole decision core (rule holder, the four
// scenarios, the session timer) against ad units that fill or fail at random and a
// rule server that answers late, empty, unreadable or with random rule sets, while
// the game shows, hides and clicks at random. After every frame the invariants of
// the rule requests, the local fallbacks and the waits must hold. Seeded, so a
// failure replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport::core;

constexpr AdType kTypes[] = {AdType::_BANNER, AdType::_INTERSTITIAL, AdType::_REWARD, AdType::_GAME_TOP};

class CoreSoakTest : public CoreFixture {
 public:
  // $ZELK_SOAK_SEED runs another seed (to hunt for a failure, then replay it).
  std::mt19937 rng{std::getenv("ZELK_SOAK_SEED") ? static_cast<unsigned>(std::atol(std::getenv("ZELK_SOAK_SEED"))) : 20261224u};

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
  double Between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  int Pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

  // Things to do at a game time, in order of time.
  std::multimap<double, std::function<void()>> agenda;
  void At(double delay, std::function<void()> what) { agenda.emplace(gameTime + delay, std::move(what)); }
  void RunDue() {
    while (!agenda.empty() && agenda.begin()->first <= gameTime) {
      auto what = std::move(agenda.begin()->second);
      agenda.erase(agenda.begin());
      what();
    }
  }

  std::string RandomQueue(int type) {
    std::ostringstream q;
    q << R"({"A":)" << type << R"(,"R":[)";
    const int count = Pick(1, 6);
    for (int i = 0; i < count; ++i) {
      if (i) q << ',';
      if (type == 3) {
        q << R"({"A":9,"P":)" << Pick(0, 5) << R"(,"T":"game )" << i << R"(","R":)" << Pick(0, 5) << R"(,"C":"c","I":"i"})";
        continue;
      }
      // The first rule is one the scenario can serve, the others anything.
      static constexpr int kNetworks[] = {3, 3, 4, 0, 8, 5};
      const int network = i == 0 ? 3 : kNetworks[Pick(0, 5)];
      static constexpr int kLimits[] = {-1, 1, 2, 3, 0};
      q << R"({"U":)" << Pick(1, 900) << R"(,"A":)" << network << R"(,"L":)" << kLimits[Pick(0, i == 0 ? 3 : 4)] << R"(,"V":)"
        << Pick(0, 1) << R"(,"S":)" << Pick(5, 40) << R"(,"P":)" << Pick(0, 2);
      if (network == 0) {
        q << R"(,"B":[)";
        const int blocks = Pick(1, 3);
        for (int b = 0; b < blocks; ++b) q << (b ? "," : "") << R"({"Y":"y","C":"c"})";
        q << ']';
      }
      q << '}';
    }
    q << "]}";
    return q.str();
  }

  // What the rule server answers: late, and now and then empty or unreadable (both
  // fall back to the stored defaults). The asked type always gets a rule it can
  // serve: a readable answer without one leaves that type without rules until one
  // of its units moves it on (the unit tests cover that), which would idle the rest
  // of a run.
  // The start-up answer always has rules: an ad type without any from it stays
  // without rules for the whole run.
  std::string RandomAnswer(const FakeNet::RuleRequest& r) {
    const double roll = r.type == AdType::_SELECT ? 1.0 : Between(0, 1);
    if (roll < 0.2) return "";
    if (roll < 0.3) return "<html>502</html>";
    std::ostringstream doc;
    doc << '{';
    if (r.init)
      doc << R"("G":{"P":"p","RD":"r","V":"v","SessionPeriod":13,"TopShowTime":)" << Pick(2, 9) << R"(},"R":{"I":false,"D":)"
          << Pick(-1, 5) << R"(,"S":)" << Pick(0, 3) << R"(,"N":)" << unixNow + Pick(-100, 100) << R"(},"E":"",)";
    doc << R"("Q":[)";
    bool first = true;
    for (int type = 0; type < 4; ++type) {
      const bool asked = r.type == AdType::_SELECT || ToInt(r.type) == type;
      if (!asked && !Chance(0.1)) continue;
      doc << (first ? "" : ",") << RandomQueue(type);
      first = false;
    }
    doc << "]}";
    return doc.str();
  }

  // The plugin's unit: answers each accepted load after a while, fills 40 % of them.
  void Drive(FakeAdUnit& unit) {
    unit.onLoad = [this](FakeAdUnit& u) {
      CheckLoad(u);
      const bool mayRefuse = u.kind == AdType::_INTERSTITIAL || u.kind == AdType::_REWARD;
      if (mayRefuse && u.statusBeforeLoad != EAdUnitLoadStatus::_NONE && u.statusBeforeLoad != EAdUnitLoadStatus::_FAILED) {
        u.Failed();  // refused at once, as the plugin's units do
        return;
      }
      // The answer is for the latest load the unit accepted.
      const int serial = ++accepted[&u];
      const bool fills = Chance(0.4);
      At(Between(0.1, 3), [this, &u, serial, fills] {
        if (accepted[&u] != serial || u.status != EAdUnitLoadStatus::_LOADING) return;
        if (fills)
          u.Loaded();
        else
          u.Failed();
      });
    };
    unit.onShow = [this](FakeAdUnit& u) {
      ++showings;
      At(0.3, [&u] { u.Showing(); });
    };
  }

  // No load below the front rule's price level, and never outside the three levels.
  void CheckLoad(const FakeAdUnit& u) {
    ++loads;
    EXPECT_GE(u.LastPrice(), 0);
    EXPECT_LE(u.LastPrice(), 2);
    if (u.kind == AdType::_GAME_TOP) return;
    const auto* rules = ScenarioOf(u.kind)->_listRules();
    ASSERT_TRUE(rules && !rules->empty()) << EAdUnitType::Name(u.kind) << ": a load without a rule at " << gameTime;
    EXPECT_GE(u.LastPrice(), ToInt(rules->front()->GetAdUnitPrice())) << EAdUnitType::Name(u.kind) << " at " << gameTime;
  }

  // The game: shows, hides, clicks and pauses at random.
  void Play() {
    if (Chance(1.0 / 600)) banner().SetPause(Chance(0.3));
    if (Chance(1.0 / 900)) gameTop().SetPause(Chance(0.5));
    // A full-screen ad covers the game: nothing is asked while one is open.
    if (Chance(1.0 / 90) && !fullScreenOpen && interstitial().Show([this] { ++interstitialsClosed; })) {
      ++interstitialsShown;
      fullScreenOpen = true;
      FakeAdUnit* shown = Current(interstitial());
      At(Between(2, 6), [this, shown] {
        fullScreenOpen = false;
        shown->Closed();
        shown->Destroyed();
      });
    }
    if (Chance(1.0 / 150) && !fullScreenOpen) {
      const std::string key = "key" + std::to_string(Pick(1, 99));
      const bool ignore = Chance(0.2);
      const int before = rewardAnswers;
      reward().Show(
          [this, key](bool, const std::string& k, const std::string& v) {
            ++rewardAnswers;
            EXPECT_EQ(k, key);
            EXPECT_EQ(v, "v");
          },
          ignore, key, "v");
      if (rewardAnswers == before) {  // shown: it closes later
        const bool earned = Chance(0.7);
        fullScreenOpen = true;
        FakeAdUnit* shown = Current(reward());
        At(Between(5, 10), [this, shown, earned] {
          fullScreenOpen = false;
          shown->Closed(earned);
          shown->Destroyed();
        });
      }
    }
    if (Chance(1.0 / 300) && banner()._isShow()) timer().FinishTimerBanner();  // a click
    if (Chance(1.0 / 600) && gameTop()._isShow()) {
      gameTop().Hide();
      timer().GameTopStoping();
    }
    if (Chance(1.0 / 3000)) {
      timer().OnApplicationPause(true);
      At(Between(1, 8), [this] { timer().OnApplicationPause(false); });
    }
    if (Chance(1.0 / 2000))
      qurator().OnRewardData(std::string(R"({"I":false,"D":)") + std::to_string(Pick(-1, 4)) + R"(,"S":1,"N":0})", {});
  }

  // The unit the scenario's loader holds: the one that just showed.
  FakeAdUnit* Current(const Scenario& s) const {
    for (const auto& u : factory->made)
      if (u.get() == s._loader()._exampleAdUnit()) return u.get();
    return nullptr;
  }

  std::map<const FakeAdUnit*, int> accepted;
  bool fullScreenOpen = false;
  int loads = 0, showings = 0, interstitialsShown = 0, interstitialsClosed = 0, rewardAnswers = 0;
};

TEST_F(CoreSoakTest, TenMinutesOfRandomFillsAndFailuresKeepTheInvariants) {
  h.step = 1.0f / 30.0f;
  ads.facebook = ads.crossPromotion = true;
  ads.bannerStartAwake = true;
  ads.interstitialPeriodShow = 10;
  CreateScenarios();
  CreateTimer();
  factory->onMake = [this](FakeAdUnit& unit) { Drive(unit); };

  std::map<AdType, std::vector<std::int64_t>> requestTimes;
  int requestsThisFrame[5] = {};
  net.onRuleRequest = [&](const FakeNet::RuleRequest& r) {
    if (r.type != AdType::_SELECT) {
      requestTimes[r.type].push_back(localNow);
      ++requestsThisFrame[ToInt(r.type)];
    }
    const std::size_t index = net.ruleRequests.size() - 1;
    const std::string answer = RandomAnswer(r);
    At(Between(0.2, 4), [this, index, answer] { net.Answer(index, answer); });
  };
  // The controller's start-up request.
  net.QuratorInit(Qurator::ReceiveInit(), AdType::_SELECT, "0,1,2,3", true);

  std::map<AdType, std::vector<std::int64_t>> localUses;
  const int frames = static_cast<int>(600 / h.step);
  for (int frame = 0; frame < frames; ++frame) {
    std::fill(std::begin(requestsThisFrame), std::end(requestsThisFrame), 0);
    Frame();
    RunDue();
    Play();

    std::size_t waiting = 0;
    for (AdType type : kTypes) {
      const Scenario& s = *ScenarioOf(type);
      waiting += s._isWaiting() ? 1 : 0;
      EXPECT_LE(requestsThisFrame[ToInt(type)], 1) << EAdUnitType::Name(type) << " at " << gameTime;
      auto& uses = localUses[type];
      if (s._timeLastScenarioGetLocal() >= 0 && (uses.empty() || uses.back() != s._timeLastScenarioGetLocal()))
        uses.push_back(s._timeLastScenarioGetLocal());
    }
    // The timer's routine, and one wait per waiting scenario: never two for one.
    ASSERT_EQ(host->RunningRoutineCount(), 1 + waiting) << "at " << gameTime;
    ASSERT_EQ(h.errors(), 0);
  }

  int ruleRequests = 0, localFallbacks = 0;
  for (AdType type : kTypes) {
    const auto& times = requestTimes[type];
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 55) << EAdUnitType::Name(type);
    const auto& uses = localUses[type];
    for (std::size_t i = 1; i < uses.size(); ++i) EXPECT_GE(uses[i] - uses[i - 1], 21) << EAdUnitType::Name(type);
    ruleRequests += static_cast<int>(times.size());
    localFallbacks += static_cast<int>(uses.size());
  }
  EXPECT_LE(interstitialsClosed, interstitialsShown);
  // The run must have exercised the core, not idled.
  EXPECT_GT(loads, 150);
  EXPECT_GT(showings, 50);
  EXPECT_GT(ruleRequests, 8);
  EXPECT_GT(localFallbacks, 1);
  std::cout << "soak: " << loads << " loads, " << showings << " showings, " << ruleRequests
            << " rule requests by the scenarios (+1 start-up), " << localFallbacks << " local fallbacks, " << interstitialsShown
            << " interstitials, " << rewardAnswers << " refused or finished rewards, " << net.sessionTimes.size()
            << " session reports\n";
}

}  // namespace
