#pragma once
// Devices that send exactly the SDK's requests (the same paths, form fields in the same
// order, an empty Accept-Encoding for events, gzip for rule requests), for the load
// program and the benchmarks. Every loop is bounded in count and time.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server::load {

struct Target {
  std::string host = "127.0.0.1";
  int port = 8780;
  std::string account = "zelk", token;
  std::string bundle = "com.zelk.carfix";
};

// The n-th request of a device: the ad events in the mix an SDK sends (loads, a failure,
// showings, a click) and now and then a session report.
inline std::pair<std::string, httplib::MultipartFormDataItems> EventRequest(const std::string& bundle, const std::string& device,
                                                                            std::uint64_t n) {
  static const char* const kPaths[] = {"/event/api/ETAdLoaded",   "/event/api/ETShow",   "/event/api/ETAdLoaded",
                                       "/event/api/ETLoadFailed", "/event/api/ETShow",   "/event/api/ETClick",
                                       "/event/api/ETAdLoaded",   "/session/api/session"};
  const std::string path = kPaths[n % std::size(kPaths)];
  httplib::MultipartFormDataItems f = {
      {"Bundle", bundle, "", ""}, {"GAID", device, "", ""}, {"GaidType", "1", "", ""}, {"OSint", "0", "", ""}};
  auto add = [&f](const char* k, const std::string& v) { f.push_back({k, v, "", ""}); };
  if (path == "/session/api/session") {
    add("OSV", "12");
    add("BundleVer", "12");
    add("TimerSec", std::to_string(60 * (n / 8 + 1)));
    add("SDKVerC", "6.0.2");
    return {path, f};
  }
  add("AdNetworkId", std::to_string(3 + n % 3));
  add("AdPriceLevel", std::to_string(n % 3));
  add("ZelkAdId", "fake-live-admob-banner-high");
  add("BundleVer", "12");
  add("AdTypeId", std::to_string(n % 2));
  add("T", std::to_string(1000000 * n));
  add("SDKVerC", "6.0.2");
  if (path == "/event/api/ETLoadFailed") add("ErrorType", "2");
  if (path == "/event/api/ETShow" || path == "/event/api/ETClick") add("RuleId", "101");
  return {path, f};
}

struct Result {
  std::uint64_t ok = 0, failed = 0;
  double seconds = 0;
  std::vector<double> latenciesUs;
  double Percentile(double p) {
    if (latenciesUs.empty()) return 0;
    std::sort(latenciesUs.begin(), latenciesUs.end());
    return latenciesUs[std::min(latenciesUs.size() - 1,
                                static_cast<std::size_t>(p * static_cast<double>(latenciesUs.size() - 1)))];
  }
};

// `devices` threads, each its own device sending `perDevice` requests one after another
// (as the SDK's queue does), each on a fresh connection; `rate` > 0 spaces the requests
// so all devices together send about that many a second. Stops at `maxSeconds` at the latest.
inline Result Run(const Target& t, int devices, std::uint64_t perDevice, double rate = 0, double maxSeconds = 600) {
  Result total;
  std::mutex m;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration<double>(maxSeconds);
  std::vector<std::thread> threads;
  for (int d = 0; d < devices; ++d) {
    threads.emplace_back([&, d] {
      Result mine;
      const std::string device = "load-device-" + std::to_string(d);
      const std::string auth = "?id=" + t.account + "&token=" + t.token;
      const double gap = rate > 0 ? static_cast<double>(devices) / rate : 0;
      for (std::uint64_t n = 0; n < perDevice; ++n) {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline) break;
        if (gap > 0) std::this_thread::sleep_until(start + std::chrono::duration<double>(gap * static_cast<double>(n)));
        auto [path, form] = EventRequest(t.bundle, device, n + static_cast<std::uint64_t>(d));
        httplib::Client c(t.host, t.port);
        c.set_keep_alive(false);
        c.set_read_timeout(30, 0);
        c.set_connection_timeout(30, 0);
        const auto sent = std::chrono::steady_clock::now();
        auto r = c.Post((path + auth).c_str(), {{"Accept-Encoding", ""}}, form);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count();
        if (r && r->status == 200) {
          ++mine.ok;
          mine.latenciesUs.push_back(us);
        } else {
          ++mine.failed;
        }
      }
      std::lock_guard lock(m);
      total.ok += mine.ok;
      total.failed += mine.failed;
      total.latenciesUs.insert(total.latenciesUs.end(), mine.latenciesUs.begin(), mine.latenciesUs.end());
    });
  }
  for (auto& th : threads) th.join();
  total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return total;
}

}  // namespace server::load
