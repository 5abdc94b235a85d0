#pragma once
// Prefs kept in an SQLite file. Reads and writes work on a copy in memory; Flush
// commits the changes since the last flush in one transaction, so a crash leaves the
// store as it was after the last successful flush.
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Error.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/Prefs.h"

struct sqlite3;

namespace engine {

// The file is there but is not a store, or not a whole one ("file is not a database",
// "malformed"), or not ours (a "prefs" table of another shape): it can be moved aside
// and a fresh store made in its place.
class DamagedStoreError final : public Error {
 public:
  using Error::Error;
};

class SqlitePrefs final : public Prefs {
 public:
  // Opens the store at `path`, creating the file if missing. Throws DamagedStoreError
  // for a file that is not a store, engine::Error when the store cannot be opened for
  // writing. OpenPrefsStore decides what to do about either.
  explicit SqlitePrefs(const std::filesystem::path& path);
  // Flushes (a normal exit keeps unflushed writes).
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int def = 0) const override;
  void SetInt(std::string_view key, int value) override;
  std::string GetString(std::string_view key, std::string def = "") const override;
  void SetString(std::string_view key, std::string value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // A failed commit is logged and its changes stay pending for the next flush.
  void Flush() override;
  bool HasUnflushedChanges() const override;

 private:
  bool Exec(const char* sql, std::string* error);
  // The error for what just failed: damaged or merely unusable, by SQLite's code.
  [[noreturn]] void Fail(const std::string& doing, const std::string& why) const;
  bool WriteChanges(std::string* error);
  bool IsOurTable();
  void Load();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  MemoryPrefs values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last flush
  bool clearAll_ = false;                     // DeleteAll since the last flush
};

}  // namespace engine
