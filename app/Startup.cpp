#include "app/Startup.h"

#include <stdlib.h>

#include <cstdlib>
#include <system_error>

#include "app/Scenes.h"
#include "engine/assets/Resources.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Without the game's files every scene is a blank window and a list of missing
// templates; say what is wrong with the folder instead. The main menu's page is in
// every asset tree the build makes.
std::string CheckAssetTree(const fs::path& root, const std::string& given) {
  const std::string hint = " (build the 'assets' target, install the game or pass --asset-root)";
  if (root.empty()) return "no asset tree found" + hint;
  std::error_code ec;
  const std::string named = given.empty() ? "the asset tree " + root.string() : "--asset-root " + given;
  if (!fs::is_directory(root, ec)) return named + ": no such folder" + hint;
  if (!fs::is_regular_file(root / "UI" / "Page" / "MainMenu.json", ec))
    return named + " lacks the game's files (no UI/Page/MainMenu.json)" + hint;
  return "";
}

// --log-level wins over ZELK_LOG_LEVEL; a variable that names no level is said and
// left alone (it is not part of the command line the player typed).
void SetLogLevel(const Options& o) {
  if (!o.logLevel.empty()) {
    engine::Log::SetMinimumLevel(*engine::ParseLogLevel(o.logLevel));
    return;
  }
  const char* env = std::getenv("ZELK_LOG_LEVEL");
  if (!env || !*env) return;
  if (auto level = engine::ParseLogLevel(env)) {
    engine::Log::SetMinimumLevel(*level);
  } else {
    engine::Log::Warning("ZELK_LOG_LEVEL names no level (info, warning or error); info is used");
  }
}

}  // namespace

Startup CheckStartup(const Options& o) {
  SetLogLevel(o);
  Startup start;
  if (!FindScene(o.scene)) {
    start.refusal = "there is no scene " + std::to_string(o.scene) + " (carfix --help lists them)";
    return start;
  }
  start.assetRoot = o.assetRoot.empty() ? engine::Resources::FindRoot() : fs::path(o.assetRoot);
  if (std::string why = CheckAssetTree(start.assetRoot, o.assetRoot); !why.empty()) {
    start.refusal = why;
    return start;
  }
  // A data folder that is there must be a folder; one that is not is made when needed.
  if (std::error_code ec; !o.dataDir.empty() && fs::exists(o.dataDir, ec) && !fs::is_directory(o.dataDir, ec)) {
    start.refusal = "--data-dir " + o.dataDir + ": not a folder";
    return start;
  }
  // A bad script fails before a window opens.
  if (!o.script.empty()) start.script.emplace(engine::Script::Load(o.script));
  return start;
}

ScratchDataFolder ScratchDataFolder::ForRun(const Options& o) {
  ScratchDataFolder folder;
  if (!o.dataDir.empty()) {
    setenv("ZELK_DATA_DIR", o.dataDir.c_str(), 1);
    return folder;
  }
  if (o.script.empty()) return folder;
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "carfix-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw engine::Error("cannot make a temporary data folder in " + base.string());
  folder.path_ = pattern;
  // Every part that keeps files finds its folder through this variable.
  setenv("ZELK_DATA_DIR", pattern.c_str(), 1);
  return folder;
}

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (ec) engine::Log::Warning("cannot remove the run's temporary data folder " + path_.string() + ": " + ec.message());
}

void LogStartup(const Options& o, const Startup& start, const ScratchDataFolder& scratch) {
  std::string data;
  if (!scratch.path().empty()) {
    data = scratch.path().string() + " (this run's own, removed at its end; settings in memory)";
  } else if (!o.dataDir.empty()) {
    data = o.dataDir;
  } else {
    data = "the default data folder";
  }
  engine::Log::Info(VersionText() + ": scene " + std::to_string(o.scene) + ", asset tree " + start.assetRoot.string() +
                    ", data " + data + (start.script ? ", script " + o.script : ""));
}

}  // namespace app
