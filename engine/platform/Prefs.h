#pragma once
// The persistent key-value store of integers and strings the game and the SDK keep
// across runs. Writes reach the disk on Flush (or when the store is destroyed); the
// engine flushes what is left unflushed soon after it changed (Engine::Tick).
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A key holds either an int or a string; reading it as the other kind gives the
// default, and writing it as the other kind replaces it. Main thread only.
class Prefs {
 public:
  virtual ~Prefs() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual std::string GetString(std::string_view key, std::string def = "") const = 0;
  virtual void SetString(std::string_view key, std::string value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Makes every change so far durable, all or nothing.
  virtual void Flush() = 0;
  // Something changed since the last Flush that a Flush would write.
  virtual bool HasUnflushedChanges() const { return false; }
};

// Where the player's data lives: $ZELK_DATA_DIR, else $XDG_DATA_HOME/carfix, else
// ~/.local/share/carfix. The folder is created if missing; throws engine::Error when
// that fails.
std::filesystem::path DefaultDataDirectory();

}  // namespace engine
