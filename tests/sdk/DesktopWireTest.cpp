// The program itself, run on a script against a server that records what arrives:
// nothing that names the computer or its user leaves it. The make is "desktop".
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/TestHttpServer.h"

// Starts the built program as a child process whose service addresses all point at a local
// recording server, lets a short script run it to its end, and then searches what arrived. The
// child gets a copy of this process's environment with the test's own settings added, and keeps
// its data in a temporary directory. Once it has ended, each form value is compared with the
// machine and user names collected here.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::TestHttpServer;

// What would name this machine or its user, where it is long enough to look for.
std::vector<std::string> PersonalTexts() {
  std::vector<std::string> out;
  // Zero-filled, and one byte is held back from gethostname, so the text stays terminated even
  // when a long name is cut.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) out.emplace_back(host);
  if (const passwd* pw = getpwuid(getuid())) {
    out.emplace_back(pw->pw_name);
    out.emplace_back(pw->pw_dir);
  }
  for (const char* var : {"USER", "LOGNAME", "HOME"})
    if (const char* v = std::getenv(var)) out.emplace_back(v);
  // Short or common words would match harmless values by chance. A user "bob" is dropped for its
  // three letters, while "/home/bob" is still looked for.
  std::erase_if(out, [](const std::string& s) { return s.size() < 4 || s == "root" || s == "/root"; });
  return out;
}

TEST(DesktopWireTest, AScriptedRunSendsTheMakeDesktopAndNothingOfTheComputersNames) {
  TestHttpServer server;
  for (const char* path : {"/q/api/init", "/q/api/gs"}) server.On(path, Reply::Gzipped("{}"));
  for (const char* path : {"/s/api/session", "/e/api/install", "/e/api/ETAdLoaded", "/e/api/ETLoadFailed", "/e/api/ETShow",
                           "/e/api/ETShowError", "/e/api/ETClick", "/e/api/ETReward", "/e/api/ETRateApp", "/c/report"})
    server.On(path, Reply::Text("ok"));

  std::string pattern = (fs::temp_directory_path() / "zelk-wire-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, which is why the pattern is a modifiable
  // string.
  const fs::path dir = mkdtemp(pattern.data());
  // The logo, the SDK's start and its first requests, then the game's main menu.
  std::ofstream(dir / "run.script") << "wait 8\nquit\n";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (std::string var :
       {"ZELK_URL_QURATOR=" + server.Url("/q"), "ZELK_URL_QURATOR_RESERVE=" + server.Url("/r"),
        "ZELK_URL_SESSION=" + server.Url("/s"), "ZELK_URL_EVENT=" + server.Url("/e"), "ZELK_URL_CRASH_REPORT=" + server.Url("/c"),
        "ZELK_DATA_DIR=" + dir.string(), std::string("SDL_VIDEODRIVER=dummy"), std::string("SDL_AUDIODRIVER=dummy")})
    env.push_back(var);
  std::vector<char*> envp;
  // These pointers lead into the strings of env, so env must not grow or change from here until
  // the child is started.
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = ZELK_CARFIX_PROGRAM, script = (dir / "run.script").string(), shots = (dir / "shots").string();
  std::string a1 = "--script", a2 = "--screenshot-dir", a3 = "--scene", a4 = "0";
  char* argv[] = {program.data(), a1.data(), script.data(), a2.data(), shots.data(), a3.data(), a4.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  // With WNOHANG the call returns 0 while the child still runs; its process id, or -1 on an error,
  // ends the loop.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(pid, SIGKILL);
      // Collects the killed child so that it does not stay behind as a zombie. The status now
      // tells of a signal, so the exit check below fails as well.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the program did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The error code overload keeps a failed clean-up from throwing and ending the test before its
  // checks.
  std::error_code ec;
  fs::remove_all(dir, ec);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << status;

  const std::vector<RecordedRequest> requests = server.Requests();
  int withMake = 0;
  const std::vector<std::string> personal = PersonalTexts();
  for (const RecordedRequest& r : requests) {
    if (auto make = r.Field("Make")) {
      ++withMake;
      EXPECT_EQ(*make, "desktop") << r.path;
    }
    for (const auto& [name, value] : r.form)
      for (const std::string& p : personal)
        EXPECT_EQ(value.find(p), std::string::npos) << r.path << " " << name << " holds " << p;
  }
  // Without this the check of the make would pass on a run that sent nothing.
  EXPECT_GT(withMake, 0) << requests.size() << " requests, none with a make";
}

}  // namespace
