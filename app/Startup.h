#pragma once
// What is checked and prepared before the program opens anything: the command line's
// asset tree, scene and script, the log level, and the data folder of a scripted run.
#include <filesystem>
#include <optional>
#include <string>

#include "app/Options.h"
#include "engine/testing/Script.h"

namespace app {

struct Startup {
  std::string refusal;  // why the run cannot start; empty when it can
  std::filesystem::path assetRoot;
  std::optional<engine::Script> script;  // set for a scripted run
};

// Checks the whole command line without opening a window, a device or a file for
// writing; sets the log level. Throws engine::ScriptError for a script that cannot be read.
Startup CheckStartup(const Options& options);

// The data folder of a run. A scripted run that names none gets a fresh one of its own,
// removed with everything in it at the end, so nothing it saves (the plugin's client
// identifier, the SDK test screen's report) lands among the player's files.
class ScratchDataFolder final {
 public:
  static ScratchDataFolder ForRun(const Options& options);
  ScratchDataFolder() = default;
  ScratchDataFolder(ScratchDataFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  ScratchDataFolder& operator=(ScratchDataFolder&&) = delete;
  ~ScratchDataFolder();

  // Empty when the run keeps its data where the player's data is (or where it was told).
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The effective settings of the run, once, as it starts.
void LogStartup(const Options& options, const Startup& start, const ScratchDataFolder& scratch);

}  // namespace app
