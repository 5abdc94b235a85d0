#pragma once
// Everything the server keeps: configuration versions, the SDKs' requests (events,
// session reports, crash reports), per-client counters for the rating schedule and the
// admin sessions. One schema for SQLite and PostgreSQL. Requests are written by one
// writer thread in batched transactions; Append returns once its request is committed.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/src/Db.h"

namespace server {

struct Event {
  std::int64_t time = 0;
  std::string command;  // wire name: "ETShow", "session", "report", ...
  std::string client;   // keyed hash
  std::string account, bundle;
  int store = 0;
  std::optional<std::int64_t> adType, network, price, ruleId, errorType, flag, value;
  std::string details, report;  // crash reports
  std::string fields;           // the rest of the form, JSON object text
  // Moves the client's rating schedule in the same transaction.
  std::optional<std::int64_t> rateNext;
  bool rateDone = false;
};

struct StoredEvent : Event {
  std::int64_t id = 0;
};

struct ConfigVersion {
  std::int64_t version = 0, time = 0;
  std::string author, comment, source, scopes, config;
};

struct ClientState {
  std::int64_t firstSeen = 0;
  std::optional<std::int64_t> rateNext;
  bool rateDone = false;
};

struct AdminSession {
  std::string user, csrf;
  std::int64_t created = 0, lastSeen = 0;
};

struct EventFilter {
  std::optional<std::int64_t> since;
  std::string client, command, account, bundle;
  std::optional<std::int64_t> adType;
  int limit = 200;
};

struct ReportFilter {
  std::int64_t fromDay = 0, toDay = 0;  // days since 1970-01-01, inclusive
  std::string account, bundle;
  std::optional<std::int64_t> store, adType, network, price;
};

class Store {
 public:
  explicit Store(const std::string& address);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  DbKind Kind() const { return m_kind; }
  // Queues the request and waits until it is durable; false when it could not be stored
  // (nothing of it is then kept).
  bool Append(Event event);
  // Queues the request for the next batch without waiting (rule requests: their record
  // is for the client's story, and the app's start should not wait for a disk).
  void AppendLater(Event event);
  std::size_t WrittenBatches() const { return m_batches.load(); }

  // Configuration versions.
  std::int64_t AddVersion(const std::string& config, const std::string& author, const std::string& comment,
                          const std::string& source, const std::string& scopes, std::int64_t now);
  std::optional<ConfigVersion> Version(std::int64_t version);
  std::optional<ConfigVersion> Latest();
  std::int64_t LatestNumber();
  std::vector<ConfigVersion> Versions(const std::string& scope, int limit);
  std::optional<ConfigVersion> LatestFromSource(const std::string& source);

  // Per-client facts the documents need.
  struct RewardWindow {
    int counted = 0;
    std::int64_t oldest = 0, last = 0;
  };
  RewardWindow Rewards(const std::string& client, std::int64_t since, bool countIgnored);
  std::optional<ClientState> Client(const std::string& client);
  std::map<int, int> ShowsByRule(const std::string& client, int adType, std::int64_t since);

  // Admin sessions, by the hash of their cookie.
  void PutSession(const std::string& idHash, const AdminSession& s);
  std::optional<AdminSession> Session(const std::string& idHash);
  void TouchSession(const std::string& idHash, std::int64_t now);
  void DropSession(const std::string& idHash);

  // Reading.
  std::vector<StoredEvent> Events(const EventFilter& f);
  std::vector<StoredEvent> Story(const std::string& client, int limit);
  std::int64_t CountEvents();
  struct ReportRow {
    std::map<std::string, Value> key;
    std::int64_t fills = 0, failures = 0, showings = 0, showErrors = 0, clicks = 0, rewarded = 0, rewardIgnored = 0;
    std::map<std::int64_t, std::int64_t> failuresByError;
  };
  std::vector<ReportRow> Daily(const ReportFilter& f, const std::vector<std::string>& group);
  std::vector<std::int64_t> SessionLengths(const ReportFilter& f);
  struct CrashGroup {
    std::string details, report;
    std::int64_t count = 0, clients = 0, first = 0, last = 0;
  };
  std::vector<CrashGroup> Crashes(const ReportFilter& f);
  struct RuleCount {
    std::string command;
    std::int64_t ruleId = 0, errorType = 0, count = 0;
    int network = 0, price = 0;
  };
  std::vector<RuleCount> RuleStats(const std::string& account, const std::string& bundle, int store, int adType,
                                   std::int64_t since);

  // Privacy.
  std::map<std::string, std::int64_t> Erase(const std::string& client);
  std::int64_t Purge(std::int64_t before);

  DbPool& Pool() { return m_pool; }

 private:
  struct Pending {
    Event event;
    std::promise<bool> done;
    bool detached = false;  // nobody waits: the writer frees it
  };
  void Finish(Pending* p, bool ok);
  void Migrate(Db& db);
  void WriterLoop();
  void WriteBatch(Db& db, std::vector<Pending*>& batch);

  DbKind m_kind;
  DbPool m_pool;
  std::unique_ptr<Db> m_writerDb;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Pending*> m_queue;
  bool m_stop = false;
  std::atomic<std::size_t> m_batches{0};
  std::thread m_writer;
};

std::string DayText(std::int64_t day);
std::optional<std::int64_t> DayNumber(const std::string& text);

}  // namespace server
