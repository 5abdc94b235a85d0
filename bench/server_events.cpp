// The ad back end under the SDK's own requests: events accepted per second and their
// p50/p99 latency with 1, 16 and 256 devices at once, on SQLite and on PostgreSQL
// ($CARFIX_BENCH_PG or $CARFIX_TEST_PG, a libpq address), beside a bare server that
// answers the same requests with the same bytes and does no work; the rule request's
// latency with gzip; the server program's memory after a million events.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "server/src/Server.h"
#include "server/src/Wire.h"
#include "server/tools/SdkLoad.h"

namespace {

namespace fs = std::filesystem;
using server::json;

const char* kToken = "bench-token-0123456789";

json Config() {
  json c = json::parse(
      R"({"reward": {"per_day": 5}, "accounts": [{"id": "zelk", "token_sha256": "", "apps": [{"bundle": "com.zelk.carfix",
    "stores": [{"store": 0, "waterfalls": {
      "0": [{"id": 1, "network": 3, "price": 2}, {"id": 2, "network": 4, "price": 1}, {"id": 3, "network": 5, "price": 0}],
      "1": [{"id": 4, "network": 3, "price": 2}, {"id": 5, "network": 7, "price": 1}],
      "2": [{"id": 6, "network": 3, "price": 2}]}}]}]}]})");
  c["accounts"][0]["token_sha256"] = server::Sha256Hex(kToken);
  return c;
}

std::string PgAddress() {
  for (const char* v : {"CARFIX_BENCH_PG", "CARFIX_TEST_PG"})
    if (const char* a = std::getenv(v)) return a;
  return {};
}

// One server of each kind for the whole run.
struct Servers {
  fs::path dir;
  std::unique_ptr<httplib::Server> bare;
  std::thread bareThread;
  int barePort = 0;
  std::map<std::string, std::unique_ptr<server::Server>> real;
  std::string pgDb;

  Servers() {
    server::CryptoInit();
    char tmpl[] = "/tmp/carfix-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    bare = std::make_unique<httplib::Server>();
    bare->new_task_queue = [] { return new httplib::ThreadPool(64); };
    size_t n = 0;
    const server::wire::CommandInfo* all = server::wire::AllCommands(&n);
    for (size_t i = 0; i < n; ++i)
      bare->Post(std::string(all[i].role) + all[i].path,
                 [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    // The same listen queue as the real server's, so both meet the same connection storm.
    int fd = -1;
    bare->set_socket_options([&fd](int s) {
      int yes = 1;
      ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      fd = s;
    });
    barePort = bare->bind_to_any_port("127.0.0.1");
    if (fd >= 0) ::listen(fd, 1024);
    bareThread = std::thread([this] { bare->listen_after_bind(); });
    Start("sqlite", (dir / "store.sqlite").string());
    const std::string pg = PgAddress();
    if (!pg.empty()) {
      pgDb = "carfix_bench_" + server::RandomHex(4);
      server::OpenPostgres(pg)->Script("CREATE DATABASE " + pgDb);
      Start("postgres", pg + " dbname=" + pgDb);
    }
  }
  void Start(const std::string& kind, const std::string& db) {
    std::ofstream(dir / (kind + ".json")) << Config().dump();
    server::Options o;
    o.port = 0;
    o.dataDir = dir / kind;
    o.database = db;
    o.configFile = dir / (kind + ".json");
    o.threads = 64;
    auto s = std::make_unique<server::Server>(o);
    s->Start();
    real[kind] = std::move(s);
  }
  ~Servers() {
    bare->stop();
    bareThread.join();
    real.clear();
    if (!pgDb.empty()) {
      try {
        server::OpenPostgres(PgAddress())->Script("DROP DATABASE IF EXISTS " + pgDb + " WITH (FORCE)");
      } catch (...) {
      }
    }
    fs::remove_all(dir);
  }
  int Port(int kind) {
    if (kind == 0) return barePort;
    auto it = real.find(kind == 1 ? "sqlite" : "postgres");
    return it == real.end() ? -1 : it->second->Port();
  }
};

Servers& Shared() {
  static Servers s;
  return s;
}

const char* KindName(int k) { return k == 0 ? "bare" : k == 1 ? "sqlite" : "postgres"; }

// Each device sends its events one after another, as the SDK's queue does.
void BM_Events(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0)), devices = static_cast<int>(state.range(1));
  const int port = Shared().Port(kind);
  if (port < 0) {
    state.SkipWithError("no PostgreSQL: set CARFIX_BENCH_PG");
    return;
  }
  server::load::Target t;
  t.port = port;
  t.token = kToken;
  const std::uint64_t perDevice = std::max<std::uint64_t>(8, 8192 / static_cast<std::uint64_t>(devices));
  server::load::Result total;
  for (auto _ : state) {
    auto r = server::load::Run(t, devices, perDevice);
    total.ok += r.ok;
    total.failed += r.failed;
    total.seconds += r.seconds;
    total.latenciesUs.insert(total.latenciesUs.end(), r.latenciesUs.begin(), r.latenciesUs.end());
    state.SetIterationTime(r.seconds);
  }
  state.SetLabel(KindName(kind));
  state.counters["events_per_s"] = static_cast<double>(total.ok) / total.seconds;
  state.counters["p50_us"] = total.Percentile(0.5);
  state.counters["p99_us"] = total.Percentile(0.99);
  state.counters["failed"] = static_cast<double>(total.failed);
}
BENCHMARK(BM_Events)
    ->ArgsProduct({{0, 1, 2}, {1, 16, 256}})
    ->ArgNames({"store", "devices"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The start-up rule request, answered gzipped, one device at a time.
void BM_RuleRequestGzip(benchmark::State& state) {
  const int port = Shared().Port(static_cast<int>(state.range(0)));
  if (port < 0) {
    state.SkipWithError("no PostgreSQL: set CARFIX_BENCH_PG");
    return;
  }
  httplib::MultipartFormDataItems f = {{"Bundle", "com.zelk.carfix", "", ""},
                                       {"GAID", "bench-rules", "", ""},
                                       {"GaidType", "1", "", ""},
                                       {"OSint", "0", "", ""},
                                       {"Test", "0", "", ""},
                                       {"Test", "0", "", ""},
                                       {"SDKVerC", "6.0.2", "", ""},
                                       {"AdTypeId", "-2", "", ""},
                                       {"ResetQueue", "1", "", ""},
                                       {"AdTypeList", "0,1,2", "", ""}};
  std::vector<double> us;
  for (auto _ : state) {
    httplib::Client c("127.0.0.1", port);
    c.set_decompress(false);
    const auto start = std::chrono::steady_clock::now();
    auto r = c.Post((std::string("/qurator/api/init?id=zelk&token=") + kToken).c_str(), {{"Accept-Encoding", "gzip"}}, f);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (!r || r->status != 200 || r->get_header_value("Content-Encoding") != "gzip") state.SkipWithError("no gzipped rules");
  }
  std::sort(us.begin(), us.end());
  state.SetLabel(KindName(static_cast<int>(state.range(0))));
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}
BENCHMARK(BM_RuleRequestGzip)->Arg(1)->Arg(2)->ArgName("store")->Iterations(400)->Unit(benchmark::kMicrosecond);

long RssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The server program itself (SQLite), its resident memory before and after a million
// events ($CARFIX_BENCH_EVENTS changes the count).
void BM_MemoryAfterEvents(benchmark::State& state) {
  const fs::path dir = Shared().dir / "memory";
  fs::create_directories(dir);
  std::ofstream(dir / "config.json") << Config().dump();
  int out[2];
  if (::pipe(out) != 0) return state.SkipWithError("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    const std::string config = (dir / "config.json").string(), data = (dir / "data").string();
    ::execl(CARFIX_SERVER_PROGRAM, CARFIX_SERVER_PROGRAM, "--config", config.c_str(), "--data", data.c_str(), "--port", "0",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string line;
  char ch;
  while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
  ::close(out[0]);
  if (line.rfind("port ", 0) != 0) return state.SkipWithError("the server did not start");
  server::load::Target t;
  t.port = std::stoi(line.substr(5));
  t.token = kToken;
  const char* n = std::getenv("CARFIX_BENCH_EVENTS");
  const std::uint64_t events = n ? std::strtoull(n, nullptr, 10) : 1000000;
  const long before = RssKiB(pid);
  server::load::Result r;
  for (auto _ : state) {
    r = server::load::Run(t, 64, events / 64, 0, 1800);
    state.SetIterationTime(r.seconds);
  }
  const long after = RssKiB(pid);
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  state.counters["events"] = static_cast<double>(r.ok);
  state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024;
  state.counters["rss_after_MiB"] = static_cast<double>(after) / 1024;
  state.counters["events_per_s"] = static_cast<double>(r.ok) / r.seconds;
}
BENCHMARK(BM_MemoryAfterEvents)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
