/*
 * Runs HTTP tests against a live server and then looks into its database from outside. SetUp picks
 * the store from the test parameter, puts the token's hash into the configuration and calls
 * Configure, which writes the file, builds the Server and starts it. A test may call Configure
 * again to restart over the same store. Post sends multipart forms with the test credentials in
 * the query string, while Query and Count open a connection of their own. TearDown stops the
 * server before it drops the database and deletes the folder.
 */
#pragma once
// A real server on 127.0.0.1 (a free port) over a fresh store: a SQLite file in a
// temporary folder, or a database of its own on the PostgreSQL that $CARFIX_TEST_PG
// names (./do test starts one). Without PostgreSQL its cases are skipped, except in CI,
// where they fail.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/src/Crypto.h"
#include "server/src/Db.h"
#include "server/src/Server.h"

namespace testsupport::server {

namespace fs = std::filesystem;
using ::server::json;

inline const char* kToken = "test-token-1234567890";
// The account and the bundle are spelled out again inside BaseConfig's raw JSON, which cannot
// refer to these constants: change both places together.
inline const char* kAccount = "zelk";
inline const char* kBundle = "com.zelk.carfix";

// A small configuration: banner AdMob high then Facebook medium, interstitial Unity Ads,
// reward AdMob with a day limit of 3.
inline json BaseConfig() {
  return json::parse(R"({
    "settings": {"session_period": 30, "top_show_time": 20, "image_domain": "https://img.example", "click_domain": "", "video_domain": ""},
    "reward": {"per_day": 3, "min_interval": 0, "count_ignored": false},
    "rating": {"enabled": true, "first_after": 600, "repeat_after": 86400, "question_id": 7, "min_stars": 4, "later_after": 3600},
    "retention": {"days": 90},
    "admin_users": [],
    "accounts": [{"id": "zelk", "name": "Zelk", "token_sha256": "",
      "apps": [{"bundle": "com.zelk.carfix", "stores": [{"store": 0, "waterfalls": {
        "0": [{"id": 11, "network": 3, "price": 2, "limit": -1, "used": 0, "show_time": 40},
              {"id": 12, "network": 4, "price": 1, "limit": 2, "used": 0, "show_time": 30}],
        "1": [{"id": 21, "network": 5, "price": 0, "limit": -1, "used": 0, "show_time": 3}],
        "2": [{"id": 31, "network": 3, "price": 2, "limit": -1, "used": 0, "show_time": 30}]}}]}]}]
  })");
}

inline std::string PgBase() {
  const char* v = std::getenv("CARFIX_TEST_PG");
  // An unset variable becomes an empty string, because a std::string must not be built from a null
  // pointer.
  return v ? v : "";
}

// A form field list as the SDK sends it.
using Form = std::vector<std::pair<std::string, std::string>>;

inline Form DeviceForm(const std::string& client = "device-1") {
  return {{"Bundle", kBundle}, {"GAID", client}, {"GaidType", "1"}, {"OSint", "0"}};
}

// Takes the form by value, so the caller's copy stays as it was. A key that is already there is
// sent twice, not replaced.
inline Form With(Form f, const Form& more) {
  f.insert(f.end(), more.begin(), more.end());
  return f;
}

class ServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ::server::CryptoInit();
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/carfix-server-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    if (GetParam() == "postgres") {
      if (PgBase().empty()) {
        if (std::getenv("CI")) FAIL() << "CARFIX_TEST_PG is not set: the PostgreSQL cases cannot run in CI";
        GTEST_SKIP() << "no PostgreSQL (CARFIX_TEST_PG unset)";
      }
      // The name is stored before CREATE DATABASE runs, so TearDown tries the drop even if a later
      // step of SetUp throws; IF EXISTS covers a creation that failed.
      dbName_ = "carfix_t_" + ::server::RandomHex(6);
      auto admin = ::server::OpenPostgres(PgBase());
      admin->Script("CREATE DATABASE " + dbName_);
      // Appended as a keyword=value pair, so CARFIX_TEST_PG must use that form and not a URI.
      database_ = PgBase() + " dbname=" + dbName_;
    } else {
      database_ = (dir_ / "store.sqlite").string();
    }
    config_ = BaseConfig();
    config_["accounts"][0]["token_sha256"] = ::server::Sha256Hex(kToken);
    Configure(config_);
  }

  void TearDown() override {
    server_.reset();
    if (!dbName_.empty()) {
      try {
        auto admin = ::server::OpenPostgres(PgBase());
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail.
        admin->Script("DROP DATABASE IF EXISTS " + dbName_ + " WITH (FORCE)");
      } catch (...) {
      }
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void WriteConfig(const json& doc) {
    const fs::path tmp = dir_ / "config.json.tmp";
    // The temporary stream is closed at the end of this statement, so the rename puts a complete
    // file in place and a server polling the path never reads half of one.
    std::ofstream(tmp) << doc.dump(2);
    fs::rename(tmp, dir_ / "config.json");
  }

  virtual void Adjust(::server::Options&) {}

  // Starts (or restarts) the server with this configuration file.
  void Configure(const json& doc) {
    // The old server goes first, since the new one uses the same data folder and database.
    server_.reset();
    WriteConfig(doc);
    ::server::Options o;
    // Port 0 lets the system choose, so a restart may change the port: take a new Client()
    // afterwards.
    o.port = 0;
    o.dataDir = dir_ / "data";
    o.database = database_;
    o.configFile = dir_ / "config.json";
    o.readTimeoutSeconds = 1;
    o.watchMillis = 50;
    o.threads = 16;
    // The server reads the test's clock through now_, which is atomic because its threads may read
    // while a test moves the time.
    o.clock = [this] { return now_.load(); };
    // Comes last so that an override can change the options set above.
    Adjust(o);
    server_ = std::make_unique<::server::Server>(o);
    server_->Start();
  }

  httplib::Client Client() {
    httplib::Client c("127.0.0.1", server_->Port());
    c.set_read_timeout(10, 0);
    return c;
  }

  std::string Auth(const std::string& token = kToken, const std::string& account = kAccount) {
    return "?id=" + account + "&token=" + token;
  }

  // An empty auth means the default credentials; to leave them out, pass a non-empty query string.
  httplib::Result Post(const std::string& path, const Form& form, const std::string& auth = {}, bool gzip = false) {
    httplib::MultipartFormDataItems items;
    for (const auto& [k, v] : form) items.push_back({k, v, "", ""});
    httplib::Headers headers{{"Accept-Encoding", gzip ? "gzip" : ""}};
    auto c = Client();
    // Keeps the body as it arrived, so a test can see whether the reply was compressed.
    c.set_decompress(false);
    return c.Post((path + (auth.empty() ? Auth() : auth)).c_str(), headers, items);
  }

  // Rows of the store, straight from the database.
  ::server::Rows Query(const std::string& sql, const ::server::Params& p = {}) {
    auto db = ::server::OpenDatabase(database_);
    return db->Query(sql, p);
  }
  std::int64_t Count(const std::string& where = "1 = 1") {
    return Query("SELECT COUNT(*) FROM events WHERE " + where).at(0).Int(0);
  }
  // Rule requests are recorded just after their reply: wait a little for them.
  std::int64_t CountSoon(const std::string& where, std::int64_t atLeast = 1) {
    std::int64_t n = 0;
    // Polls up to 500 times, 10 ms apart, about 5 seconds. On timeout the last count is returned,
    // so the caller's own check reports the shortfall.
    for (int i = 0; i < 500 && (n = Count(where)) < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return n;
  }

  fs::path dir_;
  std::string dbName_, database_;
  json config_;
  std::atomic<std::int64_t> now_{1800000000};
  std::unique_ptr<::server::Server> server_;
};

inline std::string StoreName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

#define SERVER_SUITE(Suite)                                                                                  \
  INSTANTIATE_TEST_SUITE_P(Stores, Suite, ::testing::Values(std::string("sqlite"), std::string("postgres")), \
                           ::testsupport::server::StoreName)

}  // namespace testsupport::server
