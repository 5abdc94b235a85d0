#include "engine/platform/OpenPrefsStore.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/OutsideFiles.h"
#include "engine/platform/SqlitePrefs.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::unique_ptr<Prefs> InMemory(const std::string& why) {
  Log::Warning("settings and progress are kept for this run only: " + why);
  return std::make_unique<MemoryPrefs>();
}

// Moves the store and its write-ahead log aside together: a fresh store must not
// replay the old one's journal.
bool MoveStoreAside(const fs::path& file, fs::path& aside, std::string& why) {
  aside = MoveAside(file, why);
  if (aside.empty()) return false;
  std::error_code ec;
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
  // SQLite would wait on a FIFO in the store's place, and must not write to a device.
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
    damage = DescribeFileKind(file) + " is where " + file.string() + " belongs";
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
  if (!MoveStoreAside(file, aside, why)) return InMemory(damage + "; " + why);
  try {
    auto fresh = std::make_unique<SqlitePrefs>(file);
    Log::Warning("starting with fresh settings: " + damage + " (kept as " + aside.string() + ")");
    return fresh;
  } catch (const std::exception& e) {
    return InMemory(damage + "; " + e.what());
  }
}

}  // namespace engine
