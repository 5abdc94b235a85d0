// The server killed (SIGKILL) during a burst of events: every event it acknowledged is in
// the store after a restart, and what it did not acknowledge arrives when sent again, as
// the SDK's queue sends it again.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <set>
#include <thread>

#include "tests/server/ServerFixture.h"

namespace {

using namespace testsupport::server;

class ServerDurability : public ServerTest {
 protected:
  // The real program on a free port, over the test's store; its port from its first line.
  void Spawn() {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      const std::string config = (dir_ / "config.json").string(), data = (dir_ / "data").string();
      ::execl(CARFIX_SERVER_PROGRAM, CARFIX_SERVER_PROGRAM, "--config", config.c_str(), "--data", data.c_str(), "--db",
              database_.c_str(), "--port", "0", "--threads", "32", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
    port_ = std::stoi(line.substr(5));
  }
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  void TearDown() override {
    Kill();
    ServerTest::TearDown();
  }

  int Send(const std::string& adId, int device) {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(2, 0);
    c.set_read_timeout(10, 0);
    httplib::MultipartFormDataItems f = {{"Bundle", kBundle, "", ""},  {"GAID", "dev-" + std::to_string(device), "", ""},
                                         {"GaidType", "1", "", ""},    {"OSint", "0", "", ""},
                                         {"AdNetworkId", "3", "", ""}, {"AdPriceLevel", "2", "", ""},
                                         {"ZelkAdId", adId, "", ""},   {"AdTypeId", "0", "", ""}};
    auto r = c.Post((std::string("/event/api/ETAdLoaded") + Auth()).c_str(), f);
    return r ? r->status : 0;
  }

  pid_t pid_ = -1;
  int port_ = 0;
};

TEST_P(ServerDurability, EveryAcknowledgedEventSurvivesAKillAndTheRestArriveWhenSentAgain) {
  server_.reset();  // the fixture's in-process server is not used: the real program is
  Spawn();
  constexpr int kDevices = 12;
  std::atomic<bool> killed{false};
  std::vector<std::vector<std::string>> acked(kDevices), pending(kDevices);
  std::vector<std::thread> devices;
  for (int d = 0; d < kDevices; ++d) {
    devices.emplace_back([&, d] {
      for (int n = 0; n < 100000 && pending[d].empty(); ++n) {
        const std::string id = "burst-" + std::to_string(d) + "-" + std::to_string(n);
        if (Send(id, d) == 200)
          acked[d].push_back(id);
        else
          pending[d].push_back(id);  // as the SDK's queue: this one waits and goes again
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  Kill();
  killed = true;
  for (auto& t : devices) t.join();
  std::size_t total = 0;
  for (const auto& a : acked) total += a.size();
  ASSERT_GT(total, 20u) << "the burst was too short to mean anything";

  Spawn();
  for (int d = 0; d < kDevices; ++d)
    for (const auto& id : pending[d]) EXPECT_EQ(Send(id, d), 200);
  Kill();

  std::multiset<std::string> stored;
  for (const auto& r : Query("SELECT fields FROM events WHERE command = 'ETAdLoaded'"))
    stored.insert(json::parse(r.Text(0)).value("ZelkAdId", ""));
  for (int d = 0; d < kDevices; ++d) {
    for (const auto& id : acked[d]) EXPECT_EQ(stored.count(id), 1u) << id << " was acknowledged but is not stored once";
    for (const auto& id : pending[d]) EXPECT_GE(stored.count(id), 1u) << id << " was sent again but is not stored";
  }
}

SERVER_SUITE(ServerDurability);

}  // namespace
