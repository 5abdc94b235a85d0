// What the SDK's transport costs the frame loop and the wire, against a cpp-httplib
// server of its own on 127.0.0.1:
// - one frame (Engine::Tick on the null backend, the send and poll routines on the
//   SDK's host component) with the event queue full at 233 requests, its head either
//   held by a server that delays its reply or waiting out the retry delay after a
//   refused connection; against a frame with the SDK idle;
// - one frame with 20 rule-set requests in flight to a server that delays its replies;
// - one init request round trip: wall time from QuratorInit to its callback with the
//   frames run back to back (at 60 frames a second add up to one frame for the poll),
//   and the bytes the client sends and receives on the wire, counted by a relay.
// Every wait has a deadline, every run a fixed count; nothing leaves the loopback.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Gzip.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/testing/Harness.h"
#include "sdk/core/DevInfo.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/NetRequest.h"
#include "support/FakeAdsGet.h"

namespace {

using namespace Zelk::Ads::SDK;
using namespace Zelk::Ads::SDK::Net;
using namespace std::chrono_literals;

constexpr const char* kAccount = "bench-account";
constexpr const char* kToken = "bench-token";
// Longer than any run, so a held reply never arrives while frames are timed; the
// server lets it go when it stops.
constexpr auto kHold = 30s;
constexpr auto kSetupLimit = 5s;
constexpr int kQueued = static_cast<int>(NetBase::kQueueBound);
constexpr int kInFlight = 20;
constexpr int kFrames = 30000;  // 500 s of game time at 60 frames a second
constexpr int kRoundTrips = 500;

// A representative init document: settings, reward limits, rating and four queues
// of four rules.
constexpr const char* kInitDocument =
    R"({"E":"","G":{"P":"img.example.com","RD":"click.example.com","V":"video.example.com",)"
    R"("SessionPeriod":60,"TopShowTime":7},"R":{"I":false,"D":10,"S":0,"N":0},"A":{"N":0,"Q":3,"R":4},"Q":[)"
    R"({"A":0,"R":[{"U":11,"A":3,"L":-1,"V":0,"S":50,"P":2},{"U":12,"A":4,"L":2,"V":0,"S":40,"P":1},)"
    R"({"U":13,"A":5,"L":3,"V":0,"S":30,"P":0},{"U":14,"A":7,"L":-1,"V":0,"S":20,"P":0}]},)"
    R"({"A":1,"R":[{"U":21,"A":3,"L":-1,"V":0,"S":3,"P":2},{"U":22,"A":4,"L":2,"V":0,"S":3,"P":1},)"
    R"({"U":23,"A":5,"L":3,"V":0,"S":3,"P":0},{"U":24,"A":7,"L":-1,"V":0,"S":3,"P":0}]},)"
    R"({"A":2,"R":[{"U":31,"A":3,"L":-1,"V":0,"S":30,"P":2},{"U":32,"A":4,"L":2,"V":0,"S":30,"P":1},)"
    R"({"U":33,"A":5,"L":3,"V":0,"S":30,"P":0},{"U":34,"A":8,"L":-1,"V":0,"S":30,"P":0}]},)"
    R"({"A":3,"R":[{"U":41,"A":9,"L":-1,"V":0,"S":15,"P":2},{"U":42,"A":9,"L":2,"V":0,"S":15,"P":1},)"
    R"({"U":43,"A":9,"L":3,"V":0,"S":15,"P":0},{"U":44,"A":9,"L":-1,"V":0,"S":15,"P":0}]}]})";

std::string Gzipped(std::string_view text) {
  const auto bytes = engine::Gzip({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return std::string(bytes.begin(), bytes.end());
}

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  return addr;
}

// A socket bound to 127.0.0.1 and listening on an ephemeral port (or, unless
// `listens`, only holding the port, so connecting to it is refused).
int BoundSocket(bool listens, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (listens && ::listen(fd, 16) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("bench: cannot bind 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

std::string UrlOf(int port, std::string_view path = "") { return "http://127.0.0.1:" + std::to_string(port) + std::string(path); }

// Answers every GET and POST with `body`, after `delay` (cut short when it stops).
// One request per connection, and a worker for every request the benchmarks keep
// waiting at once.
class LoopbackServer {
 public:
  LoopbackServer(std::string body, std::chrono::milliseconds delay) : body_(std::move(body)), delay_(delay) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(kInFlight + 12); };
    server_.set_keep_alive_max_count(1);
    server_.set_socket_options([this](int sock) {
      httplib::default_socket_options(sock);
      listenSocket_ = sock;
    });
    auto answer = [this](const httplib::Request&, httplib::Response& res) {
      ++arrived_;
      if (delay_.count() > 0) {
        std::unique_lock lock(mutex_);
        stopped_.wait_for(lock, delay_, [&] { return stopping_; });
      }
      // Not a text type, so the server never compresses the body on its own.
      res.set_content(body_, "application/octet-stream");
    };
    server_.Get(".*", answer);
    server_.Post(".*", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("bench: cannot bind 127.0.0.1");
    // The library's backlog of 5 would drop some of 20 connects arriving at once.
    ::listen(listenSocket_, 128);
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      ended_ = true;
    });
    // stop() does nothing until the accept loop runs.
    while (!server_.is_running() && !ended_) std::this_thread::yield();
    if (ended_) {
      thread_.join();
      throw std::runtime_error("bench: cannot listen on 127.0.0.1");
    }
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  // Requests whose handler has begun (their reply may still be held).
  int Arrived() const { return arrived_; }

 private:
  httplib::Server server_;
  std::string body_;
  std::chrono::milliseconds delay_;
  std::thread thread_;
  std::atomic<bool> ended_{false};
  std::atomic<int> listenSocket_{-1};
  std::atomic<int> arrived_{0};
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};

// Forwards connections, one at a time, from a port of its own to `upstreamPort`,
// counting the bytes each way: exactly what the client puts on the wire and reads.
class CountingRelay {
 public:
  explicit CountingRelay(int upstreamPort) : upstream_(upstreamPort), listener_(BoundSocket(true, port_)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~CountingRelay() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  CountingRelay(const CountingRelay&) = delete;
  CountingRelay& operator=(const CountingRelay&) = delete;

  int Port() const { return port_; }
  std::uint64_t Sent() const { return sent_; }
  std::uint64_t Received() const { return received_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in addr = Loopback(upstream_);
      if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) Pump(client, server);
      if (server >= 0) ::close(server);
      ::close(client);
    }
  }
  // Until either side closes: the server closes after its one reply.
  void Pump(int client, int server) {
    char buffer[16384];
    while (!stop_) {
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(p, 2, 20) < 0) return;
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        // Counted before it is passed on, so the count is complete when the client
        // has the whole reply.
        (i == 0 ? sent_ : received_) += static_cast<std::uint64_t>(n);
        for (ssize_t off = 0; off < n;) {
          const ssize_t w = ::send(p[1 - i].fd, buffer + off, static_cast<std::size_t>(n - off), MSG_NOSIGNAL);
          if (w <= 0) return;
          off += w;
        }
      }
    }
  }

  int upstream_;
  int port_ = 0;
  int listener_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> sent_{0};
  std::atomic<std::uint64_t> received_{0};
  std::thread thread_;
};

// A port on 127.0.0.1 that is held but not listened on, so connects are refused.
class RefusingPort {
 public:
  RefusingPort() : fd_(BoundSocket(false, port_)) {}
  ~RefusingPort() { ::close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int port_ = 0;
  int fd_;
};

// AdMob alone; a teen app (the device fields as most apps send them).
testsupport::FakeAdsGet BenchAdsGet() {
  testsupport::FakeAdsGet ads;
  ads.contentRating = Zelk::Ads::SDK::EContentRating::_TEEN;
  ads.gameOffers = ads.gameTopIsUse = false;
  return ads;
}

class Host final : public engine::Component {};

BuildConfig ConfigFor(int port) {
  BuildConfig config;
  config._URL_QURATOR = UrlOf(port, "/q");
  config._URL_QURATOR_RESERVE = UrlOf(port, "/r");
  config._URL_SESSION = UrlOf(port, "/s");
  config._URL_EVENT = UrlOf(port, "/e");
  config._URL_CRASH_REPORT = UrlOf(port, "/c");
  return config;
}

// The engine on the null backend with the SDK's host object, and the request
// builder over the real HTTP client.
struct Sdk {
  explicit Sdk(BuildConfig config) {
    // A refused head is logged at every retry; that is not what is measured.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::GameObject& object = h.engine().CreateObject("ZelkAds");
    h.engine().DontDestroyOnLoad(object);
    host = &object.AddComponent<Host>();
    NetInfo::_ZELK_ADS_ACCOUNT_ID = kAccount;
    devInfo.OnCreate(2, "gaid-bench", "13", "42");
    net = std::make_unique<NetRequest>(
        *host, NetBase::MakeAuthToken(kAccount, kToken),
        NetServices{.adsGet = ads, .devInfo = devInfo, .local = local, .config = std::move(config), .http = http});
  }
  ~Sdk() {
    net.reset();
    NetBase::_AUTH_TOKEN.clear();
    NetInfo::_ZELK_ADS_ACCOUNT_ID.clear();
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // One engine frame of a 60th of a second.
  void Frame() {
    h.backend().now += h.step;
    h.engine().Tick(h.step);
  }
  // Frames until `done`, letting the server threads run in between; false when it
  // never came.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + kSetupLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      Frame();
      std::this_thread::sleep_for(100us);
    }
    return true;
  }

  engine::Harness h;
  engine::MemoryPrefs prefs;
  dbLocal local{prefs};
  DevInfo devInfo{h.backend(), local, "com.bench.app", EStoreType::_GOOGLE_PLAY};
  testsupport::FakeAdsGet ads = BenchAdsGet();
  std::shared_ptr<engine::CurlHttpClient> http =
      std::make_shared<engine::CurlHttpClient>(engine::HttpClientOptions{.timeout = 60s});
  Host* host = nullptr;
  std::unique_ptr<NetRequest> net;
};

// The reference: a frame with the SDK built and nothing to send.
void BM_FrameSdkIdle(benchmark::State& state) {
  LoopbackServer server("ok", 0ms);
  Sdk sdk(ConfigFor(server.Port()));
  for (auto _ : state) sdk.Frame();
}
BENCHMARK(BM_FrameSdkIdle)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

enum class Head { InFlight, WaitingForRetry };

void BM_FrameQueue233(benchmark::State& state, Head head) {
  LoopbackServer server("ok", kHold);
  RefusingPort refusing;
  BuildConfig config = ConfigFor(server.Port());
  if (head == Head::WaitingForRetry) config._URL_EVENT = UrlOf(refusing.Port(), "/e");
  Sdk sdk(std::move(config));
  for (int n = 0; n < kQueued; ++n)
    sdk.net->SendEventLoaded(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 2, std::to_string(n));
  // Held by the server, or refused and waiting its 8.9 s.
  const bool ready = head == Head::InFlight ? sdk.FramesUntil([&] { return server.Arrived() >= 1; })
                                            : sdk.FramesUntil([&] { return sdk.http->PendingCount() == 0; });
  if (!ready || sdk.net->QueueLength() != NetBase::kQueueBound) {
    state.SkipWithError("the queue did not fill with its head under way");
    return;
  }
  for (auto _ : state) sdk.Frame();
  state.counters["queued"] = static_cast<double>(sdk.net->QueueLength());
  state.counters["in_flight"] = static_cast<double>(sdk.http->PendingCount());
}
BENCHMARK_CAPTURE(BM_FrameQueue233, head_in_flight, Head::InFlight)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameQueue233, head_waiting_retry, Head::WaitingForRetry)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_Frame20InFlight(benchmark::State& state) {
  LoopbackServer server(Gzipped("{}"), kHold);
  int answered = 0;
  Sdk sdk(ConfigFor(server.Port()));
  for (int n = 0; n < kInFlight; ++n)
    sdk.net->QuratorScenarioGet([&](const std::string&, const std::any&) { ++answered; }, static_cast<EAdUnitType::E>(n % 4),
                                false);
  if (!sdk.FramesUntil([&] { return server.Arrived() >= kInFlight; }) ||
      sdk.http->PendingCount() != static_cast<std::size_t>(kInFlight)) {
    state.SkipWithError("the requests did not all reach the server");
    return;
  }
  for (auto _ : state) sdk.Frame();
  state.counters["in_flight"] = static_cast<double>(sdk.http->PendingCount());
  state.counters["answered"] = answered;
}
BENCHMARK(BM_Frame20InFlight)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Sends the init request and runs frames back to back until its callback; the
// frames it took, or -1 when the document did not come within the limit.
int InitRoundTrip(Sdk& sdk) {
  bool done = false;
  std::string text;
  sdk.net->QuratorInit(
      [&](const std::string& t, const std::any&) {
        done = true;
        text = t;
      },
      EAdUnitType::E::_SELECT, "0,1,2,3", true);
  const auto giveUp = std::chrono::steady_clock::now() + kSetupLimit;
  int frames = 0;
  while (!done) {
    if (std::chrono::steady_clock::now() > giveUp) return -1;
    sdk.Frame();
    ++frames;
  }
  return text == kInitDocument ? frames : -1;
}

void BM_InitRoundTrip(benchmark::State& state) {
  const std::string reply = Gzipped(kInitDocument);
  LoopbackServer server(reply, 0ms);
  std::uint64_t sent = 0, received = 0;
  {
    CountingRelay relay(server.Port());
    Sdk counted(ConfigFor(relay.Port()));
    if (InitRoundTrip(counted) < 0) {
      state.SkipWithError("no init document through the relay");
      return;
    }
    sent = relay.Sent();
    received = relay.Received();
  }
  Sdk sdk(ConfigFor(server.Port()));
  std::int64_t frames = 0;
  for (auto _ : state) {
    const int took = InitRoundTrip(sdk);
    if (took < 0) {
      state.SkipWithError("no init document");
      break;
    }
    frames += took;
  }
  state.counters["bytes_sent"] = static_cast<double>(sent);
  state.counters["bytes_received"] = static_cast<double>(received);
  state.counters["reply_body_bytes"] = static_cast<double>(reply.size());
  state.counters["document_bytes"] = static_cast<double>(std::string_view(kInitDocument).size());
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InitRoundTrip)->Iterations(kRoundTrips)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
