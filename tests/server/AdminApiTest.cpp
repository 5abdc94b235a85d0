// The admin API as a page or a script uses it: login, CSRF and origin checks, the
// configuration with versions, events, reports and privacy calls.
#include <gmock/gmock.h>

#include <thread>

#include "tests/server/ServerFixture.h"

namespace {

using namespace testsupport::server;

// Plays an administrator named alice: Login stores the session cookie and the CSRF token, and Call
// adds them to later requests. Send plays a device, which authenticates through the query string
// and has no session.
class AdminApi : public ServerTest {
 protected:
  // Writes small pages into the web root before handing it to the server; the page test compares
  // the index reply with the exact text written here.
  void Adjust(server::Options& o) override {
    fs::create_directories(dir_ / "web" / "js");
    std::ofstream(dir_ / "web" / "index.html") << "<html>index</html>";
    std::ofstream(dir_ / "web" / "login.html") << "<html>login</html>";
    std::ofstream(dir_ / "web" / "js" / "app.js") << "export const x = 1;";
    o.webRoot = dir_ / "web";
  }

  void SetUp() override {
    ServerTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the configuration is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The outer braces are the array's list, the next pair the one user object, the inner ones its
    // key and value pairs. Only the password's hash goes into the configuration.
    config_["admin_users"] = json::array({{{"name", "alice"}, {"password_hash", server::HashPassword("correct horse")}}});
    Configure(config_);
  }

  // A status of 0 means that no HTTP reply came at all, which no expected status matches.
  struct Reply {
    int status = 0;
    json body;
    std::string text, cookie;
  };

  // Sends the stored cookie whenever there is one; withCsrf = false leaves out only the token, so
  // a test can show that the cookie alone is not enough. Any method other than GET and PUT goes
  // out as POST, and a null body is sent as empty text.
  Reply Call(const std::string& method, const std::string& path, const json& body = nullptr, bool withCsrf = true,
             httplib::Headers extra = {}) {
    httplib::Headers h = std::move(extra);
    if (!cookie_.empty()) h.emplace("Cookie", "carfix_admin=" + cookie_);
    if (withCsrf && !csrf_.empty()) h.emplace("X-CSRF-Token", csrf_);
    auto c = Client();
    const std::string text = body.is_null() ? "" : body.dump();
    httplib::Result r = method == "GET"   ? c.Get(path.c_str(), h)
                        : method == "PUT" ? c.Put(path.c_str(), h, text, "application/json")
                                          : c.Post(path.c_str(), h, text, "application/json");
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.text = r->body;
    // With exceptions turned off, a reply that is not JSON, such as a page, gives a discarded
    // value instead of throwing; text still holds the raw body for messages.
    out.body = json::parse(r->body, nullptr, false);
    const std::string set = r->get_header_value("Set-Cookie");
    // "carfix_admin=" is 13 characters long, so the value starts at 13. For "carfix_admin=abc;
    // HttpOnly" the semicolon is at 16, and 16 - 13 = 3 characters give "abc". Without a semicolon
    // substr simply runs to the end.
    if (set.rfind("carfix_admin=", 0) == 0) out.cookie = set.substr(13, set.find(';') - 13);
    return out;
  }

  // May be called again within a test: each login replaces both the cookie and the token. An
  // ASSERT here leaves only this method, so after a failed login the test goes on with the old
  // values.
  void Login() {
    auto r = Call("POST", "/admin/api/login", {{"username", "alice"}, {"password", "correct horse"}});
    ASSERT_EQ(r.status, 200) << r.text;
    cookie_ = r.cookie;
    csrf_ = r.body["csrf"];
  }

  // Posts the form as multipart data, with Auth() appended to the path, and requires status 200,
  // so the reports and lists below start from records the server has accepted.
  void Send(const std::string& path, const Form& form) {
    httplib::MultipartFormDataItems items;
    for (const auto& [k, v] : form) items.push_back({k, v, "", ""});
    ASSERT_EQ(Client().Post((path + Auth()).c_str(), items)->status, 200);
  }

  std::string cookie_, csrf_;
};

TEST_P(AdminApi, LoginSetsAStrictHttpOnlyCookieAndEveryOtherCallNeedsIt) {
  EXPECT_EQ(Call("GET", "/admin/api/me").status, 401);
  EXPECT_EQ(Call("GET", "/admin/api/config").status, 401);
  EXPECT_EQ(Call("POST", "/admin/api/login", {{"username", "alice"}, {"password", "wrong"}}).status, 401);
  // An unknown name with a valid password gets the same 401 as a wrong password, so the status
  // does not tell which names exist.
  EXPECT_EQ(Call("POST", "/admin/api/login", {{"username", "mallory"}, {"password", "correct horse"}}).status, 401);

  // Uses the client directly because Call keeps only the cookie's value, and this check needs the
  // attributes after it.
  auto c = Client();
  auto r = c.Post("/admin/api/login", R"({"username":"alice","password":"correct horse"})", "application/json");
  ASSERT_EQ(r->status, 200);
  const std::string set = r->get_header_value("Set-Cookie");
  EXPECT_THAT(set, ::testing::HasSubstr("HttpOnly"));
  EXPECT_THAT(set, ::testing::HasSubstr("SameSite=Strict"));
  EXPECT_THAT(r->body, ::testing::Not(::testing::HasSubstr("argon2")));

  Login();
  auto me = Call("GET", "/admin/api/me");
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(me.body["user"], "alice");
  EXPECT_EQ(me.body["csrf"], csrf_);

  // Idle expiry.
  now_ += 31 * 60;
  // now_ has moved on 31 * 60 = 1860 seconds since the last call, so the cookie that was accepted
  // just before is refused without a logout.
  EXPECT_EQ(Call("GET", "/admin/api/me").status, 401);
  Login();
  EXPECT_EQ(Call("POST", "/admin/api/logout").status, 200);
  // cookie_ is not cleared by the logout and is sent again here, so the 401 shows that the server
  // ended the session, not that the client forgot it.
  EXPECT_EQ(Call("GET", "/admin/api/me").status, 401);
}

TEST_P(AdminApi, ChangesNeedTheCsrfTokenAndTheServersOwnOrigin) {
  Login();
  const json settings = {
      {"session_period", 45}, {"top_show_time", 20}, {"image_domain", ""}, {"click_domain", ""}, {"video_domain", ""}};
  // Sends a valid cookie but no token; the next call has both but a foreign Origin. Each check
  // must refuse on its own.
  EXPECT_EQ(Call("PUT", "/admin/api/settings", settings, false).status, 403);
  EXPECT_EQ(Call("PUT", "/admin/api/settings", settings, true, {{"Origin", "http://evil.example"}}).status, 403);
  // Login also checks the Origin: the password is right and the call is still refused.
  EXPECT_EQ(Call("POST", "/admin/api/login", {{"username", "alice"}, {"password", "correct horse"}}, false,
                 {{"Origin", "http://evil.example"}})
                .status,
            403);
  // The value before the calls is still in force, so the refused requests were stopped before
  // anything was stored.
  EXPECT_EQ(server_->Current()->config.settings.sessionPeriod, 30);
  // An origin includes the port, which is known only from the running server.
  const std::string own = "http://127.0.0.1:" + std::to_string(server_->Port());
  auto ok = Call("PUT", "/admin/api/settings", settings, true, {{"Origin", own}});
  EXPECT_EQ(ok.status, 200) << ok.text;
  EXPECT_EQ(server_->Current()->config.settings.sessionPeriod, 45);
}

TEST_P(AdminApi, WaterfallChangeIsValidatedVersionedComparedAndRolledBack) {
  Login();
  // The part after "/admin/api/" is also the scope name used below for listing and rolling back
  // versions.
  const std::string wf = "/admin/api/waterfalls/zelk/com.zelk.carfix/0/0";
  auto before = Call("GET", wf);
  ASSERT_EQ(before.status, 200);
  EXPECT_EQ(before.body["rules"].size(), 2u);
  const auto v1 = before.body["version"].get<std::int64_t>();

  // Pairs a rule with the path at which its error must be reported. The index is 0 throughout
  // because each request sends a single rule.
  struct Bad {
    json rule;
    std::string path;
  };
  // Each row has one thing wrong: a value out of range, a missing id, network 0 without creatives,
  // an unknown key or an id of the wrong type. A missing field is reported at the path where it
  // would have been.
  const std::vector<Bad> bad = {
      {{{"id", 1}, {"network", 12}, {"price", 2}}, "rules/0/network"},
      {{{"id", 1}, {"network", 3}, {"price", 5}}, "rules/0/price"},
      {{{"id", 1}, {"network", 3}, {"price", 1}, {"limit", 0}}, "rules/0/limit"},
      {{{"network", 3}, {"price", 1}}, "rules/0/id"},
      {{{"id", 1}, {"network", 0}, {"price", 1}}, "rules/0/creatives"},
      {{{"id", 1}, {"network", 3}, {"price", 1}, {"colour", "red"}}, "rules/0/colour"},
      {{{"id", "one"}, {"network", 3}, {"price", 1}}, "rules/0/id"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.path);
    auto r = Call("PUT", wf, {{"rules", json::array({b.rule})}});
    EXPECT_EQ(r.status, 400);
    ASSERT_TRUE(r.body.contains("errors")) << r.text;
    EXPECT_EQ(r.body["errors"][0]["path"], b.path) << r.text;
    EXPECT_FALSE(r.body["errors"][0]["reason"].get<std::string>().empty());
  }
  // None of the rejected requests may have made a new version; the base_version used next relies
  // on this too.
  EXPECT_EQ(server_->Current()->version, v1);

  auto put = Call("PUT", wf,
                  {{"rules", json::parse(R"([{"id": 50, "network": 8, "price": 0, "limit": 5, "used": 0, "show_time": 15}])")},
                   {"base_version", v1},
                   {"comment", "ironSource only"}});
  ASSERT_EQ(put.status, 200) << put.text;
  const auto v2 = put.body["version"].get<std::int64_t>();
  // v1 was current for the request above, but that request made v2 current. Sending v1 again now
  // means editing an outdated state, which gives 409 instead of overwriting the newer rules.
  EXPECT_EQ(Call("PUT", wf, {{"rules", json::array()}, {"base_version", v1}}).status, 409);

  auto versions = Call("GET", "/admin/api/versions?scope=waterfalls/zelk/com.zelk.carfix/0/0");
  ASSERT_EQ(versions.status, 200);
  ASSERT_GE(versions.body["versions"].size(), 1u);
  // The newest version comes first, so index 0 is the change just made, with the logged-in user as
  // its author.
  EXPECT_EQ(versions.body["versions"][0]["version"], v2);
  EXPECT_EQ(versions.body["versions"][0]["author"], "alice");
  EXPECT_EQ(versions.body["versions"][0]["comment"], "ironSource only");
  // The waterfall change must not appear under another scope; at most one entry is left there.
  EXPECT_TRUE(Call("GET", "/admin/api/versions?scope=rating").body["versions"].size() <= 1u);

  auto diff = Call("GET", "/admin/api/versions/diff?from=" + std::to_string(v1) + "&to=" + std::to_string(v2));
  ASSERT_EQ(diff.status, 200);
  // The path looked for is the scope followed by the rule's index and the field, so
  // ".../0/0/0/network" is the network of the first rule, changed from 3 to 8.
  bool sawNetwork = false;
  for (const json& c : diff.body["changes"])
    if (c["path"] == "waterfalls/zelk/com.zelk.carfix/0/0/0/network") sawNetwork = c["from"] == 3 && c["to"] == 8;
  EXPECT_TRUE(sawNetwork) << diff.text;

  // Rolls back this one scope to its content at v1. The rollback is listed as the newest version
  // with its own source, so the history grows rather than being cut back to v1.
  auto back =
      Call("POST", "/admin/api/versions/" + std::to_string(v1) + "/rollback", {{"scope", "waterfalls/zelk/com.zelk.carfix/0/0"}});
  ASSERT_EQ(back.status, 200) << back.text;
  EXPECT_EQ(Call("GET", wf).body["rules"][0]["network"], 3);
  EXPECT_EQ(Call("GET", "/admin/api/versions").body["versions"][0]["source"], "rollback");
}

TEST_P(AdminApi, NoReplyCarriesARawClientIdATokenOrAPasswordHash) {
  // An event and a crash from the same client are stored first, so the replies checked below have
  // something of that client to reveal.
  Send("/event/api/ETShow",
       With(DeviceForm("raw-id-777"), {{"AdNetworkId", "3"}, {"AdPriceLevel", "2"}, {"AdTypeId", "0"}, {"RuleId", "11"}}));
  Send("/crash/report", With(DeviceForm("raw-id-777"), {{"Details", "d"}, {"Report", "r"}}));
  Login();
  // Clients are addressed by this hash; the story path below takes it in place of the raw
  // identifier.
  const std::string hash = server_->Hasher()("raw-id-777");
  for (const char* path :
       {"/admin/api/config", "/admin/api/events", "/admin/api/apps", "/admin/api/meta", "/admin/api/health",
        "/admin/api/reports/daily", "/admin/api/reports/crashes", "/admin/api/versions/1", "/admin/api/settings"}) {
    SCOPED_TRACE(path);
    auto r = Call("GET", path);
    EXPECT_EQ(r.status, 200) << r.text;
    EXPECT_THAT(r.text, ::testing::Not(::testing::HasSubstr("raw-id-777")));
    // Looks for the token's SHA-256 as well as the token itself, since the configuration reply
    // could carry either.
    EXPECT_THAT(r.text, ::testing::Not(::testing::HasSubstr(server::Sha256Hex(kToken))));
    EXPECT_THAT(r.text, ::testing::Not(::testing::HasSubstr("argon2")));
    EXPECT_THAT(r.text, ::testing::Not(::testing::HasSubstr(kToken)));
  }
  auto story = Call("GET", "/admin/api/clients/" + hash + "/story");
  ASSERT_EQ(story.status, 200);
  // The items run in the order they were sent, the show before the crash report, though they are
  // records of different kinds.
  ASSERT_EQ(story.body["items"].size(), 2u);
  EXPECT_EQ(story.body["items"][0]["command"], "ETShow");
  EXPECT_EQ(story.body["items"][1]["command"], "report");
  // Here the raw identifier goes in, and only its hash comes back.
  EXPECT_EQ(Call("POST", "/admin/api/clients/lookup", {{"client_raw", "raw-id-777"}}).body["client"], hash);
}

TEST_P(AdminApi, EventsArePolledSinceAnIdAndFiltered) {
  Login();
  Send("/event/api/ETShow",
       With(DeviceForm("a"), {{"AdNetworkId", "3"}, {"AdPriceLevel", "2"}, {"AdTypeId", "0"}, {"RuleId", "11"}}));
  Send("/event/api/ETClick",
       With(DeviceForm("a"), {{"AdNetworkId", "3"}, {"AdPriceLevel", "2"}, {"AdTypeId", "0"}, {"RuleId", "11"}}));
  Send("/event/api/ETShow",
       With(DeviceForm("b"), {{"AdNetworkId", "5"}, {"AdPriceLevel", "0"}, {"AdTypeId", "1"}, {"RuleId", "21"}}));
  auto all = Call("GET", "/admin/api/events");
  ASSERT_EQ(all.body["events"].size(), 3u);
  const auto first = all.body["events"][0]["id"].get<std::int64_t>();
  // Polling leaves out the given id itself: of three events, those after the first are two. This
  // also shows that the list begins with the oldest, so a page can go on from the last id it has
  // seen.
  EXPECT_EQ(Call("GET", "/admin/api/events?since=" + std::to_string(first)).body["events"].size(), 2u);
  EXPECT_EQ(Call("GET", "/admin/api/events?command=ETShow").body["events"].size(), 2u);
  EXPECT_EQ(Call("GET", "/admin/api/events?ad_type=1").body["events"].size(), 1u);
  // client takes the hash, while client_raw below takes the identifier as the device sent it.
  EXPECT_EQ(Call("GET", "/admin/api/events?client=" + server_->Hasher()("a")).body["events"].size(), 2u);
  EXPECT_EQ(Call("GET", "/admin/api/events?client_raw=b").body["events"].size(), 1u);
}

TEST_P(AdminApi, TheEventStreamSendsEventsAsTheyArrive) {
  Login();
  Send("/event/api/ETShow", With(DeviceForm("a"), {{"AdNetworkId", "3"}, {"AdPriceLevel", "2"}, {"AdTypeId", "0"}}));
  std::string received;
  // The click has to come from another thread, because the Get below occupies this one while it
  // reads the stream. The 300 ms delay is meant to let the reader connect first, so that the click
  // arrives on an open stream.
  std::thread later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Send("/event/api/ETClick", With(DeviceForm("a"), {{"AdNetworkId", "3"}, {"AdPriceLevel", "2"}, {"AdTypeId", "0"}}));
  });
  auto c = Client();
  // From the start: the show at once, the click when it comes; then the reader stops.
  c.Get("/admin/api/events/stream?since=0", {{"Cookie", "carfix_admin=" + cookie_}}, [&](const char* data, std::size_t n) {
    // One event may be split over several chunks, so the search runs over everything received so
    // far and not over the new piece.
    received.append(data, n);
    // Returning false makes the client library cancel the request; this is how the reader leaves
    // the stream once the click has arrived.
    return received.find("ETClick") == std::string::npos;
  });
  // A thread that is still joinable when destroyed ends the program, so the join comes before the
  // checks.
  later.join();
  // The server-sent events format: a line naming the event, then its data line.
  EXPECT_THAT(received, ::testing::HasSubstr("event: event\ndata: "));
  EXPECT_THAT(received, ::testing::HasSubstr("\"command\":\"ETShow\""));
  EXPECT_THAT(received, ::testing::HasSubstr("\"command\":\"ETClick\""));
  EXPECT_LT(received.find("ETShow"), received.find("ETClick"));
}

TEST_P(AdminApi, ReportsCountPerDayNetworkAndPriceWithRatesAndCsv) {
  // Sends one event from the default device; more adds the fields that only some commands have,
  // such as RuleId or ErrorType.
  auto ev = [&](const char* path, const char* net, const char* price, const char* type, Form more = {}) {
    Send(path, With(With(DeviceForm(), {{"AdNetworkId", net}, {"AdPriceLevel", price}, {"AdTypeId", type}}), more));
  };
  for (int i = 0; i < 3; ++i) ev("/event/api/ETAdLoaded", "3", "2", "0");
  ev("/event/api/ETLoadFailed", "3", "2", "0", {{"ErrorType", "2"}});
  ev("/event/api/ETLoadFailed", "3", "2", "0", {{"ErrorType", "3"}});
  for (int i = 0; i < 4; ++i) ev("/event/api/ETShow", "3", "2", "0", {{"RuleId", "11"}});
  ev("/event/api/ETClick", "3", "2", "0", {{"RuleId", "11"}});
  // Outside networks report rule id 0: the show belongs to the rule of its network whose
  // least price level it reached (rule 12: Facebook from medium).
  ev("/event/api/ETShow", "4", "2", "0", {{"RuleId", "0"}});
  ev("/event/api/ETShowError", "3", "2", "0", {{"Error", "x"}});
  // RewardIgnore decides the column: 0 is counted as rewarded and 1 as reward_ignored, one of each
  // here.
  ev("/event/api/ETReward", "3", "2", "2", {{"RuleId", "31"}, {"RewardIgnore", "0"}});
  ev("/event/api/ETReward", "3", "2", "2", {{"RuleId", "31"}, {"RewardIgnore", "1"}});
  // Growing counts from one client belong to one session, whose length is the last of them, 90.
  for (const char* sec : {"30", "60", "90"}) Send("/session/api/session", With(DeviceForm(), {{"TimerSec", sec}}));
  now_ += 100;
  // 30 is less than the 90 reported before, so it starts a second session; the mean is (90 + 30) /
  // 2 = 60.
  for (const char* sec : {"30"}) Send("/session/api/session", With(DeviceForm(), {{"TimerSec", sec}}));
  // The same details and report from two clients fall into one crash group with a count of 2 and 2
  // clients.
  Send("/crash/report", With(DeviceForm(), {{"Details", "U_SDK: X"}, {"Report", "402: y"}}));
  Send("/crash/report", With(DeviceForm("other"), {{"Details", "U_SDK: X"}, {"Report", "402: y"}}));
  Login();
  auto daily = Call("GET", "/admin/api/reports/daily?group=network,price,ad_type");
  ASSERT_EQ(daily.status, 200) << daily.text;
  // Stays null if no row matches, which the ASSERT catches before the fields are read. The
  // Facebook and rewarded events have rows of their own and must not be added to this one.
  json banner;
  for (const json& r : daily.body["rows"])
    if (r["ad_type"] == 0 && r["network"] == 3) banner = r;
  ASSERT_FALSE(banner.is_null()) << daily.text;
  // A load is counted by its outcome: 3 loaded and 2 failed make 5, and the fill rate is 3 / 5 =
  // 0.6.
  EXPECT_EQ(banner["loads"], 5);
  EXPECT_EQ(banner["fills"], 3);
  EXPECT_DOUBLE_EQ(banner["fill_rate"].get<double>(), 0.6);
  EXPECT_EQ(banner["failures_by_error"]["2"], 1);
  EXPECT_EQ(banner["failures_by_error"]["3"], 1);
  EXPECT_EQ(banner["showings"], 4);  // network 3 only: the rows are per network
  EXPECT_EQ(banner["clicks"], 1);
  // One click over 4 showings gives 0.25; the show error is counted separately and does not change
  // the divisor.
  EXPECT_DOUBLE_EQ(banner["ctr"].get<double>(), 0.25);
  EXPECT_EQ(banner["show_errors"], 1);

  auto stats = Call("GET", "/admin/api/waterfalls/zelk/com.zelk.carfix/0/0/stats");
  ASSERT_EQ(stats.status, 200) << stats.text;
  EXPECT_DOUBLE_EQ(stats.body["rules"][0]["fill_rate"].get<double>(), 0.6);
  EXPECT_EQ(stats.body["rules"][0]["showings"], 4);
  EXPECT_EQ(stats.body["rules"][0]["errors"]["2"], 1);
  // The single showing sent with rule id 0, now found under the second rule.
  EXPECT_EQ(stats.body["rules"][1]["showings"], 1);
  // No load was reported for this rule, so there is nothing to divide by; null keeps "no data"
  // apart from a fill rate of 0.
  EXPECT_TRUE(stats.body["rules"][1]["fill_rate"].is_null());

  auto c = Client();
  // The group columns come first, then the fixed ones, then a column for each error type that
  // occurred: err_2 and err_3 from the two failures above. The expected header ends with the line
  // break, so a further column would not match.
  auto csv = c.Get("/admin/api/reports/daily.csv?group=day,ad_type", {{"Cookie", "carfix_admin=" + cookie_}});
  ASSERT_EQ(csv->status, 200);
  EXPECT_THAT(csv->get_header_value("Content-Type"), ::testing::HasSubstr("text/csv"));
  EXPECT_THAT(csv->body, ::testing::StartsWith("day,ad_type,loads,fills,fill_rate,load_failures,showings,show_errors,clicks,ctr,"
                                               "rewarded,reward_ignored,err_2,err_3\n"));

  auto rewarded = Call("GET", "/admin/api/reports/daily?group=ad_type&ad_type=2");
  EXPECT_EQ(rewarded.body["rows"][0]["rewarded"], 1);
  EXPECT_EQ(rewarded.body["rows"][0]["reward_ignored"], 1);

  auto sessions = Call("GET", "/admin/api/reports/sessions");
  EXPECT_EQ(sessions.body["sessions"], 2);  // 90 s, then a new run at 30 s
  EXPECT_DOUBLE_EQ(sessions.body["mean"].get<double>(), 60.0);
  auto crashes = Call("GET", "/admin/api/reports/crashes");
  ASSERT_EQ(crashes.body["groups"].size(), 1u);
  EXPECT_EQ(crashes.body["groups"][0]["count"], 2);
  EXPECT_EQ(crashes.body["groups"][0]["clients"], 2);
}

TEST_P(AdminApi, EraseRemovesEveryRecordOfOneClientAndRetentionRemovesOldOnes) {
  Send("/event/api/ETShow", With(DeviceForm("erase-me"), {{"AdTypeId", "0"}}));
  Send("/session/api/session", With(DeviceForm("erase-me"), {{"TimerSec", "30"}}));
  Send("/event/api/ETShow", With(DeviceForm("keep-me"), {{"AdTypeId", "0"}}));
  Login();
  auto r = Call("POST", "/admin/api/clients/erase", {{"client_raw", "erase-me"}});
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["removed"]["events"], 1);
  EXPECT_EQ(r.body["removed"]["sessions"], 1);
  // What is left is the other client's showing; the client table below likewise keeps just that
  // one row.
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM clients").at(0).Int(0), 1);

  // Zero days is refused as a retention period, so a slip cannot ask for everything to be removed.
  EXPECT_EQ(Call("PUT", "/admin/api/retention", {{"days", 0}}).status, 400);
  EXPECT_EQ(Call("PUT", "/admin/api/retention", {{"days", 30}}).status, 200);
  // The argument acts as a cutoff, not as the current time: at now_ + 1 even the event just sent
  // is old enough to go, although the setting keeps 30 days.
  EXPECT_EQ(server_->Data().Purge(now_ + 1), 1);
  EXPECT_EQ(Count(), 0);
}

TEST_P(AdminApi, PagesNeedASessionAndCarryTheirSafetyHeaders) {
  auto c = Client();
  for (const char* page : {"/admin/", "/admin/index.html"}) {
    // No cookie is sent, so both forms of the index address lead to the login page instead of the
    // content.
    auto r = c.Get(page);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 303) << page;
    EXPECT_EQ(r->get_header_value("Location"), "/admin/login.html");
  }
  auto login = c.Get("/admin/login.html");
  EXPECT_EQ(login->status, 200);
  EXPECT_THAT(login->get_header_value("Content-Security-Policy"), ::testing::HasSubstr("default-src 'self'"));
  EXPECT_EQ(login->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(login->get_header_value("Cache-Control"), "no-store");
  // Scripts are served without a session, unlike the index page.
  auto js = c.Get("/admin/js/app.js");
  EXPECT_EQ(js->status, 200);
  EXPECT_THAT(js->get_header_value("Content-Type"), ::testing::StartsWith("text/javascript"));
  // A path that climbs out of /admin/ gets 404, not a file from outside the web root.
  EXPECT_EQ(c.Get("/admin/../config.json")->status, 404);
  Login();
  auto index = c.Get("/admin/", {{"Cookie", "carfix_admin=" + cookie_}});
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->body, "<html>index</html>");
}

TEST_P(AdminApi, ACrossSiteFormCannotChangeAnythingEvenWithTheCookie) {
  Login();
  auto c = Client();
  // These are the three content types a plain HTML form can send to another site without the
  // browser asking that site first.
  for (const char* type : {"application/x-www-form-urlencoded", "multipart/form-data; boundary=x", "text/plain"}) {
    // Both the cookie and the right token are sent, so the refusal must come from the content type
    // and not from the CSRF check.
    auto r = c.Put("/admin/api/retention", {{"Cookie", "carfix_admin=" + cookie_}, {"X-CSRF-Token", csrf_}}, "days=1", type);
    // 415 from the API; a form that is not even well formed stops in the server library (400).
    EXPECT_TRUE(r->status == 415 || r->status == 400) << type << " " << r->status;
  }
  // The body asked for 1 day; the value is still 90, so nothing was applied.
  EXPECT_EQ(server_->Current()->config.retentionDays, 90);
}

TEST_P(AdminApi, ARuleRequestKeepsWhatWasSentBackForTheClientsStory) {
  Send("/qurator/api/init", With(DeviceForm(), {{"AdTypeId", "-2"}, {"AdTypeList", "0,2"}, {"ResetQueue", "1"}}));
  // The reply is read back from the stored event, so the test first makes sure that the init
  // record is there.
  ASSERT_EQ(CountSoon("command = 'init'"), 1);
  Login();
  auto events = Call("GET", "/admin/api/events?command=init");
  ASSERT_EQ(events.body["events"].size(), 1u) << events.text;
  const json reply = events.body["events"][0]["fields"]["reply"];
  // The queues are keyed by the ad types in AdTypeList, 0 and 2. Each rule is shortened to a pair
  // of network and price, in queue order: [3,2] then [4,1].
  EXPECT_EQ(reply["queues"]["0"], json::parse("[[3,2],[4,1]]"));
  EXPECT_EQ(reply["queues"]["2"], json::parse("[[3,2]]"));
  // Storing the version next to the queues ties what the client received to the configuration it
  // came from.
  EXPECT_EQ(reply["version"], server_->Current()->version);
}

// Tests written with TEST_P run only for suites that are instantiated, and this has to follow the
// fixture it names.
SERVER_SUITE(AdminApi);

}  // namespace
