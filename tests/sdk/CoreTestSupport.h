#pragma once
// Shared pieces of the decision-core tests: a configuration the test sets field by
// field, a request sender that records what the core asks of the servers (and lets
// the test answer the rule requests), ad units that record what the scenarios ask
// of them and answer the way the plugin's units do, and a fixture with the SDK's
// host object, a store in memory, clocks the test moves, and the core's singletons.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/testing/Harness.h"
#include "sdk/core/ScenarioBanner.h"
#include "sdk/core/ScenarioGameTop.h"
#include "sdk/core/ScenarioInterstitial.h"
#include "sdk/core/ScenarioReward.h"
#include "sdk/core/ThreadTimer.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/INetRequest.h"
#include "sdk/net/Qurator.h"
#include "support/FakeAdsGet.h"
#include "support/LogCapture.h"

namespace testsupport::core {

using namespace Zelk::Ads::SDK;
using namespace Zelk::Ads::SDK::Qurators;
using Net::DL_OnReceive;
using Net::INetRequest;

using Network = EAdNetworkType::E;
using AdType = EAdUnitType::E;

// The SDK's configuration, settable per case.
using CoreAdsGet = testsupport::FakeAdsGet;

// Records every request; the rule requests keep their callbacks for the test to answer.
class FakeNet final : public INetRequest {
 public:
  struct RuleRequest {
    bool init;  // QuratorInit, else QuratorScenarioGet
    AdType type;
    std::string typeList;
    bool reset;
    // Kept with the record after an answer, so requests can be answered late, out of order or more
    // than once.
    DL_OnReceive onReceive;
  };
  struct Report {
    bool error;  // CrashError, else CrashWarn
    std::string className, methodName, code, message;
  };
  struct ShowError {
    Network network;
    int price;
    std::string adId;
    AdType type;
    std::string message;
  };

  std::vector<RuleRequest> ruleRequests;
  std::vector<int> sessionTimes;
  std::vector<Report> reports;
  std::vector<ShowError> showErrors;
  // Runs inside the core's own call, after the request was recorded, so its index is
  // ruleRequests.size() - 1. The reference points into the vector and may go stale with the next
  // request; for a later answer, keep the index.
  std::function<void(const RuleRequest&)> onRuleRequest;

  // Answers a rule request as the transport would: the text and the ad type it was made for.
  void Answer(std::size_t index, const std::string& json) const {
    // at() throws for an index that was never recorded, which shows a wrong index in a test at
    // once.
    const RuleRequest& r = ruleRequests.at(index);
    // The type travels in a std::any, which gives it back only to a cast to exactly AdType, not to
    // int.
    if (r.onReceive) r.onReceive(json, std::any(r.type));
  }

  void OnInstallRefferer(const std::string&) override {}
  void QuratorInit(DL_OnReceive _onReceive, AdType _type, const std::string& _list, bool _reset) override {
    ruleRequests.push_back({true, _type, _list, _reset, std::move(_onReceive)});
    if (onRuleRequest) onRuleRequest(ruleRequests.back());
  }
  void QuratorScenarioGet(DL_OnReceive _onReceive, AdType _type, bool _reset) override {
    ruleRequests.push_back({false, _type, "", _reset, std::move(_onReceive)});
    if (onRuleRequest) onRuleRequest(ruleRequests.back());
  }
  void SendSessionTime(int _sessionTime) override { sessionTimes.push_back(_sessionTime); }
  void SendEventLoaded(Network, AdType, int, const std::string&) override {}
  void SendEventLoadFailed(Network, AdType, int, const std::string&, int) override {}
  void SendEventShowing(Network, AdType, int, int, const std::string&) override {}
  void SendEventShowingError(Network _network, int _price, const std::string& _adId, AdType _type,
                             const std::string& _message) override {
    showErrors.push_back({_network, _price, _adId, _type, _message});
  }
  void SendEventClick(Network, AdType, int, int, const std::string&) override {}
  // The callbacks passed here and to SendRateAppResult are dropped, so the core never hears an
  // answer to these two.
  void SendEventRewarded(DL_OnReceive, Network, int, int, const std::string&, bool) override {}
  void SendRateAppResult(DL_OnReceive, int) override {}
  void CrashError(const std::string& c, const std::string& m, const std::string& code, const std::string& msg) override {
    reports.push_back({true, c, m, code, msg});
  }
  void CrashWarn(const std::string& c, const std::string& m, const std::string& code, const std::string& msg) override {
    reports.push_back({false, c, m, code, msg});
  }
  void SendCrashReport(const std::string&, const std::string&) override {}
};

// Gives null for a type that has no scenario of its own, such as _SELECT; callers that dereference
// the result have to pass one of the four types.
inline Scenario* ScenarioOf(AdType type) {
  switch (type) {
    case AdType::_BANNER:
      return ScenarioBanner::_get();
    case AdType::_INTERSTITIAL:
      return ScenarioInterstitial::_get();
    case AdType::_REWARD:
      return ScenarioReward::_get();
    case AdType::_GAME_TOP:
      return ScenarioGameTop::_get();
    default:
      return nullptr;
  }
}

// An ad unit that records the calls it gets; its answers (Loaded, Failed, ...) do to
// the loader, the scenario and the timer what the plugin's units do.
class FakeAdUnit final : public IExampleAdUnit {
 public:
  struct LoadCall {
    bool showOnLoad;
    int price;
    int ruleId;
    std::string json;
  };

  FakeAdUnit(AdType _kind, Network _network, std::optional<AdUnitIds> _ids, IOnAdUnitLoader& _loader)
      : kind(_kind), network(_network), ids(std::move(_ids)), loader(_loader) {}

  const AdType kind;
  const Network network;
  const std::optional<AdUnitIds> ids;
  // Belongs to the scenario's side, while the factory keeps the unit itself alive. A unit must
  // therefore not be made to answer once its scenario has been released.
  IOnAdUnitLoader& loader;
  // Load sets _LOADING, Loaded() sets _READY, and Failed() sets _FAILED except for a game-top
  // unit. Show() leaves _READY in place; Closed() resets a full-screen unit to _NONE, and
  // Destroy() an on-screen one.
  EAdUnitLoadStatus status = EAdUnitLoadStatus::_NONE;
  std::vector<LoadCall> loads;
  std::vector<int> showTimes;  // of the shows that happened
  // showAttempts also counts refused shows, so three attempts with one entry in showTimes mean
  // that two were refused.
  int showAttempts = 0, hides = 0, destroys = 0;
  std::vector<EGravity> gravities;
  bool periodStarted = false;  // the last show started a banner or game-top period
  // By the time onLoad runs, status is already _LOADING. This keeps the value from before, so the
  // hook can tell a load on an idle unit from one on a unit that is loading or ready.
  EAdUnitLoadStatus statusBeforeLoad = EAdUnitLoadStatus::_NONE;
  // Called inside every Load after it was recorded, and after every show that happened.
  std::function<void(FakeAdUnit&)> onLoad;
  std::function<void(FakeAdUnit&)> onShow;

  void SetGravity(EGravity _gravity) override { gravities.push_back(_gravity); }
  void Load(bool _isLoadedAndShowing, int _price, int _ruleId, const std::string& _json) override {
    statusBeforeLoad = status;
    status = EAdUnitLoadStatus::_LOADING;
    loads.push_back({_isLoadedAndShowing, _price, _ruleId, _json});
    if (onLoad) onLoad(*this);
  }
  bool IsReady() override { return status == EAdUnitLoadStatus::_READY; }
  bool Show(int _showTime) override {
    ++showAttempts;
    // A refused show leaves the timer and the hook alone, and counts only as an attempt.
    if (status != EAdUnitLoadStatus::_READY) return false;
    showTimes.push_back(_showTime);
    // A test need not create a timer. Without one periodStarted stays false, and Showing() then
    // reports nothing for a banner.
    if (ThreadTimer* timer = ThreadTimer::_get()) {
      if (kind == AdType::_BANNER) periodStarted = timer->StartingTimerBanner(_showTime);
      if (kind == AdType::_GAME_TOP) periodStarted = timer->StartingTimerGameTop(_showTime);
    }
    if (onShow) onShow(*this);
    return true;
  }
  void Hide() override { ++hides; }
  void Destroy() override {
    ++destroys;
    // A full-screen unit keeps its status here; Closed() is what resets it.
    if (OnScreenKind()) status = EAdUnitLoadStatus::_NONE;
  }

  // Gives -1 before the first load, which is below the price levels 0 to 2.
  int LastPrice() const { return loads.empty() ? -1 : loads.back().price; }
  Scenario& OwnScenario() const { return *ScenarioOf(kind); }

  // The plugin's answers.
  void Loaded() {
    // Has to be set before the loader and the scenario hear of it, since Show() refuses a unit in
    // any other status.
    status = EAdUnitLoadStatus::_READY;
    loader.SetLoadReady();
    if (!OnScreenKind()) return;
    // The cast holds because only the banner and the game top get past the check above.
    auto& scenario = static_cast<ScenarioOnScreen&>(OwnScenario());
    if (!loads.empty() && loads.back().showOnLoad) {
      scenario.Show();
    } else if (scenario.m_ShowAfterLoading) {
      // Cleared before showing, so that one postponed show is used up by one load. If the load
      // itself asked to be shown, the branch above is taken and the flag stays as it was.
      scenario.m_ShowAfterLoading = false;
      scenario.Show();
    }
  }
  // A game-top failure goes straight to the scenario and leaves the status as it is. For the other
  // kinds the loader is asked first, and if SetLoadFailed() returns true nothing more happens;
  // only on false does the scenario get the failed price and move on to the next load.
  void Failed() {
    if (kind == AdType::_GAME_TOP) {
      OwnScenario().AC_RunLoadNextAdUnit();
      return;
    }
    status = EAdUnitLoadStatus::_FAILED;
    if (loader.SetLoadFailed()) return;
    OwnScenario().OnShowing(LastPrice());
    OwnScenario().AC_RunLoadNextAdUnit();
  }
  // On screen for the first time in this show.
  void Showing() {
    // Game-top units do not report a showing, and a banner does so only if its last show started a
    // new period. Interstitial and reward units report each time this is called.
    if (kind == AdType::_GAME_TOP) return;
    if (kind == AdType::_BANNER && !periodStarted) return;
    // Failed() passes the price of its load to the same method; 99 lies above the levels 0 to 2,
    // so a real showing differs from a failed load.
    OwnScenario().OnShowing(99);
  }
  // First of two steps that end a full-screen ad: it resets the status and, for a reward, hands
  // over whether it was earned. The scenario moves on to another ad only with Destroyed(), which
  // the test calls next.
  void Closed(bool rewarded = false) {
    if (OnScreenKind()) return;
    status = EAdUnitLoadStatus::_NONE;
    if (kind == AdType::_REWARD) ScenarioReward::_get()->OnRewardFinished(rewarded);
  }
  // An interstitial leaves the rest to its scenario's own Destroy(). A reward goes straight on to
  // the next load, while an on-screen unit is first reset by Destroy(), so that the next load
  // finds it in _NONE.
  void Destroyed() {
    if (kind == AdType::_INTERSTITIAL) {
      ScenarioInterstitial::_get()->Destroy();
      return;
    }
    if (OnScreenKind()) Destroy();
    OwnScenario().AC_RunLoadNextAdUnit();
  }

 private:
  bool OnScreenKind() const { return kind == AdType::_BANNER || kind == AdType::_GAME_TOP; }
};

class FakeFactory final : public IAdUnitFactory {
 public:
  // Shares ownership with the loaders, so pointers that a test took from here or from Unit() stay
  // valid for as long as the factory lives, even after a loader has dropped its unit.
  std::vector<std::shared_ptr<FakeAdUnit>> made;
  std::function<void(FakeAdUnit&)> onMake;

  std::shared_ptr<IExampleAdUnit> CreateAdUnit(AdType _kind, Network _network, std::optional<AdUnitIds> _ids,
                                               IOnAdUnitLoader& _loader) override {
    auto unit = std::make_shared<FakeAdUnit>(_kind, _network, std::move(_ids), _loader);
    made.push_back(unit);
    // Runs before the loader gets the unit, so hooks set here already see its first load.
    if (onMake) onMake(*unit);
    return unit;
  }
  // Returns the first match in the order of making, or null if no such unit was made. A later unit
  // of the same kind and network is found only through made.
  FakeAdUnit* Unit(AdType kind, Network network) const {
    for (const auto& u : made)
      if (u->kind == kind && u->network == network) return u.get();
    return nullptr;
  }
};

// Adds no behaviour of its own. The timer and the waiting scenarios run their routines on it, so
// its count of running routines shows whether a wait was started twice.
class Host final : public engine::Component {};

// Engine on the null backend, the SDK's host, a store in memory with its first-run
// defaults, clocks the test sets, a recording request sender and the rule holder.
// Scenarios and timer are made by the test (after it set the configuration, which
// the scenarios read when they are made).
class CoreFixture : public testing::Test {
 public:
  CoreFixture() {
    engine::GameObject& object = h.engine().CreateObject("ZelkAds");
    host = &object.AddComponent<Host>();
    local = std::make_unique<dbLocal>(prefs, [this] { return unixNow; });
    Scenario::SetClocks([this] { return localNow; }, [this] { return unixNow; });
    TRate::Reset();
    Qurator::Create(QuratorServices{.adsGet = ads,
                                    .local = *local,
                                    .addUrlDomins =
                                        [this](const std::string& c, const std::string& i, const std::string& v) {
                                          domains.push_back({c, i, v});
                                        },
                                    .addNetworkInit = [this](Network n) { networksStarted.push_back(n); },
                                    .net = [this] { return &net; }});
  }

  ~CoreFixture() override {
    ThreadTimer::Release();
    ScenarioBanner::Release();
    ScenarioInterstitial::Release();
    ScenarioReward::Release();
    ScenarioGameTop::Release();
    Qurator::Release();
    TRate::Reset();
    Scenario::SetClocks(nullptr, nullptr);
  }

  ScenarioServices Services() {
    return ScenarioServices{.adsGet = ads,
                            .local = *local,
                            .host = *host,
                            .adUnitFactory = factory,
                            .adUnitIds = [](Network n, AdType t) -> std::optional<AdUnitIds> {
                              // Each network, ad type and price gets a text of its own, so an
                              // identifier seen in a test tells where it came from. No combination
                              // is without identifiers.
                              const std::string p = EAdNetworkType::GetString(n) + "-" + EAdUnitType::GetString(t);
                              return AdUnitIds{p + "-low", p + "-medium", p + "-high"};
                            },
                            .net = [this] { return &net; }};
  }
  void CreateScenarios() {
    ScenarioBanner::Create(Services());
    ScenarioInterstitial::Create(Services());
    ScenarioReward::Create(Services());
    ScenarioGameTop::Create(Services());
  }
  void CreateTimer() {
    ThreadTimer::Create(*host, [this] { return &net; });
  }

  // The accessors dereference without a check. The rule holder exists from the fixture's
  // constructor on, the scenarios only after CreateScenarios() and the timer only after
  // CreateTimer().
  Qurator& qurator() { return *Qurator::_get(); }
  ScenarioBanner& banner() { return *ScenarioBanner::_get(); }
  ScenarioInterstitial& interstitial() { return *ScenarioInterstitial::_get(); }
  ScenarioReward& reward() { return *ScenarioReward::_get(); }
  ScenarioGameTop& gameTop() { return *ScenarioGameTop::_get(); }
  ThreadTimer& timer() { return *ThreadTimer::_get(); }
  FakeAdUnit* Unit(AdType kind, Network network = Network::_ADMOB) const { return factory->Unit(kind, network); }

  // Runs frames of `h.step` seconds for that long of game time, moving the local
  // clock with it.
  void Play(double seconds) {
    // The added half rounds to the nearest frame. With a step of 1.0f / 30, 0.1 seconds comes to
    // just under 3 frames and would be cut to 2 without it.
    const int frames = static_cast<int>(seconds / h.step + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Frame() {
    gameTime += h.step;
    // Set before the engine's frame, so the core sees the new time within it. It is worked out
    // from the total, so parts of a second are not lost: 2.9 seconds of play give localStart + 2.
    // A value written to localNow by a test lasts only until the next frame; unixNow does not move
    // by itself.
    localNow = localStart + static_cast<std::int64_t>(gameTime);
    h.Frame();
  }

  // The SDK's chatter stays out of the test output (and is there to look at).
  testsupport::LogCapture log;
  engine::Harness h;
  Host* host = nullptr;
  engine::MemoryPrefs prefs;
  // Has to stay above localNow, which is initialised from it.
  std::int64_t localStart = 63'900'000'000;
  std::int64_t localNow = localStart;
  std::int32_t unixNow = 1'800'000'000;
  double gameTime = 0;
  std::unique_ptr<dbLocal> local;
  CoreAdsGet ads;
  FakeNet net;
  std::shared_ptr<FakeFactory> factory = std::make_shared<FakeFactory>();
  struct Domains {
    std::string click, image, video;
  };
  std::vector<Domains> domains;
  std::vector<Network> networksStarted;
};

}  // namespace testsupport::core
