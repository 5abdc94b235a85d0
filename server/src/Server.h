#pragma once
// The ad back end in one process: the rule server, the reserve host, the session,
// event and crash-report servers under their prefixes, the admin API and its pages.
// Request threads share the store (transactions) and the configuration, which is an
// immutable snapshot swapped whole on a change.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/src/Config.h"
#include "server/src/Crypto.h"
#include "server/src/Store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8780;                         // 0: any free port (tests)
  std::string database;                    // SQLite file or PostgreSQL address; default data/carfix.sqlite
  std::filesystem::path dataDir = "data";  // reserve copies, the client hash key, the SQLite file
  std::filesystem::path configFile;        // empty: the stored configuration only
  std::filesystem::path webRoot;           // the dashboard's pages, served at /admin/
  std::filesystem::path hashKeyFile;       // default dataDir/client-hash.key
  int threads = 64;
  std::size_t maxBody = 1 << 20;      // any request
  std::size_t maxSdkBody = 64 << 10;  // an SDK request
  std::size_t maxFields = 64;         // fields of one form
  std::size_t maxFieldLength = 4096;  // one value (crash texts: 4 times that)
  int readTimeoutSeconds = 5;         // a client that sends nothing for this long is dropped
  int adminIdleMinutes = 30;
  int adminAbsoluteHours = 12;
  bool secureCookie = false;            // behind https
  int watchMillis = 1000;               // how often the file and the store are checked for a newer configuration
  std::function<std::int64_t()> clock;  // Unix seconds; the real clock when empty
};

struct Snapshot {
  std::int64_t version = 0;
  Config config;
  json doc;  // with secrets, as stored
};

struct ChangeResult {
  bool ok = false;
  std::int64_t version = 0;
  int status = 200;  // 400 invalid, 409 conflict
  std::vector<Issue> issues;
};

class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds; throws when the address is taken. Then Run() serves until Stop().
  void Bind();
  int Port() const { return m_port; }
  void Run();
  void Start();  // Bind and Run on a thread of its own
  void Stop();

  std::shared_ptr<const Snapshot> Current() const;
  // Checks and keeps a new configuration document (with secrets) as the next version.
  ChangeResult Change(const json& doc, const std::string& author, const std::string& comment, const std::string& source,
                      std::optional<std::int64_t> baseVersion = std::nullopt);
  Store& Data() { return *m_store; }
  const ClientHasher& Hasher() const { return *m_hasher; }
  std::int64_t Now() const;
  const Options& Opts() const { return m_options; }

  // A refused request: counted per kind, the first of each kind logged (never with the
  // query, which holds the token).
  void Refuse(httplib::Response& res, int status, const std::string& kind, const std::string& detail = {});
  std::map<std::string, std::int64_t> Refusals() const;

  // The reserve copies of every account and store, written where a static host serves them.
  void WriteReserve(const Snapshot& s);
  std::filesystem::path ReserveDir() const { return m_options.dataDir / "reserve"; }
  // The init document for one app and store, for a client (empty client: the reserve copy).
  ojson InitDocument(const Snapshot& s, const Account& account, const App& app, const StoreRules& store,
                     const std::vector<int>& adTypes, const std::string& client, bool resetQueue);

 private:
  void Routes();
  void SdkRoutes();
  void HandleSdk(const httplib::Request& req, httplib::Response& res, int command);
  void Reload(bool fromFile);
  void Watch();
  void Adopt(std::shared_ptr<const Snapshot> s);

  Options m_options;
  std::unique_ptr<Store> m_store;
  std::unique_ptr<ClientHasher> m_hasher;
  std::unique_ptr<httplib::Server> m_http;
  int m_port = 0;
  int m_listenFd = -1;
  mutable std::mutex m_configMutex;
  std::mutex m_changeMutex;
  std::shared_ptr<const Snapshot> m_current;
  std::filesystem::file_time_type m_fileTime{};
  mutable std::mutex m_refusalMutex;
  std::map<std::string, std::int64_t> m_refusals;
  std::atomic<bool> m_stopping{false};
  std::mutex m_watchMutex;
  std::condition_variable m_watchWake;
  std::thread m_watcher;
  std::thread m_runner;
  std::int64_t m_lastPurge = 0;
  std::shared_ptr<void> m_admin;

 public:
  // Set by the admin API: true when the request carries a live admin session.
  std::function<bool(const httplib::Request&)> m_hasSession;
};

std::shared_ptr<void> RegisterAdmin(Server& server, httplib::Server& http);
// The handler wrote its own reply: the server's after-reply count leaves it alone.
void NoteReplied();
// Loads the client hash key from `file`, making a new random one there when it is missing.
std::string LoadOrMakeKey(const std::filesystem::path& file);
void Log(const std::string& line);

}  // namespace server
