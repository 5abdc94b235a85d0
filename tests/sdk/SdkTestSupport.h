#pragma once
// Shared pieces of the SDK tests: a configuration the test sets field by field, and
// a fixture with an engine on the null backend, the SDK's host object, a store in
// memory, the device information and a request builder talking to a real HTTP
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/testing/Harness.h"
#include "sdk/core/DevInfo.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/NetRequest.h"
#include "support/FakeAdsGet.h"
#include "support/TestHttpServer.h"

namespace testsupport::sdk {

using namespace Zelk::Ads::SDK;
using namespace Zelk::Ads::SDK::Net;
using namespace std::chrono_literals;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::TestHttpServer;

using TestAdsGet = testsupport::FakeAdsGet;

// Adds nothing to Component; the request builder just needs a component that lives on an engine
// object.
class Host final : public engine::Component {};

// Goes both into NetInfo and into the auth token, so the two agree on the account.
inline constexpr const char* kAccount = "acc-7";
inline constexpr const char* kToken = "tok-9";

class NetFixture : public testing::Test {
 public:
  NetFixture() {
    // AdMob alone, the game top not in use.
    ads.gameOffers = false;
    ads.gameTopIsUse = false;
    auto& facts = h.backend().device.facts;
    facts.systemLanguage = engine::SystemLanguage::German;
    facts.deviceName = "TestMake";
    facts.deviceModel = "TestModel";
    h.backend().screen = {1280, 720};
    engine::GameObject& object = h.engine().CreateObject("ZelkAds");
    h.engine().DontDestroyOnLoad(object);
    host = &object.AddComponent<Host>();
    NetInfo::_ZELK_ADS_ACCOUNT_ID = kAccount;
    local = std::make_unique<dbLocal>(prefs);
    config._URL_QURATOR = server.Url("/q");
    config._URL_QURATOR_RESERVE = server.Url("/r");
    config._URL_SESSION = server.Url("/s");
    config._URL_EVENT = server.Url("/e");
    config._URL_CRASH_REPORT = server.Url("/c");
  }

  ~NetFixture() override {
    // The request builder goes first, while the objects it was built from are alive. The statics
    // are cleared after it, or they would carry over into the next test of the same process.
    net.reset();
    NetBase::_AUTH_TOKEN.clear();
    NetInfo::_ZELK_ADS_ACCOUNT_ID.clear();
  }

  // Builds the device information (for the store) and the request builder.
  void Start(EStoreType store = EStoreType::_GOOGLE_PLAY) {
    // Keeps the configuration and DevInfo on the same store. It overwrites a storeType set
    // beforehand, so pass the store as the argument.
    ads.storeType = store;
    devInfo = std::make_unique<DevInfo>(h.backend(), *local, "com.test.app", store);
    devInfo->OnCreate(2, "gaid-1", "13", "42");
    // A client the test has put in place is kept, and the timeout field then has no effect. The
    // field is read here alone, so change it before Start().
    if (!http) http = std::make_shared<engine::CurlHttpClient>(engine::HttpClientOptions{.timeout = timeout});
    net = std::make_unique<NetRequest>(*host, NetBase::MakeAuthToken(kAccount, kToken),
                                       NetServices{.adsGet = ads,
                                                   .devInfo = *devInfo,
                                                   .local = *local,
                                                   .config = config,
                                                   .http = http,
                                                   .rateQuestionId = rateQuestionId});
  }

  // Runs frames (letting real time pass for the network) until `done`; false when
  // it never came.
  bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame. With 200 microseconds of sleep per turn, the default 10 seconds allow about
    // 50,000 frames at most.
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      h.Frame();
      std::this_thread::sleep_for(200us);
    }
    return true;
  }
  // Frames for a span of real time, whatever happens.
  void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      h.Frame();
      std::this_thread::sleep_for(200us);
    }
  }
  // Until every transfer has ended and its routine has finished.
  bool PumpUntilIdle() {
    // No pending transfer does not yet mean the routine has handled its reply. The extra 30 ms of
    // frames let it do so, and the second check catches a follow-up transfer it may have started.
    if (!Pump([&] { return http->PendingCount() == 0; })) return false;
    PumpFor(30ms);
    return http->PendingCount() == 0;
  }
  bool WaitForRequests(std::size_t n) {
    // True as soon as the count reaches n, so extra requests do not fail it. It says nothing about
    // the replies having been handled.
    return Pump([&] { return server.RequestCount() >= n; });
  }

  // Members are destroyed in reverse order: net and the client go before the store and the engine,
  // and the server goes last. Keep this order when adding fields.
  TestHttpServer server;
  engine::Harness h;
  engine::MemoryPrefs prefs;
  std::unique_ptr<dbLocal> local;
  std::unique_ptr<DevInfo> devInfo;
  TestAdsGet ads;
  BuildConfig config;
  std::chrono::milliseconds timeout = 10s;
  std::function<int()> rateQuestionId;
  std::shared_ptr<engine::CurlHttpClient> http;
  // Owned by the engine object created in the constructor, not by the fixture.
  Host* host = nullptr;
  std::unique_ptr<NetRequest> net;
};

// A reply callback that records what it got.
struct Received {
  int calls = 0;
  std::string text;
  std::any extra;
  DL_OnReceive Callback() {
    // Captures this object, so it must outlive the request. A later reply replaces text and extra,
    // while calls shows how many there were.
    return [this](const std::string& t, const std::any& e) {
      ++calls;
      text = t;
      extra = e;
    };
  }
  std::optional<EAdUnitType::E> AdType() const {
    // The pointer form of any_cast gives null for an empty value or another type, where the
    // reference form would throw.
    if (auto* t = std::any_cast<EAdUnitType::E>(&extra)) return *t;
    return std::nullopt;
  }
};

}  // namespace testsupport::sdk
