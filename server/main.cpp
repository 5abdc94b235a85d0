// carfix-server: the ad back end the SDK talks to, with its admin API and pages.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "server/src/Server.h"

namespace fs = std::filesystem;
using namespace server;

namespace {

// Printed on standard output for --help, which exits with 0, and on standard error after a wrong
// argument, which exits with 2. The defaults named here are plain text, so a changed default in
// the options has to be changed here by hand.
const char* const kHelp = R"(usage: carfix-server [OPTIONS]            serve
       carfix-server check-config FILE       check a configuration file and say what is wrong
       carfix-server new-token               print a new account token and the hash for the file
       carfix-server hash-token              read a token on standard input, print its hash
       carfix-server hash-password           read a password on standard input, print its hash
       carfix-server add-admin USER --config FILE
                                             read a password on standard input and add (or
                                             replace) that admin user in the file

Options:
  --config FILE       the configuration (JSON; see README "The ad back end"); checked on
                      start and whenever it changes, a refused change keeps the running one
  --data DIR          data folder: SQLite file, reserve copies, client hash key (default ./data)
  --db ADDRESS        a SQLite file, or a PostgreSQL address ("host=... dbname=..." or
                      postgresql://...); default DIR/carfix.sqlite
  --host HOST         address to listen on (default 127.0.0.1)
  --port N            port (default 8780; 0 picks a free one and prints it)
  --web-root DIR      the dashboard's pages, served at /admin/
  --hash-key-file F   the key client ids are hashed with (default DIR/client-hash.key,
                      made on first start)
  --threads N         request threads (default 64)
  --secure-cookie     the admin cookie is for https only
  --admin-idle-minutes N  an admin session ends after N minutes without a call (default 30)
  --help              this text
)";

// Reads one line, so a secret comes in by pipe or keyboard and does not show up in the process
// list as an argument would. A trailing carriage return from a Windows-style line is cut, since it
// would otherwise become part of the hash. End of input gives an empty string.
std::string ReadSecret() {
  std::string s;
  std::getline(std::cin, s);
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

// Looks for the pages relative to the running binary: /usr/bin/carfix-server leads to
// /usr/share/carfix/server/web. If that folder is not there, as when running from a build tree,
// the path compiled in by CARFIX_SERVER_SOURCE_WEB_ROOT is used. --web-root replaces either one.
fs::path DefaultWebRoot(const char* argv0) {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = exe.parent_path().parent_path() / "share" / "carfix" / "server" / "web";
    if (fs::is_directory(installed)) return installed;
  }
  (void)argv0;
  return CARFIX_SERVER_SOURCE_WEB_ROOT;
}

int AddAdmin(const std::string& user, const fs::path& file) {
  std::ifstream in(file);
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    std::cerr << file << ": not a JSON object\n";
    return 1;
  }
  const std::string password = ReadSecret();
  if (password.size() < 8) {
    std::cerr << "the password needs at least 8 characters\n";
    return 1;
  }
  // Indexing creates a null entry when the key is missing, and the next line turns that, or a
  // value of another type, into an empty list.
  json& users = doc["admin_users"];
  if (!users.is_array()) users = json::array();
  json entry = {{"name", user}, {"password_hash", HashPassword(password)}};
  bool replaced = false;
  for (json& u : users)
    if (u.value("name", "") == user) u = entry, replaced = true;
  if (!replaced) users.push_back(entry);
  // The whole changed document goes through the same ReadConfig as check-config before anything is
  // written, so a file with a fault elsewhere is left as it was and the faults are printed.
  std::vector<Issue> issues;
  if (!ReadConfig(doc, issues)) {
    std::cerr << Describe(issues, file.string()) << "\n";
    return 1;
  }
  // The text goes to FILE.tmp in the same folder and the rename then swaps it in as one step. A
  // server that watches the file therefore does not read it while it is being written. The two
  // must stay on one file system for the rename to work.
  const fs::path tmp = file.string() + ".tmp";
  std::ofstream(tmp) << doc.dump(2) << "\n";
  fs::rename(tmp, file);
  std::cout << (replaced ? "replaced" : "added") << " admin user " << user << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CryptoInit();
  Options o;
  o.webRoot = DefaultWebRoot(argv[0]);
  std::string command;
  std::string adminUser;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves the loop's own index forward, so the value is consumed and is not looked at as an
    // argument in the next round. An option at the end of the line without its value ends the
    // program with 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n" << kHelp;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--config")
      o.configFile = value();
    else if (a == "--data")
      o.dataDir = value();
    else if (a == "--db")
      o.database = value();
    else if (a == "--host")
      o.host = value();
    else if (a == "--port")
      o.port = std::atoi(value().c_str());
    else if (a == "--web-root")
      o.webRoot = value();
    else if (a == "--hash-key-file")
      o.hashKeyFile = value();
    else if (a == "--threads")
      o.threads = std::max(2, std::atoi(value().c_str()));
    else if (a == "--secure-cookie")
      o.secureCookie = true;
    else if (a == "--admin-idle-minutes")
      o.adminIdleMinutes = std::max(1, std::atoi(value().c_str()));
    else if (command.empty() && a.rfind("--", 0) != 0)
      command = a;
    else if (command == "add-admin" && adminUser.empty())
      adminUser = a;
    else if (command == "check-config" && o.configFile.empty())
      o.configFile = a;
    else {
      std::cerr << "unknown argument " << a << "\n" << kHelp;
      return 2;
    }
  }
  if (command == "new-token") {
    const std::string token = RandomHex(24);
    std::cout << "token:        " << token << "\ntoken_sha256: " << Sha256Hex(token) << "\n";
    return 0;
  }
  if (command == "hash-token") {
    std::cout << Sha256Hex(ReadSecret()) << "\n";
    return 0;
  }
  if (command == "hash-password") {
    std::cout << HashPassword(ReadSecret()) << "\n";
    return 0;
  }
  if (command == "add-admin") {
    if (adminUser.empty() || o.configFile.empty()) {
      std::cerr << kHelp;
      return 2;
    }
    return AddAdmin(adminUser, o.configFile);
  }
  // An absent file ends up as "is not JSON" too, because parsing a stream that could not be opened
  // yields a discarded document instead of an exception.
  if (command == "check-config") {
    std::ifstream in(o.configFile);
    json doc = json::parse(in, nullptr, false);
    std::vector<Issue> issues;
    if (doc.is_discarded())
      issues.push_back({"", "is not JSON"});
    else
      ReadConfig(doc, issues);
    if (issues.empty()) {
      std::cout << o.configFile.string() << ": ok\n";
      return 0;
    }
    std::cerr << Describe(issues, o.configFile.string()) << "\n";
    return 1;
  }
  if (!command.empty() && command != "serve") {
    std::cerr << "unknown command " << command << "\n" << kHelp;
    return 2;
  }

  // The signals are blocked before the server exists because new threads inherit the mask. With
  // one thread left unblocked, SIGTERM would take its default action there and end the process
  // without Stop. SIGPIPE is ignored so that writing to a closed connection returns an error and
  // does not kill the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  try {
    Server server(o);
    server.Bind();
    Log("listening on http://" + o.host + ":" + std::to_string(server.Port()) +
        " (store: " + (server.Data().Kind() == DbKind::Sqlite ? "SQLite" : "PostgreSQL") + ", admin pages at /admin/)");
    // With --port 0 the number is known only after Bind. std::endl flushes it at once, so a
    // program that started the server through a pipe can read it without waiting.
    std::cout << "port " << server.Port() << std::endl;
    // sigwait takes the blocked SIGINT or SIGTERM in an ordinary thread, where logging and Stop
    // are allowed, which they would not be in a signal handler.
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&signals, &sig);
      Log("stopping");
      server.Stop();
    });
    server.Run();
    // If Run returns without a signal, the waiter is still in sigwait and join would hang; this
    // sends it the signal it waits for. Stop may then be called after Run has ended.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  } catch (const std::exception& e) {
    std::cerr << "carfix-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
