/*
 * Opens the SQLite store and falls back step by step when that fails. A damaged file or a folder
 * in its place is renamed out of the way and a second open makes an empty store; other failures to
 * open, a failed rename or a failed second open lead to prefs in memory. The reasons gathered on
 * the way go into the warning.
 */
#include "engine/platform/OpenPrefsStore.h"

#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/SqlitePrefs.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::unique_ptr<Prefs> InMemory(const std::string& why) {
  Log::Warning("settings and progress are kept for this run only: " + why);
  return std::make_unique<MemoryPrefs>();
}

// "<file>.damaged-20261224-051500", one more number if that is taken.
fs::path AsideName(const fs::path& file) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  fs::path aside = file.string() + ".damaged-" + stamp;
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as taken. The first clash
  // tries the ending "-2".
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
    aside = file.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  return aside;
}

// Moves the store and its write-ahead log aside together: a fresh store must not
// replay the old one's journal.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& why) {
  aside = AsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    why = "cannot move " + file.string() + " aside: " + ec.message();
    return false;
  }
  // Each suffix is appended to the new name, so the moved database and its log still belong
  // together.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const fs::path part = file.string() + suffix;
    if (fs::exists(fs::symlink_status(part, ec))) fs::rename(part, aside.string() + suffix, ec);
  }
  return true;
}

}  // namespace

std::unique_ptr<Prefs> OpenPrefsStore(const fs::path& file) {
  std::string damage;
  std::error_code ec;
  // Checked first because SQLite reports a folder as something it cannot open, not as damage,
  // which would end in memory instead of a fresh store.
  if (fs::is_directory(file, ec)) {
    damage = "a folder is where " + file.string() + " belongs";
  } else {
    try {
      return std::make_unique<SqlitePrefs>(file);
    } catch (const DamagedStoreError& e) {
      damage = e.what();
    } catch (const std::exception& e) {
      return InMemory(e.what());
    }
  }
  fs::path aside;
  std::string why;
  if (!MoveAside(file, aside, why)) return InMemory(damage + "; " + why);
  try {
    auto fresh = std::make_unique<SqlitePrefs>(file);
    Log::Warning("starting with fresh settings: " + damage + " (kept as " + aside.string() + ")");
    return fresh;
  } catch (const std::exception& e) {
    return InMemory(damage + "; " + e.what());
  }
}

}  // namespace engine
