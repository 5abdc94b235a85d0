/*
 * Checks how BuildConfig puts its values together and what it tells the log while doing so.
 * Defaults come first, the JSON file overrides them and environment variables override the file; a
 * value that can't be used leaves the earlier one in place. Write puts a file into the test's own
 * folder, the env map takes the place of the process environment, and LoadLogged loads and adds
 * the log to one string. Fill env before loading, and clear the string before a second load whose
 * lines are counted. The rest covers where the file is looked for and how Describe keeps the
 * account and token out of its text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "engine/core/Log.h"
#include "sdk/net/BuildConfig.h"
#include "support/LogCapture.h"

namespace {

using Zelk::Ads::SDK::BuildConfig;
namespace fs = std::filesystem;

class BuildConfigTest : public testing::Test {
 protected:
  BuildConfigTest() {
    // The process number and a random number keep test programs that run side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("sdkconfig-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  // remove_all deletes symbolic links without following them, so of the link to /dev/zero only the
  // link goes.
  ~BuildConfigTest() override { fs::remove_all(dir_); }

  // The name is fixed, so a second Write in a test replaces the first file. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before the path is
  // returned.
  fs::path Write(const std::string& text) {
    const fs::path file = dir_ / "zelk_sdk.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // Looks a name up at the moment it is asked for, so later changes to env count. Null stands for
  // an unset variable, as with getenv; the text returned is valid only until its entry changes.
  BuildConfig::Environment Env() {
    return [this](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
  }
  // Loads while capturing the log.
  BuildConfig LoadLogged(const fs::path& file) {
    testsupport::LogCapture log;
    BuildConfig c = BuildConfig::Load(file, Env());
    // Appended, not assigned: the messages of several loads in one test add up.
    logged += log.Text();
    return c;
  }

  fs::path dir_;
  std::map<std::string, std::string> env;
  std::string logged;
};

TEST_F(BuildConfigTest, DefaultsAreLoopbackWithoutAccount) {
  const BuildConfig c = LoadLogged(dir_ / "missing.json");
  // rfind with position 0 can match only at the start, so this asks whether the address begins
  // with the prefix.
  for (const std::string* url : {&c._URL_QURATOR, &c._URL_QURATOR_RESERVE, &c._URL_SESSION, &c._URL_EVENT, &c._URL_CRASH_REPORT})
    EXPECT_EQ(url->rfind("http://127.0.0.1:", 0), 0u) << *url;
  EXPECT_EQ(c.m_zelkAdsAccountId, "");
  EXPECT_EQ(c.m_zelkAdsToken, "");
  EXPECT_EQ(c.m_requestTimeout, std::chrono::seconds(60));
  EXPECT_EQ(logged, "") << "a missing file is no error";
}

// Event address, token and timeout are given in both places and the environment's win, so the
// timeout is 30 and not 45. Both slashes at the end of "ev//" go, not just one.
TEST_F(BuildConfigTest, FileThenEnvironment) {
  const fs::path file = Write(R"({
    "urlQurator": "https://rules.example.com/",
    "urlQuratorReserve": "https://static.example.com/cdn",
    "urlSession": "https://session.example.com",
    "urlEvent": "https://event.example.com",
    "urlCrashReport": "https://crash.example.com",
    "accountId": "file-account",
    "token": "file-token",
    "requestTimeoutSeconds": 45
  })");
  env["ZELK_URL_EVENT"] = "http://10.0.0.2:9000/ev//";
  env["ZELK_ADS_TOKEN"] = "env-token";
  env["ZELK_REQUEST_TIMEOUT_SECONDS"] = "30";
  const BuildConfig c = LoadLogged(file);
  EXPECT_EQ(c._URL_QURATOR, "https://rules.example.com") << "trailing slashes go, so \"/api\" joins cleanly";
  EXPECT_EQ(c._URL_QURATOR_RESERVE, "https://static.example.com/cdn");
  EXPECT_EQ(c._URL_SESSION, "https://session.example.com");
  EXPECT_EQ(c._URL_EVENT, "http://10.0.0.2:9000/ev");
  EXPECT_EQ(c._URL_CRASH_REPORT, "https://crash.example.com");
  EXPECT_EQ(c.m_zelkAdsAccountId, "file-account");
  EXPECT_EQ(c.m_zelkAdsToken, "env-token");
  EXPECT_EQ(c.m_requestTimeout, std::chrono::seconds(30));
  EXPECT_EQ(logged, "");
}

// Each value fails in its own way: wrong scheme, no host, a query, a number instead of text, a
// negative time, a space in the host, letters after a number. The timeout is refused twice, as -1
// and as "10s", so it stays at the default. The good token in the same file is still taken.
TEST_F(BuildConfigTest, UnusableValuesKeepThePreviousOne) {
  const fs::path file = Write(R"({
    "urlQurator": "ftp://rules.example.com",
    "urlSession": "http://",
    "urlEvent": "http://event.example.com/?x=1",
    "urlCrashReport": 5,
    "requestTimeoutSeconds": -1,
    "token": "file-token"
  })");
  env["ZELK_URL_QURATOR_RESERVE"] = "http://bad host";
  env["ZELK_REQUEST_TIMEOUT_SECONDS"] = "10s";
  const BuildConfig defaults;
  const BuildConfig c = LoadLogged(file);
  EXPECT_EQ(c._URL_QURATOR, defaults._URL_QURATOR);
  EXPECT_EQ(c._URL_QURATOR_RESERVE, defaults._URL_QURATOR_RESERVE);
  EXPECT_EQ(c._URL_SESSION, defaults._URL_SESSION);
  EXPECT_EQ(c._URL_EVENT, defaults._URL_EVENT);
  EXPECT_EQ(c._URL_CRASH_REPORT, defaults._URL_CRASH_REPORT);
  EXPECT_EQ(c.m_requestTimeout, defaults.m_requestTimeout);
  EXPECT_EQ(c.m_zelkAdsToken, "file-token");
  for (const char* name : {"urlQurator", "urlSession", "urlEvent", "urlCrashReport", "requestTimeoutSeconds",
                           "ZELK_URL_QURATOR_RESERVE", "ZELK_REQUEST_TIMEOUT_SECONDS"})
    EXPECT_NE(logged.find(name), std::string::npos) << name << " is reported:\n" << logged;
}

// A broken file must not echo its contents (the token) into the log.
TEST_F(BuildConfigTest, MalformedFileIsIgnoredWithoutQuotingIt) {
  // The missing comma before "oops" breaks the JSON after the token and account have been read,
  // yet neither is kept: the file counts as a whole or not at all.
  const fs::path file = Write(R"({"token": "sup3r-secret", "accountId": "acct-1" oops})");
  const BuildConfig c = LoadLogged(file);
  EXPECT_EQ(c.m_zelkAdsToken, "");
  EXPECT_NE(logged.find("zelk_sdk.json"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("sup3r-secret"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("acct-1"), std::string::npos) << logged;
}

// A folder there let the read error escape and stop the SDK (the logo waited its 11 s);
// /dev/zero grew to a gigabyte; a FIFO hung the start.
TEST_F(BuildConfigTest, WhatIsNoFileOrTooLargeIsIgnoredWithOneLine) {
  // make puts the odd thing at the given path, and said is the text the log must have right after
  // that path.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* said;
  };
  // The large file holds 1,048,576 blanks, sixteen times the limit, and is valid JSON, so only its
  // size can be the reason it is refused.
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "is a folder, not a file"},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a FIFO, not a file"},
      {"endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
      {"too large",
       [](const fs::path& p) { std::ofstream(p) << R"({"accountId": "acct-1", "pad": ")" << std::string(1 << 20, ' ') << "\"}"; },
       "is larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / c.name;
    c.make(file);
    // The path goes in through the variable and DefaultFile, the way a real start finds it.
    env = {{"ZELK_SDK_CONFIG", file.string()}};
    // Cleared so that the line count below covers this case alone.
    logged.clear();
    const BuildConfig config = LoadLogged(BuildConfig::DefaultFile(Env()));
    EXPECT_EQ(config._URL_QURATOR, BuildConfig{}._URL_QURATOR) << "the defaults";
    EXPECT_EQ(config.m_zelkAdsAccountId, "");
    EXPECT_NE(logged.find(file.string() + " " + c.said), std::string::npos) << logged;
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  }
}

TEST_F(BuildConfigTest, DescribeHidesTheAccount) {
  BuildConfig c;
  c.m_zelkAdsAccountId = "acct-1";
  c.m_zelkAdsToken = "sup3r-secret";
  const std::string text = c.Describe();
  EXPECT_EQ(text.find("acct-1"), std::string::npos) << text;
  EXPECT_EQ(text.find("sup3r-secret"), std::string::npos) << text;
  EXPECT_NE(text.find(c._URL_EVENT), std::string::npos) << text;
  EXPECT_NE(text.find("token set (hidden)"), std::string::npos) << text;
  EXPECT_NE(BuildConfig().Describe().find("token not set"), std::string::npos);
}

// The identifier has 5 + 10 = 15 characters; its first four are shown with the length, so "acct-1"
// no longer occurs in the text.
TEST_F(BuildConfigTest, DescribeShortensTheAccountId) {
  BuildConfig c;
  c.m_zelkAdsAccountId = "acct-1234567890";
  const std::string text = c.Describe();
  EXPECT_NE(text.find("account id acct... (15 characters)"), std::string::npos) << text;
  EXPECT_EQ(text.find("acct-1"), std::string::npos) << text;
  EXPECT_NE(BuildConfig().Describe().find("account id not set"), std::string::npos);
}

// Where the file is looked for: the one the environment names, the one beside the
// program when there is one (none is beside the test program), else the user's
// configuration folder.
TEST_F(BuildConfigTest, FileNamedBesideTheExecutableOrInTheConfigurationFolder) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    fs::path expected;
  };
  const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  // A file beside the test program would win over the folders below and spoil the expected paths,
  // so the test stops here if there is one.
  ASSERT_FALSE(fs::exists(exeDir / "zelk_sdk.json"));
  // The first case sets both variables to show that the named file wins. With nothing set, the
  // answer is the path beside the program even though no file is there.
  const Case cases[] = {
      {"named", {{"ZELK_SDK_CONFIG", (dir_ / "other.json").string()}, {"XDG_CONFIG_HOME", "/cfg"}}, dir_ / "other.json"},
      {"xdg", {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/p"}}, "/cfg/carfix/zelk_sdk.json"},
      {"relative xdg is ignored", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/p"}}, "/home/p/.config/carfix/zelk_sdk.json"},
      {"home", {{"HOME", "/home/p"}}, "/home/p/.config/carfix/zelk_sdk.json"},
      {"nothing", {}, exeDir / "zelk_sdk.json"},
  };
  for (const Case& c : cases) {
    // Replaced as a whole, so no variable of the previous case is left.
    env = c.env;
    EXPECT_EQ(BuildConfig::DefaultFile(Env()), c.expected) << c.name;
  }
}

// A file the developer named must be there, and a key it should not have is a slip:
// each is said once, without quoting a value.
TEST_F(BuildConfigTest, NamedFileMissingOrUnknownKeysAreSaidOnce) {
  env["ZELK_SDK_CONFIG"] = (dir_ / "absent.json").string();
  LoadLogged(dir_ / "absent.json");
  EXPECT_NE(logged.find("ZELK_SDK_CONFIG names " + (dir_ / "absent.json").string()), std::string::npos) << logged;
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;

  // The variable still names the absent file and would bring its message into the second count.
  env.clear();
  logged.clear();
  // Keys are matched by exact case, so "Token" is unknown and doesn't override "token". The
  // message lists it before "urlEvnt", although the file has them the other way round.
  const BuildConfig c = LoadLogged(Write(R"({"token": "sup3r-secret", "urlEvnt": "http://x.example", "Token": "t2"})"));
  EXPECT_EQ(c.m_zelkAdsToken, "sup3r-secret");
  EXPECT_NE(logged.find("\"Token\", \"urlEvnt\""), std::string::npos) << logged;
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_EQ(logged.find("x.example"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("t2"), std::string::npos) << logged;
}

}  // namespace
