// The SDK's requests against the real server: every command, what is kept of it, and
// the documents it answers, read back with the SDK's own readers.
#include <gmock/gmock.h>

#include "engine/platform/Gzip.h"
#include "engine/platform/MemoryPrefs.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/QuratorDocuments.h"
#include "tests/server/ServerFixture.h"

namespace {

using namespace testsupport::server;

using Zelk::Ads::SDK::dbLocal;
using namespace Zelk::Ads::SDK::Qurators;

// Expects the body still compressed, so callers must use a client that does not unpack it. A
// failure is recorded without ending the test, and whatever was unpacked is returned, so the
// caller's own parsing may then fail as well.
std::string Gunzipped(const std::string& body) {
  std::vector<std::uint8_t> out;
  std::string error;
  const bool ok = engine::Gunzip(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), out, &error);
  EXPECT_TRUE(ok) << error;
  return std::string(out.begin(), out.end());
}

// The form of a rule request. A single type goes in adType alone; the tests that want several pass
// "-2" there and name them in list, such as "0,1,2". An empty list leaves the AdTypeList field out
// altogether.
Form RuleForm(const std::string& adType, const std::string& list = {}) {
  Form f = With(DeviceForm(), {{"Test", "1"},
                               {"Test", "0"},
                               {"SDKVerC", "6.0.2"},
                               {"BundleVer", "12"},
                               {"H", "720"},
                               {"W", "1280"},
                               {"ScreenOrientation", "3"},
                               {"Lang", "en"},
                               {"OSV", "12"},
                               {"Make", "Desk"},
                               {"Model", "Top"},
                               {"AdTypeId", adType},
                               {"ResetQueue", "1"}});
  if (!list.empty()) f.push_back({"AdTypeList", list});
  return f;
}

// The common form of the ad events. ETRateApp uses it too, and there the price carries the user's
// answer: "0" is yes, "1" is no and "2" is later.
Form AdEvent(const std::string& network, const std::string& price, const std::string& adType) {
  return With(DeviceForm(), {{"AdNetworkId", network},
                             {"AdPriceLevel", price},
                             {"ZelkAdId", "unit-x"},
                             {"BundleVer", "12"},
                             {"AdTypeId", adType},
                             {"T", "1500000"},
                             {"SDKVerC", "6.0.2"}});
}

class SdkEndpoints : public ServerTest {};

// One row per command: the path, its form, the stored command name and a column it fills.
struct CommandCase {
  const char* path;
  Form form;
  const char* stored;
  // Pasted into the SELECT as it stands, because a column name cannot be bound as a parameter. It
  // must name a column that can be read as an integer.
  const char* column;
  std::int64_t expected;
};

TEST_P(SdkEndpoints, EveryCommandIsAcceptedAndKeptWithItsFields) {
  // Each row checks a column that its own command fills from the form: TimerSec 90 must arrive in
  // value, ErrorType 2 in error_type, and RewardIgnore 1 in flag. The stored name is the last part
  // of the path.
  const std::vector<CommandCase> cases = {
      {"/qurator/api/init", RuleForm("-2", "0,1,2"), "init", "ad_type", -2},
      {"/qurator/api/gs", RuleForm("1"), "gs", "ad_type", 1},
      {"/session/api/session", With(DeviceForm(), {{"OSV", "12"}, {"BundleVer", "12"}, {"TimerSec", "90"}, {"SDKVerC", "6"}}),
       "session", "value", 90},
      {"/event/api/install", With(DeviceForm(), {{"SDKVerC", "6"}, {"UtmRaw", "utm_source=shop&x=1"}}), "install", "store", 0},
      {"/event/api/ETRateApp", With(AdEvent("0", "5", "0"), {{"RuleId", "7"}}), "ETRateApp", "price", 5},
      {"/event/api/ETAdLoaded", AdEvent("3", "2", "0"), "ETAdLoaded", "network", 3},
      {"/event/api/ETLoadFailed", With(AdEvent("4", "1", "1"), {{"ErrorType", "2"}}), "ETLoadFailed", "error_type", 2},
      {"/event/api/ETShow", With(AdEvent("3", "2", "0"), {{"RuleId", "11"}}), "ETShow", "rule_id", 11},
      {"/event/api/ETShowError", With(AdEvent("5", "0", "1"), {{"Error", "no view"}}), "ETShowError", "ad_type", 1},
      {"/event/api/ETClick", With(AdEvent("3", "2", "0"), {{"RuleId", "11"}}), "ETClick", "rule_id", 11},
      {"/event/api/ETReward", With(AdEvent("3", "2", "2"), {{"RuleId", "31"}, {"RewardIgnore", "1"}}), "ETReward", "flag", 1},
      {"/crash/report",
       With(DeviceForm(), {{"SDKVerC", "6"},
                           {"OSV", "12"},
                           {"Make", "Desk"},
                           {"Model", "Top"},
                           {"BundleVer", "12"},
                           {"Details", "U_SDK: TRate: Parse: ???"},
                           {"Report", "401: bad $ text"},
                           {"T", "5"}}),
       "report", "store", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = Post(c.path, c.form);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_FALSE(r->body.empty());
    EXPECT_EQ(CountSoon(std::string("command = '") + c.stored + "'"), 1);
    auto rows = Query(std::string("SELECT ") + c.column + ", fields, client FROM events WHERE command = ? ORDER BY id DESC",
                      {std::string(c.stored)});
    // Every command is sent once in this test, so a second row would mean that one request was
    // stored twice.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Int(0), c.expected);
    // The client column holds the hash of DeviceForm's client id, while the JSON of the remaining
    // fields must have lost the GAID but kept its type.
    EXPECT_EQ(rows[0].Text(2), server_->Hasher()("device-1"));
    const json fields = json::parse(rows[0].Text(1));
    EXPECT_FALSE(fields.contains("GAID"));
    EXPECT_EQ(fields.value("GaidType", ""), "1");
  }
  auto crash = Query("SELECT details, report FROM events WHERE command = 'report'");
  EXPECT_EQ(crash.at(0).Text(0), "U_SDK: TRate: Parse: ???");
  EXPECT_EQ(crash.at(0).Text(1), "401: bad $ text");
  auto install = Query("SELECT fields FROM events WHERE command = 'install'");
  // The value has "&" and "=" inside it, so it comes back whole only if it is never split like a
  // query string.
  EXPECT_EQ(json::parse(install.at(0).Text(0)).value("UtmRaw", ""), "utm_source=shop&x=1");
}

TEST_P(SdkEndpoints, NeitherTheRawClientIdNorBirthYearNorGenderIsStored) {
  Form f = RuleForm("-2", "0,1,2");
  f.push_back({"YOB", "2016"});
  f.push_back({"Gender", "girl-marker"});
  // The markers are chosen to be easy to find. Position 1 is the client id, as in the other tests
  // that replace it.
  f[1].second = "raw-client-id-4242";
  ASSERT_EQ(Post("/qurator/api/init", f)->status, 200);
  // Has to come before the search: on an empty events table the loops below would find no marker
  // and pass without having checked anything.
  ASSERT_EQ(CountSoon("command = 'init'"), 1);
  for (const char* table : {"events", "clients"}) {
    // SELECT * takes in every column, including ones added later. The search is for part of a
    // cell, so a new clock value or other data that happens to contain 2016 would fail here too.
    for (const auto& row : Query(std::string("SELECT * FROM ") + table))
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const std::string cell = row.Text(i);
        EXPECT_EQ(cell.find("raw-client-id-4242"), std::string::npos) << table;
        EXPECT_EQ(cell.find("2016"), std::string::npos) << table;
        EXPECT_EQ(cell.find("girl-marker"), std::string::npos) << table;
      }
  }
}

TEST_P(SdkEndpoints, InitDocumentIsGzippedAndTheSdkReadsItAsConfigured) {
  // The last argument asks for a compressed reply, and the body is handed over still packed, so
  // the test can check the header and unpack it itself.
  auto r = Post("/qurator/api/init", RuleForm("-2", "0,1,2"), {}, true);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Encoding"), "gzip");
  const std::string text = Gunzipped(r->body);

  engine::MemoryPrefs prefs;
  dbLocal local(prefs, [] { return std::int32_t{1800000000}; });
  // TRate keeps its values in static members, which outlive a test. They are cleared before
  // parsing, so that old values cannot satisfy the checks, and again at the end for the tests that
  // follow.
  TRate::Reset();
  ASSERT_TRUE(TQurator_Init::Parse(text, local)) << text;
  EXPECT_EQ(local._sessionPeriod(), 30);
  EXPECT_EQ(local._domenUrlImage(), "https://img.example");
  // First contact: the rating prompt may open first_after seconds later.
  EXPECT_EQ(TRate::_RATE_APP_TIME_SHOW_NEXT, 1800000000 + 600);
  EXPECT_EQ(TRate::_QID, 7);
  EXPECT_EQ(TRate::_MIN_COUNT_STAR_FOR_SHOW, 4);
  EXPECT_TRUE(local._isRewardAvailable());

  const TQurator_Scenario doc = TQurator_Scenario::Read(text);
  ASSERT_TRUE(doc.Q);
  // One queue for each type named in the list, and the checks below also fix their order as 0, 1,
  // 2.
  ASSERT_EQ(doc.Q->size(), 3u);
  const TQueue& banner = (*doc.Q)[0];
  EXPECT_EQ(banner.A, 0);
  ASSERT_TRUE(banner.R);
  ASSERT_EQ(banner.R->size(), 2u);
  EXPECT_EQ((*banner.R)[0].U, 11);
  EXPECT_EQ((*banner.R)[0].A, 3);
  EXPECT_EQ((*banner.R)[0].P, 2);
  EXPECT_EQ((*banner.R)[0].L, -1);
  EXPECT_EQ((*banner.R)[0].S, 40);
  EXPECT_EQ((*banner.R)[1].A, 4);
  EXPECT_EQ((*banner.R)[1].L, 2);
  EXPECT_EQ((*doc.Q)[1].A, 1);
  EXPECT_EQ((*doc.Q)[2].A, 2);
  TRate::Reset();
}

TEST_P(SdkEndpoints, ScenarioRequestBringsOnlyItsTypeAndAChangedWaterfallAtOnce) {
  auto first = TQurator_Scenario::Read(Gunzipped(Post("/qurator/api/gs", RuleForm("1"), {}, true)->body));
  ASSERT_TRUE(first.Q);
  ASSERT_EQ(first.Q->size(), 1u);
  EXPECT_EQ((*first.Q)[0].A, 1);
  EXPECT_EQ((*(*first.Q)[0].R)[0].A, 5);

  json changed = config_;
  changed["accounts"][0]["apps"][0]["stores"][0]["waterfalls"]["1"] =
      json::parse(R"([{"id": 22, "network": 7, "price": 1, "limit": 4, "used": 0, "show_time": 5}])");
  // Read before the file is written. Taken afterwards, it could already be the new version, and
  // the loop would wait for a change that had happened.
  const auto version = server_->Current()->version;
  WriteConfig(changed);
  // Waits at most 200 times 10 ms, about two seconds, for the server to take up the file. If it
  // does not, the checks below fail on the old rule, whose network is 5 and not 7.
  for (int i = 0; i < 200 && server_->Current()->version == version; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto second = TQurator_Scenario::Read(Gunzipped(Post("/qurator/api/gs", RuleForm("1"), {}, true)->body));
  const auto& rule = (*(*second.Q)[0].R)[0];
  EXPECT_EQ(rule.U, 22);
  EXPECT_EQ(rule.A, 7);
  EXPECT_EQ(rule.P, 1);
  EXPECT_EQ(rule.L, 4);
}

TEST_P(SdkEndpoints, ARefusedConfigurationFileLeavesTheRunningOne) {
  const auto version = server_->Current()->version;
  json bad = config_;
  // One bad price in one rule must refuse the whole file, not just that rule.
  bad["accounts"][0]["apps"][0]["stores"][0]["waterfalls"]["0"][0]["price"] = 7;
  WriteConfig(bad);
  // That nothing happens cannot be waited for, so the test gives the server a fixed time to notice
  // the file. If the server looked at it less often than this, the test would pass without proving
  // anything.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(server_->Current()->version, version);
  auto doc = TQurator_Scenario::Read(Gunzipped(Post("/qurator/api/gs", RuleForm("0"), {}, true)->body));
  EXPECT_EQ((*(*doc.Q)[0].R)[0].P, 2);
}

TEST_P(SdkEndpoints, UnknownAppOrStoreGetsAnErrorTextAndNoQueueSoTheSdkKeepsItsDefaults) {
  // The first pair has an app that is not configured, the second a known app with a store it does
  // not have. Both still answer 200, unlike an event for an unknown app, which gets 404.
  for (const auto& [bundle, store] : {std::pair{"com.other.app", "0"}, std::pair{kBundle, "1"}}) {
    Form f = RuleForm("-2", "0,1,2");
    f[0].second = bundle;
    f[3].second = store;
    auto r = Post("/qurator/api/init", f);
    ASSERT_EQ(r->status, 200);
    const json doc = json::parse(r->body);
    EXPECT_FALSE(doc.value("E", "").empty());
    EXPECT_FALSE(doc.contains("Q"));
  }
}

TEST_P(SdkEndpoints, RewardLimitCountsTheLastDayAndSetsTheNextShow) {
  const Form reward = With(AdEvent("3", "2", "2"), {{"RuleId", "31"}, {"RewardIgnore", "0"}});
  const Form ignored = With(AdEvent("3", "2", "2"), {{"RuleId", "31"}, {"RewardIgnore", "1"}});
  engine::MemoryPrefs prefs;
  // The SDK side reads the same clock as the test moves, so its answer on whether a reward is
  // available follows each step of now_.
  dbLocal local(prefs, [this] { return static_cast<std::int32_t>(now_.load()); });
  std::vector<std::int64_t> shownAt;
  for (int i = 0; i < 3; ++i) {
    shownAt.push_back(now_);
    auto r = Post("/event/api/ETReward", reward);
    ASSERT_EQ(r->status, 200);
    ASSERT_TRUE(TQurator_Reward::Parse(r->body, local)) << r->body;
    const json doc = json::parse(r->body);
    EXPECT_EQ(doc["S"], i + 1);
    EXPECT_EQ(doc["D"], 3);
    // With three allowed a day, a reward is still available after the first and second, and not
    // after the third, since 3 < 3 is false.
    EXPECT_EQ(local._isRewardAvailable(), i + 1 < 3) << i;
    // The clock moves an hour per round, so the counted rewards lie at t, t + 3600 and t + 7200
    // and leave the one-day window one at a time.
    now_ += 3600;
    // Ignore shows are not counted.
    EXPECT_EQ(json::parse(Post("/event/api/ETReward", ignored)->body)["S"], i + 1);
  }
  auto last = json::parse(Post("/event/api/ETReward", ignored)->body);
  // The next place opens when the oldest counted reward is a day old, so the time follows from the
  // first show and not from the latest.
  EXPECT_EQ(last["N"], shownAt[0] + 86400);
  // A day after the first show one place is free again.
  now_ = shownAt[0] + 86400 + 1;
  auto later = Post("/event/api/ETReward", ignored);
  ASSERT_TRUE(TQurator_Reward::Parse(later->body, local));
  // Only the reward at t has left the window; those at t + 3600 and t + 7200 remain, which makes
  // 2.
  EXPECT_EQ(json::parse(later->body)["S"], 2);
  EXPECT_TRUE(local._isRewardAvailable());
}

TEST_P(SdkEndpoints, RateResultMovesThatClientsScheduleOn) {
  engine::MemoryPrefs prefs;
  dbLocal local(prefs, [] { return std::int32_t{1800000000}; });
  // Asks for the rules as the given client and returns the document, so the steps below can see
  // the schedule the server has kept for that client.
  auto init = [&](const std::string& client) {
    Form f = RuleForm("-2", "0");
    f[1].second = client;
    return json::parse(Gunzipped(Post("/qurator/api/init", f, {}, true)->body));
  };
  // The first contact starts the schedule. With t as the starting time this is t + 600, and the
  // 700 seconds added next bring the clock past it.
  EXPECT_EQ(init("device-1")["A"]["N"], now_ + 600);
  now_ += 700;
  // "Later": ask again after later_after.
  auto later = json::parse(Post("/event/api/ETRateApp", With(AdEvent("0", "2", "0"), {{"RuleId", "7"}}))->body);
  // The clock is at t + 700, so "later" gives t + 4300, counted from the answer and not from the
  // schedule before it.
  EXPECT_EQ(later["N"], now_ + 3600);
  // "No": ask again after repeat_after.
  auto low = Post("/event/api/ETRateApp", With(AdEvent("0", "1", "0"), {{"RuleId", "7"}}));
  ASSERT_EQ(low->status, 200);
  TRate::Reset();
  TRate::Parse(low->body, nullptr);
  EXPECT_EQ(TRate::_RATE_APP_TIME_SHOW_NEXT, now_ + 86400);
  EXPECT_EQ(TRate::_QID, 7);
  // A new init must return the stored time and not begin again with the 600 seconds of a first
  // contact.
  EXPECT_EQ(init("device-1")["A"]["N"], now_ + 86400);
  // Another client's schedule is its own.
  EXPECT_EQ(init("device-2")["A"]["N"], now_ + 600);
  // "Yes": never again.
  auto high = json::parse(Post("/event/api/ETRateApp", With(AdEvent("0", "0", "0"), {{"RuleId", "7"}}))->body);
  EXPECT_EQ(high["N"], 0);
  // The stored 0 has to stay distinct from having no schedule yet; otherwise the next init would
  // treat the client as new and ask again.
  EXPECT_EQ(init("device-1")["A"]["N"], 0);
  TRate::Reset();
}

TEST_P(SdkEndpoints, ReserveCopyIsAGzipFileAStaticHostCouldServeAndFollowsChanges) {
  const fs::path file = dir_ / "data" / "reserve" / "stat" / "init" / "a" / kAccount;
  // No request has been made yet, so the copy must already have been written by the time the
  // fixture's server is up.
  ASSERT_TRUE(fs::exists(file));
  auto c = Client();
  // The client would otherwise unpack the body on its own, and Gunzipped would then be given plain
  // text and fail.
  c.set_decompress(false);
  auto r = c.Get("/reserve/stat/init/a/zelk", {{"Accept-Encoding", "gzip"}});
  ASSERT_EQ(r->status, 200);
  engine::MemoryPrefs prefs;
  dbLocal local(prefs, [] { return std::int32_t{1800000000}; });
  TRate::Reset();
  const std::string text = Gunzipped(r->body);
  ASSERT_TRUE(TQurator_Init::Parse(text, local));
  EXPECT_EQ(TRate::_RATE_APP_TIME_SHOW_NEXT, 0);  // the public copy never opens the prompt
  // Four queues, where the init request above that listed three types got three: the copy is not
  // cut down to the types one device asked for.
  EXPECT_EQ(TQurator_Scenario::Read(text).Q->size(), 4u);
  EXPECT_EQ(c.Get("/reserve/stat/init/h/zelk")->status, 404);  // no Huawei store configured
  EXPECT_EQ(c.Get("/reserve/stat/init/a/nobody")->status, 404);
  // The account name is part of a file path here, so ".." must be answered like an unknown account
  // and not lead to the folder above.
  EXPECT_EQ(c.Get("/reserve/stat/init/a/..")->status, 404);

  json changed = config_;
  changed["settings"]["session_period"] = 120;
  // This change goes through the server directly and not through the file, so the next read
  // follows at once, without the waiting loop of the scenario test.
  auto v = server_->Change(changed, "test", "", "api");
  ASSERT_TRUE(v.ok);
  ASSERT_TRUE(TQurator_Init::Parse(Gunzipped(c.Get("/reserve/stat/init/a/zelk")->body), local));
  EXPECT_EQ(local._sessionPeriod(), 120);
  TRate::Reset();
}

TEST_P(SdkEndpoints, ResetQueueZeroReportsTheShowsAlreadyUsedToday) {
  // Rule 12 is the second in the banner queue, which is why the checks below look at index 1 of
  // its rules.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Post("/event/api/ETShow", With(AdEvent("4", "1", "0"), {{"RuleId", "12"}}))->status, 200);
  Form keep = RuleForm("0");
  // The field is looked up by name, because its position depends on how many fields the device
  // form puts before it.
  for (auto& [k, v] : keep)
    if (k == "ResetQueue") v = "0";
  const json kept = json::parse(Post("/qurator/api/gs", keep)->body);
  EXPECT_EQ(kept["Q"][0]["R"][1]["V"], 2);
  const json reset = json::parse(Post("/qurator/api/gs", RuleForm("0"))->body);
  // The two shows are still in the store; with ResetQueue 1 the answer starts from 0 regardless.
  EXPECT_EQ(reset["Q"][0]["R"][1]["V"], 0);
}

SERVER_SUITE(SdkEndpoints);

}  // namespace
