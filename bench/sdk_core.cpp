// What the SDK's decision core costs:
// - one frame (Engine::Tick on the null backend) with the session timer's routine
//   on the SDK's host and the four scenarios holding full queues (50 rules each),
//   a banner and a game-top on screen; against the same frame without the SDK;
// - the busiest frame the core has: the timer counts a second in it, the banner's
//   and the game-top's one-second periods both end, each scenario walks its queue
//   to the next load, the unit answers at once and shows again, and the game asks
//   for an interstitial and a rewarded ad;
// - reading and applying a large start-up document (50 rules per ad type, 20
//   cross-promotion creatives) through the rule holder, down to the scenarios'
//   first loads; against reading the same text into nlohmann::json alone.
// The units and the request sender are stand-ins that do nothing, so only the
// core's own work is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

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

namespace {

using namespace Zelk::Ads::SDK;
using namespace Zelk::Ads::SDK::Qurators;
using Network = EAdNetworkType::E;
using AdType = EAdUnitType::E;

constexpr int kRulesPerType = 50;
constexpr int kCreatives = 20;
constexpr int kFrames = 30000;

// Every network and ad type on, the banner and game top shown as soon as loaded.
testsupport::FakeAdsGet AllOn() {
  testsupport::FakeAdsGet ads;
  ads.AllNetworks(true);
  ads.bannerStartAwake = ads.gameTopStartAwake = true;
  return ads;
}

class QuietNet final : public Net::INetRequest {
 public:
  void OnInstallRefferer(const std::string&) override {}
  void QuratorInit(Net::DL_OnReceive, AdType, const std::string&, bool) override {}
  void QuratorScenarioGet(Net::DL_OnReceive, AdType, bool) override {}
  void SendSessionTime(int) override {}
  void SendEventLoaded(Network, AdType, int, const std::string&) override {}
  void SendEventLoadFailed(Network, AdType, int, const std::string&, int) override {}
  void SendEventShowing(Network, AdType, int, int, const std::string&) override {}
  void SendEventShowingError(Network, int, const std::string&, AdType, const std::string&) override {}
  void SendEventClick(Network, AdType, int, int, const std::string&) override {}
  void SendEventRewarded(Net::DL_OnReceive, Network, int, int, const std::string&, bool) override {}
  void SendRateAppResult(Net::DL_OnReceive, int) override {}
  void CrashError(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void CrashWarn(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void SendCrashReport(const std::string&, const std::string&) override {}
};

// A unit that loads at once; banner and game-top units show at once when asked to
// on load, starting their timer periods as the plugin's units do.
class InstantUnit final : public IExampleAdUnit {
 public:
  InstantUnit(AdType kind, IOnAdUnitLoader& loader) : kind_(kind), loader_(loader) {}
  void SetGravity(EGravity) override {}
  void Load(bool showOnLoad, int, int, const std::string&) override {
    ready_ = true;
    loader_.SetLoadReady();
    if (!showOnLoad) return;
    if (kind_ == AdType::_BANNER) ScenarioBanner::_get()->Show();
    if (kind_ == AdType::_GAME_TOP) ScenarioGameTop::_get()->Show();
  }
  bool IsReady() override { return ready_; }
  bool Show(int showTime) override {
    if (!ready_) return false;
    if (kind_ == AdType::_BANNER) ThreadTimer::_get()->StartingTimerBanner(showTime);
    if (kind_ == AdType::_GAME_TOP) ThreadTimer::_get()->StartingTimerGameTop(showTime);
    return true;
  }
  void Hide() override {}
  void Destroy() override { ready_ = false; }

 private:
  AdType kind_;
  IOnAdUnitLoader& loader_;
  bool ready_ = false;
};

class InstantFactory final : public IAdUnitFactory {
 public:
  std::shared_ptr<IExampleAdUnit> CreateAdUnit(AdType kind, Network, std::optional<AdUnitIds>, IOnAdUnitLoader& loader) override {
    return std::make_shared<InstantUnit>(kind, loader);
  }
};

class Host final : public engine::Component {};

// A start-up document with `kRulesPerType` rules for each ad type; the banner's
// first rule is a cross promotion with `kCreatives` creatives. Show times of one
// second make every period end at the next counted second.
std::string LargeInitDocument() {
  std::ostringstream d;
  d << R"({"E":"","G":{"P":"img.example.com","RD":"click.example.com","V":"video.example.com",)"
    << R"("SessionPeriod":60,"TopShowTime":1},"R":{"I":false,"D":10,"S":0,"N":0},"A":{"N":0,"Q":3,"R":4},"Q":[)";
  for (int type = 0; type < 4; ++type) {
    d << (type ? "," : "") << R"({"A":)" << type << R"(,"R":[)";
    for (int i = 0; i < kRulesPerType; ++i) {
      d << (i ? "," : "");
      if (type == 3) {
        d << R"({"U":)" << i << R"(,"A":9,"L":-1,"P":)" << i % 5 << R"(,"T":"Game )" << i << R"(","I":"/img/)" << i
          << R"(.png","R":)" << i % 6 << R"(,"C":"/go/)" << i << R"("})";
      } else if (type == 0 && i == 0) {
        d << R"({"U":1,"A":0,"L":-1,"S":1,"P":2,"B":[)";
        for (int b = 0; b < kCreatives; ++b)
          d << (b ? "," : "") << R"({"Y":"y)" << b << R"(","C":"c","S":"s","I":"i","V":"v","T":"t","D":"d"})";
        d << "]}";
      } else {
        // Unlimited rules in front keep the queues full however long the run.
        d << R"({"U":)" << 100 * type + i << R"(,"A":)" << 3 + i % 5 << R"(,"L":)" << (i < 10 ? -1 : 1 + i % 3)
          << R"(,"V":0,"S":1,"P":)" << 2 - i % 3 << "}";
      }
    }
    d << "]}";
  }
  d << "]}";
  return d.str();
}

struct Core {
  engine::Harness h;
  engine::MemoryPrefs prefs;
  dbLocal local{prefs};
  testsupport::FakeAdsGet ads = AllOn();
  QuietNet net;
  Host* host = nullptr;
  std::string document = LargeInitDocument();

  Core() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    engine::GameObject& object = h.engine().CreateObject("ZelkAds");
    host = &object.AddComponent<Host>();
    Qurator::Create(QuratorServices{.adsGet = ads, .local = local, .net = [this] { return &net; }});
    const ScenarioServices services{
        .adsGet = ads, .local = local, .host = *host, .adUnitFactory = std::make_shared<InstantFactory>(), .net = [this] {
          return &net;
        }};
    ScenarioBanner::Create(services);
    ScenarioInterstitial::Create(services);
    ScenarioReward::Create(services);
    ScenarioGameTop::Create(services);
    ThreadTimer::Create(*host, [this] { return &net; });
    Qurator::_get()->OnInit(AdType::_SELECT, document);
    ScenarioBanner::_get()->SetPause(false);
    ScenarioGameTop::_get()->SetPause(false);
  }
  ~Core() {
    ThreadTimer::Release();
    ScenarioBanner::Release();
    ScenarioInterstitial::Release();
    ScenarioReward::Release();
    ScenarioGameTop::Release();
    Qurator::Release();
    engine::Log::SetSink(nullptr);
  }
  std::size_t Queued() const {
    std::size_t n = 0;
    for (const Scenario* s :
         {static_cast<const Scenario*>(ScenarioBanner::_get()), static_cast<const Scenario*>(ScenarioInterstitial::_get()),
          static_cast<const Scenario*>(ScenarioReward::_get()), static_cast<const Scenario*>(ScenarioGameTop::_get())})
      n += s->_listRules() ? s->_listRules()->size() : 0;
    return n;
  }
};

void BM_FrameWithoutSdk(benchmark::State& state) {
  engine::Harness h;
  h.engine().CreateObject("ZelkAds").AddComponent<Host>();
  for (auto _ : state) h.engine().Tick(h.step);
}
BENCHMARK(BM_FrameWithoutSdk)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_FrameCoreFullQueues(benchmark::State& state) {
  Core core;
  for (auto _ : state) core.h.engine().Tick(core.h.step);
  state.counters["rules"] = static_cast<double>(core.Queued());
  state.counters["seconds"] = ThreadTimer::_get()->_activeTimeSecond();
}
BENCHMARK(BM_FrameCoreFullQueues)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_BusiestCoreFrame(benchmark::State& state) {
  Core core;
  ThreadTimer& timer = *ThreadTimer::_get();
  for (auto _ : state) {
    timer.Tick(1.01f);
    ScenarioInterstitial::_get()->Show(nullptr);
    ScenarioReward::_get()->Show(nullptr, true, "key", "value");
  }
  state.counters["rules"] = static_cast<double>(core.Queued());
  state.counters["banner_shown"] = ScenarioBanner::_get()->_isShow() ? 1 : 0;
}
BENCHMARK(BM_BusiestCoreFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void BM_ReadInitDocumentJsonOnly(benchmark::State& state) {
  const std::string document = LargeInitDocument();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(document));
  state.counters["bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_ReadInitDocumentJsonOnly)->Unit(benchmark::kMicrosecond);

void BM_ParseAndApplyInitDocument(benchmark::State& state) {
  Core core;
  for (auto _ : state) Qurator::_get()->OnInit(AdType::_SELECT, core.document);
  state.counters["bytes"] = static_cast<double>(core.document.size());
  state.counters["rules"] = static_cast<double>(core.Queued());
}
BENCHMARK(BM_ParseAndApplyInitDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
