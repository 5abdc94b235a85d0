#pragma once
// What the tests of the whole SDK share: a loopback rule/event/session server, the
// SDK deployed against it, the desktop plugin with the fills a test asks for, and a
// pump that runs frames while real time passes for the network and the plugin's
// thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/CurlHttpClient.h"
#include "engine/testing/Harness.h"
#include "plugin/DesktopPlugin.h"
#include "plugin/FillConfig.h"
#include "sdk/core/Ads.h"
#include "sdk/core/Deployment.h"
#include "support/TestHttpServer.h"

namespace testsupport {

using namespace std::chrono_literals;

inline constexpr const char* kEveryLoadFills = R"({"seed": 1, "default": {"fill": 1, "latency": 0.3}})";

// The paths of the five servers on the test server.
inline constexpr const char* kInitPath = "/q/api/init";
inline constexpr const char* kReservePrefix = "/r";
inline constexpr const char* kSessionPath = "/s/api/session";
inline constexpr const char* kShowPath = "/e/api/ETShow";

// Counts the SDK's start-up callbacks.
struct Listener final : Zelk::Ads::IOnZelkAdsCreate {
  int done = 0;
  void Done() override { ++done; }
};

class AdsSdkRun {
 public:
  explicit AdsSdkRun(engine::Harness& harness, std::string fills = kEveryLoadFills) : h(harness) {
    auto& deployment = h.engine().Module<Zelk::Ads::SDK::Deployment>();
    deployment.config._URL_QURATOR = server.Url("/q");
    deployment.config._URL_QURATOR_RESERVE = server.Url(kReservePrefix);
    deployment.config._URL_SESSION = server.Url("/s");
    deployment.config._URL_EVENT = server.Url("/e");
    deployment.config._URL_CRASH_REPORT = server.Url("/c");
    deployment.config.m_zelkAdsAccountId = "acc-7";
    deployment.config.m_zelkAdsToken = "tok-9";
    deployment.config.m_requestTimeout = std::chrono::seconds(10);
    deployment.http = std::make_shared<engine::CurlHttpClient>(engine::HttpClientOptions{.timeout = std::chrono::seconds(10)});
    // The event, session and crash-report servers take everything (a refused event
    // would hold up the queue behind it); the rule server answers as a test says.
    for (const char* path : {"/e/api/install", "/e/api/ETAdLoaded", "/e/api/ETLoadFailed", "/e/api/ETShow", "/e/api/ETShowError",
                             "/e/api/ETClick", "/s/api/session", "/c/report"})
      server.On(path, Reply::Text(""));
    dataDirectory =
        std::filesystem::temp_directory_path() / ("carfix-ads-" + std::to_string(::getpid()) + "-" + std::to_string(++Runs()));
    std::filesystem::create_directories(dataDirectory);
    ::plugin::Register(h.engine(), {.dataDirectory = dataDirectory, .fills = ::plugin::FillConfig::Parse(fills, "test fills")});
  }
  ~AdsSdkRun() {
    Zelk::Ads::SDK::ZelkAds::Destroy();
    std::error_code ec;
    std::filesystem::remove_all(dataDirectory, ec);
  }

  // Frames (with real time passing) until `done`; false when it never came.
  bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      h.Frame();
      std::this_thread::sleep_for(300us);
    }
    return true;
  }
  // Frames for `seconds` of game time, with real time passing for the network.
  void Play(float seconds) {
    const int frames = static_cast<int>(seconds / h.step + 0.5f);
    for (int i = 0; i < frames; ++i) {
      h.Frame();
      std::this_thread::sleep_for(300us);
    }
  }

  std::vector<RecordedRequest> To(std::string_view path) const {
    std::vector<RecordedRequest> out;
    for (RecordedRequest& r : server.Requests())
      if (r.path == path) out.push_back(std::move(r));
    return out;
  }
  bool Arrived(std::string_view path) const { return !To(path).empty(); }
  // The showing events of one ad type.
  std::vector<RecordedRequest> Shows(int adType) const {
    std::vector<RecordedRequest> out;
    for (RecordedRequest& r : To(kShowPath))
      if (r.Field("AdTypeId") == std::to_string(adType)) out.push_back(std::move(r));
    return out;
  }
  // Where the first request to `path` came in the order of arrival; -1 when none.
  int IndexOf(std::string_view path) const {
    const auto all = server.Requests();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].path == path) return static_cast<int>(i);
    return -1;
  }

  engine::Harness& h;
  TestHttpServer server;
  std::filesystem::path dataDirectory;

 private:
  static int& Runs() {
    static int runs = 0;
    return runs;
  }
};

}  // namespace testsupport
