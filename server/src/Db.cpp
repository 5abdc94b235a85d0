/*
 * Implements the database interface over the C libraries of SQLite and PostgreSQL, and the pool
 * that lends connections out. A query passes its values as bound parameters and copies the whole
 * result into Rows, so nothing returned points into library memory. SQLite gives typed cells and
 * PostgreSQL gives texts; the readers of Row convert on demand, so callers need not know which one
 * answered. Library errors surface as DbError.
 */
#include "server/src/Db.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdlib>

namespace server {

// Null reads as 0, so a caller that must tell the two apart asks Null first. A column past the end
// throws through at().
std::int64_t Row::Int(std::size_t n) const {
  const Value& v = cells.at(n);
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  // PostgreSQL cells arrive as text. "42" parses to its end and is returned exactly; "42.7" stops
  // at the dot, goes through strtod and is cut to 42; "abc" gives 0.
  if (auto* s = std::get_if<std::string>(&v)) {
    std::int64_t out = 0;
    auto [p, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
    if (ec == std::errc() && p == s->data() + s->size()) return out;
    return static_cast<std::int64_t>(std::strtod(s->c_str(), nullptr));
  }
  return 0;
}

double Row::Real(std::size_t n) const {
  const Value& v = cells.at(n);
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
  return 0;
}

std::string Row::Text(std::size_t n) const {
  const Value& v = cells.at(n);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  // std::to_string writes six decimals, so 0.5 becomes "0.500000".
  if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
  return {};
}

// InTransaction calls this while another exception is in flight. An error here is swallowed so
// that the first one reaches the caller, and because leaving a noexcept function by exception
// would end the process.
void Db::Rollback() noexcept {
  try {
    Script("ROLLBACK");
  } catch (...) {
  }
}

namespace {

class SqliteDb final : public Db {
 public:
  explicit SqliteDb(const std::string& path) {
    // NOMUTEX switches off SQLite's own lock around the connection, so one thread at a time may
    // use it; a lease from DbPool gives that.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      // SQLite usually hands out a handle even when opening fails; the message is read from it
      // before it is closed.
      std::string error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
      sqlite3_close(m_db);
      throw DbError("cannot open " + path + ": " + error);
    }
    // A statement that meets another connection's lock retries for up to 10 seconds before it
    // fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
    // WAL lets readers work while the writer commits; FULL makes a commit durable on
    // disk, not just in the operating system's cache, before a reply goes out.
    Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
  }
  ~SqliteDb() override {
    // Statements go before the connection, since sqlite3_close refuses to close while some are
    // still open.
    for (auto& [sql, stmt] : m_cache) sqlite3_finalize(stmt);
    sqlite3_close(m_db);
  }
  DbKind Kind() const override { return DbKind::Sqlite; }

  Rows Query(std::string_view sql, const Params& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    // The statement may come from the cache with an earlier call's values in it. It has to be
    // reset before binding, because SQLite rejects new values on a statement that is still
    // running.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      const Value& v = params[i];
      if (auto* n = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(stmt, at, *n);
      } else if (auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_double(stmt, at, *d);
      } else if (auto* s = std::get_if<std::string>(&v)) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding left in the cached statement
        // does not point at the caller's memory.
        sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, at);
      }
    }
    Rows rows;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // The message is copied before the reset, and the reset leaves the cached statement ready
        // for its next use.
        std::string error = sqlite3_errmsg(m_db);
        sqlite3_reset(stmt);
        throw DbError(error);
      }
      Row row;
      const int n = sqlite3_column_count(stmt);
      row.cells.reserve(static_cast<std::size_t>(n));
      for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            row.cells.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
            break;
          case SQLITE_FLOAT:
            row.cells.emplace_back(sqlite3_column_double(stmt, c));
            break;
          case SQLITE_NULL:
            row.cells.emplace_back(std::monostate{});
            break;
          default: {
            // Blobs land here as well as texts. The pointer is fetched before the byte count
            // because fetching may convert the value and change its length; the count keeps
            // embedded NUL bytes.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.cells.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  void Script(std::string_view sql) override {
    char* error = nullptr;
    if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string text = error ? error : "error";
      sqlite3_free(error);
      throw DbError(text);
    }
  }

 private:
  // Looks statements up by their exact text. Once 65 are held, the one added first is finalized to
  // make room, so a returned pointer is good only until a later Prepare.
  sqlite3_stmt* Prepare(std::string_view sql) {
    std::string key(sql);
    for (auto& [s, stmt] : m_cache)
      if (s == key) return stmt;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, key.c_str(), static_cast<int>(key.size()), &stmt, nullptr) != SQLITE_OK)
      throw DbError(std::string(sqlite3_errmsg(m_db)) + " in: " + key);
    if (m_cache.size() > 64) {
      sqlite3_finalize(m_cache.front().second);
      m_cache.erase(m_cache.begin());
    }
    m_cache.emplace_back(std::move(key), stmt);
    return stmt;
  }

  sqlite3* m_db = nullptr;
  std::vector<std::pair<std::string, sqlite3_stmt*>> m_cache;
};

class PostgresDb final : public Db {
 public:
  explicit PostgresDb(const std::string& conninfo) {
    m_conn = PQconnectdb(conninfo.c_str());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
      // libpq's message names host and port, never the password.
      std::string error = m_conn ? PQerrorMessage(m_conn) : "out of memory";
      // A failed connection object still has to be freed with PQfinish, which accepts null too.
      PQfinish(m_conn);
      throw DbError("cannot connect to PostgreSQL: " + error);
    }
    Script("SET client_min_messages TO warning");
  }
  ~PostgresDb() override { PQfinish(m_conn); }
  DbKind Kind() const override { return DbKind::Postgres; }

  Rows Query(std::string_view sql, const Params& params) override {
    // "?" becomes $1, $2...: the statements of the store hold no "?" inside literals.
    std::string text;
    text.reserve(sql.size() + 8);
    int n = 0;
    // Numbers the marks from left to right: "a=? AND b=?" becomes "a=$1 AND b=$2", in the order of
    // `params`.
    for (char c : sql) {
      if (c == '?') {
        text += '$';
        text += std::to_string(++n);
      } else {
        text += c;
      }
    }
    // `values` owns the texts that `pointers` refers to. Both get their full size up front, so no
    // string moves after its address was taken; a null pointer is how libpq takes SQL NULL.
    std::vector<std::string> values(params.size());
    std::vector<const char*> pointers(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      if (std::holds_alternative<std::monostate>(v)) {
        pointers[i] = nullptr;
        continue;
      }
      if (auto* s = std::get_if<std::string>(&v))
        values[i] = *s;
      else if (auto* k = std::get_if<std::int64_t>(&v))
        values[i] = std::to_string(*k);
      else
        values[i] = std::to_string(std::get<double>(v));
      pointers[i] = values[i].c_str();
    }
    // No parameter types are given, so the server infers them from the statement; the last 0 asks
    // for results as text.
    PGresult* res =
        PQexecParams(m_conn, text.c_str(), static_cast<int>(params.size()), nullptr, pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string error = PQresultErrorMessage(res);
      PQclear(res);
      throw DbError(error);
    }
    Rows rows;
    const int nrows = PQntuples(res), ncols = PQnfields(res);
    rows.reserve(static_cast<std::size_t>(nrows));
    for (int r = 0; r < nrows; ++r) {
      Row row;
      row.cells.reserve(static_cast<std::size_t>(ncols));
      for (int c = 0; c < ncols; ++c) {
        if (PQgetisnull(res, r, c))
          row.cells.emplace_back(std::monostate{});
        else
          row.cells.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<std::size_t>(PQgetlength(res, r, c))));
      }
      rows.push_back(std::move(row));
    }
    PQclear(res);
    return rows;
  }

  void Script(std::string_view sql) override {
    // Unlike PQexecParams, PQexec accepts several statements in one string, which schema scripts
    // need.
    PGresult* res = PQexec(m_conn, std::string(sql).c_str());
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string error = PQresultErrorMessage(res);
      PQclear(res);
      throw DbError(error);
    }
    PQclear(res);
  }

 private:
  PGconn* m_conn = nullptr;
};

}  // namespace

std::unique_ptr<Db> OpenSqlite(const std::string& path) { return std::make_unique<SqliteDb>(path); }
std::unique_ptr<Db> OpenPostgres(const std::string& conninfo) { return std::make_unique<PostgresDb>(conninfo); }

bool IsPostgresAddress(const std::string& address) {
  // rfind at position 0 tests the start alone, so "data/host=1.sqlite" is still taken as a file.
  return address.rfind("postgres://", 0) == 0 || address.rfind("postgresql://", 0) == 0 || address.rfind("host=", 0) == 0 ||
         address.rfind("dbname=", 0) == 0;
}

std::unique_ptr<Db> OpenDatabase(const std::string& address) {
  if (IsPostgresAddress(address)) return OpenPostgres(address);
  return OpenSqlite(address);
}

// A discarded or moved-from lease holds no connection and returns nothing. With 32 already idle,
// the connection is closed instead of kept. The pool must outlive its leases.
DbPool::Lease::~Lease() {
  if (!m_db) return;
  std::lock_guard lock(m_pool->m_mutex);
  if (m_pool->m_idle.size() < 32) m_pool->m_idle.push_back(std::move(m_db));
}

DbPool::Lease DbPool::Get() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_idle.empty()) {
      auto db = std::move(m_idle.back());
      m_idle.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  // The new connection is opened after the lock is released, so a slow connect does not hold up
  // threads that could take an idle one.
  return Lease(*this, OpenDatabase(m_address));
}

}  // namespace server
