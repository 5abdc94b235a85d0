/*
 * Answers reads from an in-memory copy of an SQLite table, which construction opens, checks and
 * loads in full. Setters and deletes change only that copy and mark what changed, by key or with
 * one flag for a full clear. A flush replays the marks in one transaction, taking each key's
 * current value from the copy, and drops them only once the commit succeeds.
 */
#include "engine/platform/SqlitePrefs.h"

#include <sqlite3.h>

#include <limits>

#include "engine/core/Error.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Values are stored with their own SQLite type (the column has none), so an int key
// reads back as INTEGER and a string key as TEXT.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// Owns one prepared statement and finalizes it on scope exit. A failed prepare leaves stmt_ null,
// which operator bool reports and sqlite3_finalize accepts.
class Statement final {
 public:
  Statement(sqlite3* db, const char* sql, std::string* error) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK && error) {
      *error = sqlite3_errmsg(db);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // The explicit size lets text go without a terminating NUL; SQLITE_TRANSIENT makes SQLite take
  // its own copy, so the caller's buffer need not outlive the call.
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

SqlitePrefs::SqlitePrefs(const std::filesystem::path& path) : path_(path) {
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  try {
    if (rc != SQLITE_OK) Fail("open", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // SQLite quietly opens a file it may not write read-only; every flush would fail.
    if (sqlite3_db_readonly(db_, "main") == 1) throw Error("cannot open the prefs store " + path_.string() + ": it is read-only");
    Load();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the handle is released here.
    // SQLite usually hands one out even when the open fails, and closing null does nothing.
    sqlite3_close(db_);
    throw;
  }
}

void SqlitePrefs::Fail(const std::string& doing, const std::string& why) const {
  const std::string message = "cannot " + doing + " the prefs store " + path_.string() + ": " + why;
  // The low byte is the primary result code, without any extended detail. It describes the latest
  // failed call on db_, so Fail has to run before another SQLite call replaces it.
  const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_ERROR;
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) throw DamagedStoreError(message);
  throw Error(message);
}

SqlitePrefs::~SqlitePrefs() {
  Flush();
  sqlite3_close(db_);
}

void SqlitePrefs::Load() {
  // A lock held by another connection is waited for up to 2000 ms; set first, so that the
  // statements below get the wait too.
  sqlite3_busy_timeout(db_, 2000);
  std::string error;
  // WAL plus full sync: a commit is durable when Flush returns, and a crash mid-commit
  // rolls back to the previous flush on the next open.
  if (!Exec("PRAGMA journal_mode=WAL", &error) || !Exec("PRAGMA synchronous=FULL", &error) || !Exec(kSchema, &error)) {
    Fail("open", error);
  }
  // Another program's "prefs" table in a file of the same name: every read and write
  // would fail, every run, so it counts as damage, not as a store we cannot use.
  if (!IsOurTable()) throw DamagedStoreError("cannot open the prefs store " + path_.string() + ": its prefs table is not ours");
  Statement select(db_, "SELECT key, value FROM prefs", &error);
  if (!select) Fail("read", error);
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    std::string key(keyText ? keyText : "", sqlite3_column_bytes(select.get(), 0));
    if (sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(select.get(), 1);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        // The row stays in the file, but the key reads as absent until it is set again.
        Log::Warning("prefs: ignoring out-of-range value of key " + key);
        continue;
      }
      // Goes straight to values_, not through this class's SetInt, so loaded rows are not marked
      // as changes.
      values_.SetInt(key, static_cast<int>(v));
    } else {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
      values_.SetString(key, std::string(text ? text : "", sqlite3_column_bytes(select.get(), 1)));
    }
  }
  // A loop ended by an error has loaded only some of the rows, so it fails the open instead of
  // passing for a smaller store.
  if (rc != SQLITE_DONE) Fail("read", sqlite3_errmsg(db_));
}

bool SqlitePrefs::IsOurTable() {
  // CREATE TABLE IF NOT EXISTS accepts an existing table of any shape, so the type, column names
  // and their order are compared here.
  Statement columns(db_,
                    "SELECT (SELECT type FROM sqlite_master WHERE name = 'prefs'), "
                    "(SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') ORDER BY cid))",
                    nullptr);
  if (!columns || sqlite3_step(columns.get()) != SQLITE_ROW) return false;
  auto text = [&](int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), i));
    return std::string(t ? t : "");
  };
  return text(0) == "table" && text(1) == "key,value";
}

bool SqlitePrefs::Exec(const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  if (error) *error = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

bool SqlitePrefs::HasKey(std::string_view key) const { return values_.HasKey(key); }

int SqlitePrefs::GetInt(std::string_view key, int def) const { return values_.GetInt(key, def); }

std::string SqlitePrefs::GetString(std::string_view key, std::string def) const { return values_.GetString(key, std::move(def)); }

void SqlitePrefs::SetInt(std::string_view key, int value) {
  values_.SetInt(key, value);
  dirty_.emplace(key);
}

void SqlitePrefs::SetString(std::string_view key, std::string value) {
  values_.SetString(key, std::move(value));
  dirty_.emplace(key);
}

void SqlitePrefs::DeleteKey(std::string_view key) {
  values_.DeleteKey(key);
  dirty_.emplace(key);
}

void SqlitePrefs::DeleteAll() {
  values_.DeleteAll();
  // Earlier marks are covered by the clear; later ones are collected afresh. After SetInt("a", 1),
  // DeleteAll, SetInt("b", 2), dirty_ holds only "b", and the flush empties the table, then writes
  // "b".
  dirty_.clear();
  clearAll_ = true;
}

bool SqlitePrefs::HasUnflushedChanges() const { return !dirty_.empty() || clearAll_; }

void SqlitePrefs::Flush() {
  if (dirty_.empty() && !clearAll_) return;
  std::string error;
  // IMMEDIATE takes the write lock at once, so a busy store fails here, before any change, with
  // nothing to roll back.
  if (!Exec("BEGIN IMMEDIATE", &error)) {
    Log::Error("prefs: cannot write " + path_.string() + ": " + error);
    return;
  }
  if (WriteChanges(&error) && Exec("COMMIT", &error)) {
    dirty_.clear();
    clearAll_ = false;
    return;
  }
  // Some errors make SQLite roll back by itself; autocommit is then on again and a ROLLBACK would
  // fail. Passing nullptr keeps the first error for the log.
  if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK", nullptr);
  Log::Error("prefs: cannot write " + path_.string() + ": " + error);
}

bool SqlitePrefs::WriteChanges(std::string* error) {
  // Has to come before the upserts, or it would wipe keys set since DeleteAll.
  if (clearAll_ && !Exec("DELETE FROM prefs", error)) return false;
  Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", error);
  Statement remove(db_, "DELETE FROM prefs WHERE key = ?1", error);
  if (!upsert || !remove) return false;
  for (const std::string& key : dirty_) {
    // A key changed several times is written once, with its last value; one no longer in the copy
    // is deleted.
    const MemoryPrefs::Value* value = values_.Find(key);
    sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
    // A statement that has been stepped must be reset before it takes new bindings for the next
    // key.
    sqlite3_reset(stmt);
    BindText(stmt, 1, key);
    if (value) {
      if (const int* i = std::get_if<int>(value)) {
        sqlite3_bind_int(stmt, 2, *i);
      } else {
        BindText(stmt, 2, std::get<std::string>(*value));
      }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      if (error) *error = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

}  // namespace engine
