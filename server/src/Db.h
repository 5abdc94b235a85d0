#pragma once
// The one interface the store talks to a database through: SQLite (a file, the default)
// or PostgreSQL (a connection string). Statements are written once with "?" for each
// parameter; the PostgreSQL connection renumbers them. Values travel as integers, reals,
// texts or nulls, so no outside text ever becomes part of a statement.
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
using Params = std::vector<Value>;

struct Row {
  std::vector<Value> cells;
  bool Null(std::size_t n) const { return std::holds_alternative<std::monostate>(cells.at(n)); }
  std::int64_t Int(std::size_t n) const;
  double Real(std::size_t n) const;
  std::string Text(std::size_t n) const;
};
using Rows = std::vector<Row>;

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class DbKind { Sqlite, Postgres };

class Db {
 public:
  virtual ~Db() = default;
  virtual DbKind Kind() const = 0;
  // One statement with its parameters; the rows it returns (none for most writes).
  virtual Rows Query(std::string_view sql, const Params& params = {}) = 0;
  // Statements without parameters, separated by ";" (schema scripts).
  virtual void Script(std::string_view sql) = 0;
  void Begin() { Script(Kind() == DbKind::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void Commit() { Script("COMMIT"); }
  void Rollback() noexcept;
};

// A WAL database in `path` (created when missing).
std::unique_ptr<Db> OpenSqlite(const std::string& path);
// `conninfo` as libpq takes it ("host=/tmp/x port=5432 dbname=carfix" or a postgresql:// URI).
std::unique_ptr<Db> OpenPostgres(const std::string& conninfo);
// "postgres:..."/"postgresql://..."/"host=..." opens PostgreSQL, anything else is a SQLite file.
std::unique_ptr<Db> OpenDatabase(const std::string& address);
bool IsPostgresAddress(const std::string& address);

// Connections for request threads: each call borrows one (opening a new one when all are
// busy) and gives it back when the handle goes out of scope.
class DbPool {
 public:
  explicit DbPool(std::string address) : m_address(std::move(address)) {}
  class Lease {
   public:
    Lease(DbPool& pool, std::unique_ptr<Db> db) : m_pool(&pool), m_db(std::move(db)) {}
    Lease(Lease&&) = default;
    ~Lease();
    Db* operator->() const { return m_db.get(); }
    Db& operator*() const { return *m_db; }
    // A connection that failed mid-way is not handed out again.
    void Discard() { m_db.reset(); }

   private:
    DbPool* m_pool;
    std::unique_ptr<Db> m_db;
  };
  Lease Get();
  const std::string& Address() const { return m_address; }

 private:
  std::string m_address;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<Db>> m_idle;
};

// Runs `work` in a transaction; rolls back and rethrows on any exception.
template <class F>
auto InTransaction(Db& db, F&& work) {
  db.Begin();
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      db.Commit();
    } else {
      auto result = work();
      db.Commit();
      return result;
    }
  } catch (...) {
    db.Rollback();
    throw;
  }
}

}  // namespace server
