/*
 * Stores configuration versions, ad events, client records and admin sessions in SQLite or
 * PostgreSQL. Events are queued under m_mutex and written in batches by one thread on its own
 * connection, m_writerDb, while the other calls borrow a connection from m_pool. Append waits
 * until its event is committed or has failed; AppendLater returns at once and reports nothing. The
 * constructor brings the schema up to date before the writer starts, and the destructor lets the
 * writer empty the queue before joining it. Reports, crash groups and session lengths are worked
 * out from the events table on each call.
 */
#include "server/src/Store.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace server {
namespace {

// Each migration is applied once, in order, in its own transaction; "{ID}" is the
// auto-numbered key of the database at hand.
const char* const kMigrations[] = {
    R"(CREATE TABLE config_versions (version {ID}, time BIGINT NOT NULL, author TEXT NOT NULL, comment TEXT NOT NULL,
         source TEXT NOT NULL, scopes TEXT NOT NULL, config TEXT NOT NULL);
       CREATE TABLE clients (client TEXT PRIMARY KEY, account TEXT NOT NULL, first_seen BIGINT NOT NULL,
         last_seen BIGINT NOT NULL, rate_next BIGINT, rate_done INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE events (id {ID}, time BIGINT NOT NULL, day INTEGER NOT NULL, command TEXT NOT NULL,
         client TEXT NOT NULL, account TEXT NOT NULL, bundle TEXT NOT NULL, store INTEGER NOT NULL,
         ad_type INTEGER, network INTEGER, price INTEGER, rule_id INTEGER, error_type INTEGER, flag INTEGER,
         value BIGINT, details TEXT, report TEXT, fields TEXT NOT NULL);
       CREATE INDEX events_client ON events (client, command, time);
       CREATE INDEX events_time ON events (time);
       CREATE INDEX events_day ON events (day, command);
       CREATE TABLE admin_sessions (id_hash TEXT PRIMARY KEY, username TEXT NOT NULL, csrf TEXT NOT NULL,
         created BIGINT NOT NULL, last_seen BIGINT NOT NULL))",
};

// The loop ends because neither replacement contains "{ID}" itself; 4 is the length of that mark.
std::string Schema(const char* sql, DbKind kind) {
  std::string s = sql;
  const std::string id = kind == DbKind::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
  for (std::size_t p; (p = s.find("{ID}")) != std::string::npos;) s.replace(p, 4, id);
  return s;
}

// Opt and OptOf are a pair: an unset optional is bound as SQL NULL, and a NULL cell is read back
// as unset, so a missing value stays distinct from 0.
Value Opt(const std::optional<std::int64_t>& v) { return v ? Value(*v) : Value(std::monostate{}); }
std::optional<std::int64_t> OptOf(const Row& r, std::size_t n) {
  if (r.Null(n)) return std::nullopt;
  return r.Int(n);
}

// EventOf reads these columns by position, so the two must change together. "day" is left out, as
// it follows from time.
const char* kEventColumns =
    "id, time, command, client, account, bundle, store, ad_type, network, price, rule_id, error_type, flag, value, details, "
    "report, fields";

StoredEvent EventOf(const Row& r) {
  StoredEvent e;
  e.id = r.Int(0);
  e.time = r.Int(1);
  e.command = r.Text(2);
  e.client = r.Text(3);
  e.account = r.Text(4);
  e.bundle = r.Text(5);
  e.store = static_cast<int>(r.Int(6));
  e.adType = OptOf(r, 7);
  e.network = OptOf(r, 8);
  e.price = OptOf(r, 9);
  e.ruleId = OptOf(r, 10);
  e.errorType = OptOf(r, 11);
  e.flag = OptOf(r, 12);
  e.value = OptOf(r, 13);
  e.details = r.Text(14);
  e.report = r.Text(15);
  e.fields = r.Text(16);
  return e;
}

// Adds "AND column = ?" for each filter that is set.
void Filters(const ReportFilter& f, std::string& sql, Params& p) {
  // Each piece starts with AND, so the caller's statement must already have a WHERE condition and
  // nothing after it. Both end days are included: equal fromDay and toDay cover that one day.
  sql += " AND day >= ? AND day <= ?";
  p.emplace_back(f.fromDay);
  p.emplace_back(f.toDay);
  // The comma operator puts the text and its parameter under the same if, which keeps placeholders
  // and values equal in number and order.
  if (!f.account.empty()) sql += " AND account = ?", p.emplace_back(f.account);
  if (!f.bundle.empty()) sql += " AND bundle = ?", p.emplace_back(f.bundle);
  if (f.store) sql += " AND store = ?", p.emplace_back(*f.store);
  if (f.adType) sql += " AND ad_type = ?", p.emplace_back(*f.adType);
  if (f.network) sql += " AND network = ?", p.emplace_back(*f.network);
  if (f.price) sql += " AND price = ?", p.emplace_back(*f.price);
}

}  // namespace

// Takes days since 1970-01-01 and works in UTC, like the day column, which is time / 86400. Day
// 19723 gives "2024-01-01".
std::string DayText(std::int64_t day) {
  std::time_t t = static_cast<std::time_t>(day * 86400);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

// The strict inverse of DayText: it accepts exactly the text DayText would write and gives nullopt
// for anything else.
std::optional<std::int64_t> DayNumber(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The %c is there to fail: a fourth conversion means that something follows the day, so exactly
  // three are wanted.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  // Starting at 1970 keeps day numbers from going negative, and the first one is 0.
  if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  const std::time_t t = timegm(&tm);
  // timegm rolls impossible dates over: 2023-02-30 becomes 2023-03-02, which no longer matches the
  // text. The same comparison turns down loose spellings that sscanf lets through, such as "2024-
  // 1- 1".
  if (DayText(t / 86400) != text) return std::nullopt;
  return t / 86400;
}

// The order matters: the schema must exist before the writer inserts, and m_writerDb belongs to
// the writer thread from the moment it starts. If opening or migrating throws, there is no thread
// yet that would need joining.
Store::Store(const std::string& address)
    : m_kind(IsPostgresAddress(address) ? DbKind::Postgres : DbKind::Sqlite), m_pool(address) {
  m_writerDb = OpenDatabase(address);
  Migrate(*m_writerDb);
  m_writer = std::thread([this] { WriterLoop(); });
}

// m_stop is set under the mutex so that the writer cannot miss it between testing its condition
// and going to sleep. The join returns after the queue is drained, so events accepted earlier are
// still tried and waiting Append calls get their answer.
Store::~Store() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_writer.join();
}

// The stored version is the number of migrations already applied, so new ones go at the end of
// kMigrations; an edit to an applied entry never reaches an existing database.
void Store::Migrate(Db& db) {
  db.Script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  InTransaction(db, [&] {
    // Several processes may start on one PostgreSQL at once: one migrates, the others wait.
    if (db.Kind() == DbKind::Postgres) db.Query("SELECT pg_advisory_xact_lock(7801)");
    // Read while the lock is held: read earlier, two processes could both see the old number and
    // run the same migration.
    Rows rows = db.Query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    const std::int64_t have = rows.empty() ? 0 : rows[0].Int(0);
    const std::int64_t want = static_cast<std::int64_t>(std::size(kMigrations));
    // With one applied out of three, v runs over 1 and 2. The scripts and the new number share the
    // transaction opened above.
    for (std::int64_t v = have; v < want; ++v) db.Script(Schema(kMigrations[v], db.Kind()));
    // The table is kept at a single row. A database with a higher number than this program knows
    // is left as it is.
    if (have < want) {
      db.Query("DELETE FROM schema_version");
      db.Query("INSERT INTO schema_version (version) VALUES (?)", {want});
    }
  });
}

// Returns true once the event is committed, false when it could not be written or the store is
// stopping. The entry lives on this stack frame and the queue holds a bare pointer to it, so the
// function must not return before the writer has answered.
bool Store::Append(Event event) {
  Pending p{std::move(event), {}};
  // Taken before the entry is queued, because the writer may fulfil the promise as soon as the
  // lock is released.
  std::future<bool> done = p.done.get_future();
  {
    std::lock_guard lock(m_mutex);
    // After a stop the writer may already be gone, and waiting for an answer would then never end.
    if (m_stop) return false;
    m_queue.push_back(&p);
  }
  m_wake.notify_one();
  return done.get();
}

// Nobody waits for this entry, so it lives on the heap with detached set, and Finish deletes it. A
// failed write is dropped silently, as is an event that comes after the stop.
void Store::AppendLater(Event event) {
  auto* p = new Pending{std::move(event), {}, true};
  {
    std::lock_guard lock(m_mutex);
    if (m_stop) {
      delete p;
      return;
    }
    m_queue.push_back(p);
  }
  m_wake.notify_one();
}

// Must be called once for each entry, and p must not be touched afterwards: either it is deleted
// here, or the waiting Append wakes and its stack entry disappears.
void Store::Finish(Pending* p, bool ok) {
  if (p->detached) {
    delete p;
    return;
  }
  p->done.set_value(ok);
}

void Store::WriterLoop() {
  std::vector<Pending*> batch;
  for (;;) {
    {
      std::unique_lock lock(m_mutex);
      // The condition is tested before sleeping, so a notification sent while a batch was being
      // written is not lost.
      m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
      // Stopping alone is not enough to leave; the queue must be empty too, or waiting Append
      // calls would hang.
      if (m_queue.empty() && m_stop) return;
      // Everything waiting goes into one transaction: under load a commit carries many
      // requests, so the cost of making it durable is shared.
      while (!m_queue.empty() && batch.size() < 1024) {
        // With 2500 entries waiting, the batches are 1024, 1024 and 452, which bounds the size of
        // a transaction.
        batch.push_back(m_queue.front());
        m_queue.pop_front();
      }
    }
    // Runs without the mutex, so requests can go on queueing during a commit.
    WriteBatch(*m_writerDb, batch);
    // The pointers are dead by now, since Finish has been called for each of them.
    batch.clear();
  }
}

// Tries the whole batch in one transaction and falls back to one transaction per event if that
// throws. Every entry gets exactly one Finish on either path.
void Store::WriteBatch(Db& db, std::vector<Pending*>& batch) {
  auto write = [&](const std::vector<Pending*>& items) {
    InTransaction(db, [&] {
      for (Pending* p : items) {
        const Event& e = p->event;
        // A known client keeps its first_seen and account from the first insert; only last_seen
        // moves. This comes first because the rate update below needs the row to exist.
        db.Query(
            "INSERT INTO clients (client, account, first_seen, last_seen) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (client) DO UPDATE SET last_seen = excluded.last_seen",
            {e.client, e.account, e.time, e.time});
        // The day is derived here, for example 1704067200 / 86400 = 19723, and reports filter and
        // group on it. The details and report texts are kept for "report" events only.
        db.Query(
            "INSERT INTO events (time, day, command, client, account, bundle, store, ad_type, network, price, rule_id, "
            "error_type, flag, value, details, report, fields) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {e.time, e.time / 86400, e.command, e.client, e.account, e.bundle, static_cast<std::int64_t>(e.store), Opt(e.adType),
             Opt(e.network), Opt(e.price), Opt(e.ruleId), Opt(e.errorType), Opt(e.flag), Opt(e.value),
             e.command == "report" ? Value(e.details) : Value(), e.command == "report" ? Value(e.report) : Value(), e.fields});
        // Both columns are written together, so an event with rateDone but no rateNext clears
        // rate_next. An event with neither leaves the client's state alone.
        if (e.rateNext || e.rateDone)
          db.Query("UPDATE clients SET rate_next = ?, rate_done = ? WHERE client = ?",
                   {Opt(e.rateNext), static_cast<std::int64_t>(e.rateDone ? 1 : 0), e.client});
      }
    });
  };
  try {
    write(batch);
    // Counts batches that went through whole; the one-by-one retries are not added.
    ++m_batches;
    // Answers are given only after the transaction has ended, so true is never sent for an event
    // that could still be rolled back.
    for (Pending* p : batch) Finish(p, true);
    return;
  } catch (const std::exception&) {
  }
  // One bad request must not sink the others of its batch: each is tried alone.
  for (Pending* p : batch) {
    bool ok = false;
    try {
      // Relies on InTransaction having undone the failed batch; otherwise the events before the
      // bad one would be stored twice.
      write({p});
      ok = true;
    } catch (const std::exception&) {
    }
    Finish(p, ok);
  }
}

std::int64_t Store::AddVersion(const std::string& config, const std::string& author, const std::string& comment,
                               const std::string& source, const std::string& scopes, std::int64_t now) {
  auto db = m_pool.Get();
  // The database assigns the number and RETURNING hands back the one given to this very row, which
  // a separate MAX query could not promise when two writers are at work.
  Rows r = db->Query(
      "INSERT INTO config_versions (time, author, comment, source, scopes, config) VALUES (?, ?, ?, ?, ?, ?) RETURNING version",
      {now, author, comment, source, scopes, config});
  return r.at(0).Int(0);
}

// Reads by position, so each SELECT must keep this column order. The configuration text is the
// optional seventh column: lists leave it out and get an empty string.
static ConfigVersion VersionOf(const Row& r) {
  return {r.Int(0), r.Int(1), r.Text(2), r.Text(3), r.Text(4), r.Text(5), r.cells.size() > 6 ? r.Text(6) : std::string()};
}

std::optional<ConfigVersion> Store::Version(std::int64_t version) {
  auto db = m_pool.Get();
  Rows r = db->Query("SELECT version, time, author, comment, source, scopes, config FROM config_versions WHERE version = ?",
                     {version});
  if (r.empty()) return std::nullopt;
  return VersionOf(r[0]);
}

std::optional<ConfigVersion> Store::Latest() {
  auto db = m_pool.Get();
  Rows r = db->Query(
      "SELECT version, time, author, comment, source, scopes, config FROM config_versions ORDER BY version DESC LIMIT 1");
  if (r.empty()) return std::nullopt;
  return VersionOf(r[0]);
}

// Gives 0 when nothing is stored, and lets a caller notice a newer version without loading the
// document.
std::int64_t Store::LatestNumber() {
  auto db = m_pool.Get();
  Rows r = db->Query("SELECT COALESCE(MAX(version), 0) FROM config_versions");
  return r.empty() ? 0 : r[0].Int(0);
}

std::optional<ConfigVersion> Store::LatestFromSource(const std::string& source) {
  auto db = m_pool.Get();
  Rows r = db->Query(
      "SELECT version, time, author, comment, source, scopes, config FROM config_versions WHERE source = ? "
      "ORDER BY version DESC LIMIT 1",
      {source});
  if (r.empty()) return std::nullopt;
  return VersionOf(r[0]);
}

// Newest first and without the configuration texts; an empty scope lists all versions.
std::vector<ConfigVersion> Store::Versions(const std::string& scope, int limit) {
  auto db = m_pool.Get();
  Rows r;
  if (scope.empty()) {
    r = db->Query("SELECT version, time, author, comment, source, scopes FROM config_versions ORDER BY version DESC LIMIT ?",
                  {static_cast<std::int64_t>(limit)});
  } else {
    // scopes is a list of "|path|" entries: an exact match, never a pattern from outside.
    r = db->Query(
        "SELECT version, time, author, comment, source, scopes FROM config_versions WHERE scopes LIKE '%|' || ? || '|%' ESCAPE "
        "'\\' "
        "ORDER BY version DESC LIMIT ?",
        {[&] {
           std::string s;
           for (char c : scope) {
             // Escapes the LIKE wildcards and the escape character itself: "a_b" is sent as
             // "a\_b", so the underscore matches only an underscore. The bars around the value
             // keep "app" from matching an entry "|apps|".
             if (c == '%' || c == '_' || c == '\\') s += '\\';
             s += c;
           }
           return s;
         }(),
         static_cast<std::int64_t>(limit)});
  }
  std::vector<ConfigVersion> out;
  for (const Row& row : r) out.push_back(VersionOf(row));
  return out;
}

// Looks at rewards strictly later than since. A reward with flag unset or 0 always counts; others
// count only with countIgnored.
Store::RewardWindow Store::Rewards(const std::string& client, std::int64_t since, bool countIgnored) {
  auto db = m_pool.Get();
  Rows r = db->Query(
      std::string("SELECT COUNT(*), MIN(time), MAX(time) FROM events WHERE client = ? AND command = 'ETReward' AND time > ?") +
          (countIgnored ? "" : " AND (flag IS NULL OR flag = 0)"),
      {client, since});
  RewardWindow w;
  if (!r.empty()) {
    w.counted = static_cast<int>(r[0].Int(0));
    // With no matching event COUNT gives 0 but MIN and MAX give NULL, which is turned into 0 here
    // and in the next line.
    w.oldest = r[0].Null(1) ? 0 : r[0].Int(1);
    w.last = r[0].Null(2) ? 0 : r[0].Int(2);
  }
  return w;
}

// Client rows are made by the writer along with an event, so a client has none before its first
// event is committed, nor after Purge or Erase has removed it.
std::optional<ClientState> Store::Client(const std::string& client) {
  auto db = m_pool.Get();
  Rows r = db->Query("SELECT first_seen, rate_next, rate_done FROM clients WHERE client = ?", {client});
  if (r.empty()) return std::nullopt;
  return ClientState{r[0].Int(0), OptOf(r[0], 1), r[0].Int(2) != 0};
}

// A rule without showings in the window is absent from the map rather than present with 0;
// showings that carry no rule are left out.
std::map<int, int> Store::ShowsByRule(const std::string& client, int adType, std::int64_t since) {
  auto db = m_pool.Get();
  Rows r = db->Query(
      "SELECT rule_id, COUNT(*) FROM events WHERE client = ? AND command = 'ETShow' AND ad_type = ? AND time > ? "
      "AND rule_id IS NOT NULL GROUP BY rule_id",
      {client, static_cast<std::int64_t>(adType), since});
  std::map<int, int> out;
  for (const Row& row : r) out[static_cast<int>(row.Int(0))] = static_cast<int>(row.Int(1));
  return out;
}

void Store::PutSession(const std::string& idHash, const AdminSession& s) {
  auto db = m_pool.Get();
  db->Query("INSERT INTO admin_sessions (id_hash, username, csrf, created, last_seen) VALUES (?, ?, ?, ?, ?)",
            {idHash, s.user, s.csrf, s.created, s.lastSeen});
}

// Checks no age limits: the caller gets created and lastSeen and has to decide whether the session
// is still valid.
std::optional<AdminSession> Store::Session(const std::string& idHash) {
  auto db = m_pool.Get();
  Rows r = db->Query("SELECT username, csrf, created, last_seen FROM admin_sessions WHERE id_hash = ?", {idHash});
  if (r.empty()) return std::nullopt;
  return AdminSession{r[0].Text(0), r[0].Text(1), r[0].Int(2), r[0].Int(3)};
}

// An unknown id updates no row, so a dropped session is not brought back.
void Store::TouchSession(const std::string& idHash, std::int64_t now) {
  auto db = m_pool.Get();
  db->Query("UPDATE admin_sessions SET last_seen = ? WHERE id_hash = ?", {now, idHash});
}

void Store::DropSession(const std::string& idHash) {
  auto db = m_pool.Get();
  db->Query("DELETE FROM admin_sessions WHERE id_hash = ?", {idHash});
}

// Works in two ways, both returning the oldest event first. With since it reads forward from that
// id, so passing the last id received continues the list; without it, it gives the newest events.
// For ids 1 to 5 and limit 2, since = 2 gives 3 and 4, and no since gives 4 and 5.
std::vector<StoredEvent> Store::Events(const EventFilter& f) {
  // The condition that is always true lets each filter below start with AND.
  std::string sql = std::string("SELECT ") + kEventColumns + " FROM events WHERE 1 = 1";
  Params p;
  if (f.since) sql += " AND id > ?", p.emplace_back(*f.since);
  if (!f.client.empty()) sql += " AND client = ?", p.emplace_back(f.client);
  if (!f.command.empty()) sql += " AND command = ?", p.emplace_back(f.command);
  if (!f.account.empty()) sql += " AND account = ?", p.emplace_back(f.account);
  if (!f.bundle.empty()) sql += " AND bundle = ?", p.emplace_back(f.bundle);
  if (f.adType) sql += " AND ad_type = ?", p.emplace_back(*f.adType);
  sql += f.since ? " ORDER BY id ASC LIMIT ?" : " ORDER BY id DESC LIMIT ?";
  p.emplace_back(static_cast<std::int64_t>(f.limit));
  auto db = m_pool.Get();
  std::vector<StoredEvent> out;
  for (const Row& r : db->Query(sql, p)) out.push_back(EventOf(r));
  // The newest rows had to be picked in descending order; this puts them back in the order of the
  // other case.
  if (!f.since) std::reverse(out.begin(), out.end());
  return out;
}

// Starts at the client's earliest event, so the limit cuts off the latest ones. The id settles the
// order of events within the same second.
std::vector<StoredEvent> Store::Story(const std::string& client, int limit) {
  auto db = m_pool.Get();
  std::vector<StoredEvent> out;
  for (const Row& r :
       db->Query(std::string("SELECT ") + kEventColumns + " FROM events WHERE client = ? ORDER BY time, id LIMIT ?",
                 {client, static_cast<std::int64_t>(limit)}))
    out.push_back(EventOf(r));
  return out;
}

std::int64_t Store::CountEvents() {
  auto db = m_pool.Get();
  return db->Query("SELECT COUNT(*) FROM events").at(0).Int(0);
}

std::vector<Store::ReportRow> Store::Daily(const ReportFilter& f, const std::vector<std::string>& group) {
  // Only the known column names reach the statement.
  static const char* const kGroupable[] = {"day", "account", "bundle", "store", "ad_type", "network", "price"};
  std::vector<std::string> cols;
  // Walks the fixed list, not the request, so column order does not depend on the caller:
  // {"store", "day"} gives "day, store". Unknown names are ignored.
  for (const char* c : kGroupable)
    if (std::find(group.begin(), group.end(), c) != group.end()) cols.emplace_back(c);
  std::string keys;
  for (const auto& c : cols) keys += (keys.empty() ? "" : ", ") + c;
  const std::string select = keys.empty() ? "" : keys + ", ";
  // Without keys there is no GROUP BY, and the sums come back as one row over everything.
  const std::string groupBy = keys.empty() ? "" : " GROUP BY " + keys + " ORDER BY " + keys;
  std::string sql =
      "SELECT " + select +
      "SUM(CASE WHEN command = 'ETAdLoaded' THEN 1 ELSE 0 END), SUM(CASE WHEN command = 'ETLoadFailed' THEN 1 ELSE 0 END), "
      "SUM(CASE WHEN command = 'ETShow' THEN 1 ELSE 0 END), SUM(CASE WHEN command = 'ETShowError' THEN 1 ELSE 0 END), "
      "SUM(CASE WHEN command = 'ETClick' THEN 1 ELSE 0 END), "
      "SUM(CASE WHEN command = 'ETReward' AND (flag IS NULL OR flag = 0) THEN 1 ELSE 0 END), "
      "SUM(CASE WHEN command = 'ETReward' AND flag = 1 THEN 1 ELSE 0 END) FROM events "
      "WHERE command IN ('ETAdLoaded', 'ETLoadFailed', 'ETShow', 'ETShowError', 'ETClick', 'ETReward')";
  Params p;
  Filters(f, sql, p);
  // Appended after the filters, since their conditions must still fall within the WHERE clause.
  sql += groupBy;
  auto db = m_pool.Get();
  std::vector<ReportRow> rows;
  std::map<std::vector<std::string>, std::size_t> index;
  // Both queries select the same key columns first, so the text of those cells links a row of the
  // second to its group in the first.
  auto keyOf = [&](const Row& r) {
    std::vector<std::string> k;
    for (std::size_t i = 0; i < cols.size(); ++i) k.push_back(r.Text(i));
    return k;
  };
  for (const Row& r : db->Query(sql, p)) {
    ReportRow row;
    for (std::size_t i = 0; i < cols.size(); ++i) row.key[cols[i]] = r.cells[i];
    // The sums follow the key columns: grouped by day and store, b is 2, fills are in cell 2 and
    // ignored rewards in cell 8.
    const std::size_t b = cols.size();
    row.fills = r.Int(b);
    row.failures = r.Int(b + 1);
    row.showings = r.Int(b + 2);
    row.showErrors = r.Int(b + 3);
    row.clicks = r.Int(b + 4);
    row.rewarded = r.Int(b + 5);
    row.rewardIgnored = r.Int(b + 6);
    // Must come before the push_back, while size() is still the position the new row will take.
    index[keyOf(r)] = rows.size();
    rows.push_back(std::move(row));
  }
  std::string errSql = "SELECT " + select + "error_type, COUNT(*) FROM events WHERE command = 'ETLoadFailed'";
  Params ep;
  Filters(f, errSql, ep);
  // select is either empty or ends in a comma and a space, so error_type can follow it directly.
  errSql += " GROUP BY " + select + "error_type";
  for (const Row& r : db->Query(errSql, ep)) {
    auto it = index.find(keyOf(r));
    // An event committed between the two queries can bring a group the first one did not have; it
    // is skipped.
    if (it == index.end()) continue;
    // Failures without an error type are gathered under -1.
    rows[it->second].failuresByError[r.Null(cols.size()) ? -1 : r.Int(cols.size())] = r.Int(cols.size() + 1);
  }
  return rows;
}

// Returns one length per run of the app, in active seconds. The ad type, network and price filters
// are cleared on a copy, so they do not narrow the sessions.
std::vector<std::int64_t> Store::SessionLengths(const ReportFilter& f) {
  std::string sql = "SELECT client, time, value FROM events WHERE command = 'session'";
  Params p;
  ReportFilter g = f;
  g.adType.reset();
  g.network.reset();
  g.price.reset();
  Filters(g, sql, p);
  // Runs are found by comparing neighbouring rows, so each client's reports must stand together
  // and in time order.
  sql += " ORDER BY client, time, id";
  auto db = m_pool.Get();
  std::vector<std::int64_t> lengths;
  std::string client;
  std::int64_t lastTime = 0, lastValue = -1;
  bool open = false;
  for (const Row& r : db->Query(sql, p)) {
    const std::string c = r.Text(0);
    const std::int64_t t = r.Int(1), v = r.Int(2);
    // A run of the app reports its growing active seconds; a smaller number, another
    // client or a long silence starts the next run.
    if (!open || c != client || v < lastValue || t - lastTime > 6 * 3600) {
      // Within an hour, the values 10, 40, 5, 30 from one client give two runs, of 40 and 30. An
      // equal value, or a gap of exactly six hours, continues the run.
      if (open) lengths.push_back(lastValue);
      open = true;
      client = c;
    }
    lastValue = v;
    lastTime = t;
  }
  // The last run has no later row to close it; with no rows at all, nothing is added.
  if (open) lengths.push_back(lastValue);
  return lengths;
}

std::vector<Store::CrashGroup> Store::Crashes(const ReportFilter& f) {
  std::string sql =
      "SELECT details, report, COUNT(*), COUNT(DISTINCT client), MIN(time), MAX(time) FROM events WHERE command = 'report'";
  Params p;
  ReportFilter g = f;
  g.adType.reset();
  g.network.reset();
  g.price.reset();
  Filters(g, sql, p);
  // Two crashes fall into one group only when both texts are identical. The 3 is the number of
  // events, so the cap of 1000 drops the rarest groups.
  sql += " GROUP BY details, report ORDER BY 3 DESC, 1, 2 LIMIT 1000";
  auto db = m_pool.Get();
  std::vector<CrashGroup> out;
  for (const Row& r : db->Query(sql, p)) out.push_back({r.Text(0), r.Text(1), r.Int(2), r.Int(3), r.Int(4), r.Int(5)});
  return out;
}

std::vector<Store::RuleCount> Store::RuleStats(const std::string& account, const std::string& bundle, int store, int adType,
                                               std::int64_t since) {
  auto db = m_pool.Get();
  std::vector<RuleCount> out;
  // Events without a rule are counted under rule 0 and those without an error type under -1. The
  // grouping repeats the COALESCE expressions so that it matches the selected values.
  for (const Row& r :
       db->Query("SELECT command, COALESCE(rule_id, 0), COALESCE(error_type, -1), network, price, COUNT(*) FROM events "
                 "WHERE account = ? AND bundle = ? AND store = ? AND ad_type = ? AND time > ? AND command IN "
                 "('ETAdLoaded', 'ETLoadFailed', 'ETShow', 'ETShowError', 'ETClick', 'ETReward') "
                 "AND network IS NOT NULL AND price IS NOT NULL "
                 "GROUP BY command, COALESCE(rule_id, 0), COALESCE(error_type, -1), network, price",
                 {account, bundle, static_cast<std::int64_t>(store), static_cast<std::int64_t>(adType), since}))
    out.push_back({r.Text(0), r.Int(1), r.Int(2), r.Int(5), static_cast<int>(r.Int(3)), static_cast<int>(r.Int(4))});
  return out;
}

// Returns how much was removed, with all four keys present even when they are 0. "sessions" and
// "crashes" are events of the commands "session" and "report"; admin sessions are not touched.
std::map<std::string, std::int64_t> Store::Erase(const std::string& client) {
  auto db = m_pool.Get();
  return InTransaction(*db, [&] {
    std::map<std::string, std::int64_t> removed{{"events", 0}, {"sessions", 0}, {"crashes", 0}, {"clients", 0}};
    // Counting has to precede the deletes, which leave nothing to count.
    for (const Row& r : db->Query("SELECT command, COUNT(*) FROM events WHERE client = ? GROUP BY command", {client})) {
      const std::string c = r.Text(0);
      removed[c == "session" ? "sessions" : c == "report" ? "crashes" : "events"] += r.Int(1);
    }
    removed["clients"] = db->Query("SELECT COUNT(*) FROM clients WHERE client = ?", {client}).at(0).Int(0);
    db->Query("DELETE FROM events WHERE client = ?", {client});
    db->Query("DELETE FROM clients WHERE client = ?", {client});
    return removed;
  });
}

// Removes what is strictly older than before, in Unix seconds; the result counts events only. A
// client last seen before that time also loses its first_seen and rate state, and would start as
// new.
std::int64_t Store::Purge(std::int64_t before) {
  auto db = m_pool.Get();
  return InTransaction(*db, [&] {
    const std::int64_t n = db->Query("SELECT COUNT(*) FROM events WHERE time < ?", {before}).at(0).Int(0);
    db->Query("DELETE FROM events WHERE time < ?", {before});
    db->Query("DELETE FROM clients WHERE last_seen < ?", {before});
    db->Query("DELETE FROM admin_sessions WHERE last_seen < ?", {before});
    return n;
  });
}

}  // namespace server
