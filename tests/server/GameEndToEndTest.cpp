// The real game program (the SDK test screen, scripted, dummy video and audio, every
// simulated network filling) against the real server on loopback: the waterfall on the
// server is the one on screen, a change reaches the next rule request, the reward limit
// and the rating schedule act, and what the program sent is in the store.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <iostream>
#include <map>
#include <thread>

#include "tests/server/ServerFixture.h"

#ifdef CARFIX_GAME_PROGRAM
namespace {

using namespace testsupport::server;

class GameEndToEnd : public ServerTest {
 protected:
  // The SDK compares the server's times with the real clock.
  void Adjust(server::Options& o) override { o.clock = nullptr; }

  static json Rules(const char* text) { return json::parse(text); }
};

TEST_P(GameEndToEnd, TheProgramPlaysTheServersRulesAndEverythingItSentIsStored) {
  json config = config_;
  json& wf = config["accounts"][0]["apps"][0]["stores"][0]["waterfalls"];
  wf["0"] = Rules(R"([{"id": 41, "network": 4, "price": 2, "limit": 1, "used": 0, "show_time": 3}])");
  wf["1"] = Rules(R"([{"id": 51, "network": 5, "price": 0, "limit": -1, "used": 0, "show_time": 3}])");
  wf["2"] = Rules(R"([{"id": 61, "network": 5, "price": 2, "limit": -1, "used": 0, "show_time": 2}])");
  config["reward"]["per_day"] = 1;
  config["rating"] = {{"enabled", true},  {"first_after", 0}, {"repeat_after", 86400},
                      {"question_id", 9}, {"min_stars", 3},   {"later_after", 3600}};
  ASSERT_TRUE(server_->Change(config, "test", "", "api").ok);

  const std::string base = "http://127.0.0.1:" + std::to_string(server_->Port());
  const fs::path shots = dir_ / "shots", data = dir_ / "game-data";
  fs::create_directories(data);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("ZELK_PLUGIN_FILLS", CARFIX_FILLS, 1);
    for (const char* role : {"QURATOR", "SESSION", "EVENT", "CRASH_REPORT"}) {
      const std::string path = std::string(role) == "QURATOR"   ? "/qurator"
                               : std::string(role) == "SESSION" ? "/session"
                               : std::string(role) == "EVENT"   ? "/event"
                                                                : "/crash";
      ::setenv(("ZELK_URL_" + std::string(role)).c_str(), (base + path).c_str(), 1);
    }
    ::setenv("ZELK_URL_QURATOR_RESERVE", (base + "/reserve").c_str(), 1);
    ::setenv("ZELK_ADS_ACCOUNT_ID", kAccount, 1);
    ::setenv("ZELK_ADS_TOKEN", kToken, 1);
    // A scripted run keeps its files only in a data folder named on its command line.
    ::execl(CARFIX_GAME_PROGRAM, CARFIX_GAME_PROGRAM, "--asset-root", CARFIX_ASSETS, "--scene", "3", "--script",
            CARFIX_E2E_SCRIPT, "--screenshot-dir", shots.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Once the program has its first rules, the banner's waterfall changes.
  bool changed = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the program did not end within five minutes";
    }
    if (!changed && Count("command = 'init'") > 0) {
      json next = config;
      next["accounts"][0]["apps"][0]["stores"][0]["waterfalls"]["0"] =
          Rules(R"([{"id": 42, "network": 7, "price": 2, "limit": -1, "used": 0, "show_time": 30}])");
      ASSERT_TRUE(server_->Change(next, "test", "the banner moves to AppLovin", "api").ok);
      changed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the script's expectations did not all hold (see its log above)";
  EXPECT_TRUE(fs::exists(shots / "banner_from_server.png"));
  EXPECT_TRUE(fs::exists(shots / "banner_after_change.png"));

  // The rules the program asked for, and what it got.
  auto rule = Query("SELECT fields FROM events WHERE command = 'init' ORDER BY id LIMIT 1");
  ASSERT_EQ(rule.size(), 1u);
  EXPECT_EQ(json::parse(rule[0].Text(0))["reply"]["queues"]["0"], json::parse("[[4,2]]"));
  bool newBanner = false;
  for (const auto& r : Query("SELECT fields FROM events WHERE command IN ('gs', 'init') AND ad_type = 0"))
    newBanner = newBanner || json::parse(r.Text(0))["reply"]["queues"].value("0", json()) == json::parse("[[7,2]]");
  EXPECT_TRUE(newBanner) << "no rule request after the change brought the new banner waterfall";
  // Shows of both banner rules, by their networks and price levels.
  EXPECT_GE(Count("command = 'ETShow' AND ad_type = 0 AND network = 4 AND price = 2"), 1);
  EXPECT_GE(Count("command = 'ETShow' AND ad_type = 0 AND network = 7 AND price = 2"), 1);
  // One reward, then the limit.
  EXPECT_EQ(Count("command = 'ETReward' AND (flag IS NULL OR flag = 0)"), 1);
  // The rating answer and the moved schedule.
  auto rate = Query("SELECT time, price, rule_id, client FROM events WHERE command = 'ETRateApp'");
  ASSERT_EQ(rate.size(), 1u);
  EXPECT_EQ(rate[0].Int(1), 1);  // two stars: "no"
  EXPECT_EQ(rate[0].Int(2), 9);
  auto client = Query("SELECT rate_next FROM clients WHERE client = ?", {rate[0].Text(3)});
  ASSERT_EQ(client.size(), 1u);
  EXPECT_EQ(client[0].Int(0), rate[0].Int(0) + 86400);
  // The last session report at quit.
  EXPECT_GE(Count("command = 'session'"), 1);

  // Every request the program's transport saw go through is in the store.
  std::ifstream in(data / "sdk_test_report.json");
  ASSERT_TRUE(in) << "no report";
  const json report = json::parse(in, nullptr, false);
  ASSERT_FALSE(report.is_discarded());
  if (HasFailure())
    for (const auto& r : Query("SELECT command, ad_type, network, price, rule_id, flag FROM events ORDER BY id"))
      std::cerr << "stored: " << r.Text(0) << " type " << r.Text(1) << " network " << r.Text(2) << " price " << r.Text(3)
                << " rule " << r.Text(4) << " flag " << r.Text(5) << "\n";
  ASSERT_TRUE(report.contains("state") && report["state"].contains("transport")) << report.dump();
  const json& transport = report["state"]["transport"];
  const json& sent = transport["lastRequests"];
  ASSERT_FALSE(sent.empty());
  std::map<std::string, std::int64_t> sentByCommand;
  for (const json& r : sent) {
    EXPECT_TRUE(r.value("ok", false)) << r.dump();
    sentByCommand[r.value("command", "").substr(1)]++;  // "/ETShow" is kept as "ETShow"
  }
  for (const auto& [command, n] : sentByCommand) EXPECT_GE(Count("command = '" + command + "'"), n) << command;
  EXPECT_EQ(transport.value("queueLength", -1), 0) << "requests were still waiting";
  EXPECT_TRUE(transport["inFlight"].empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, GameEndToEnd, ::testing::Values(std::string("sqlite")), StoreName);

}  // namespace
#endif
