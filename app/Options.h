#pragma once
// The program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string assetRoot;  // empty: found beside the executable, in the install or the XDG data folders
  std::string dataDir;    // empty: the default data directory
  // Build index of the start scene: the logo, as the app starts.
  int scene = 0;
  std::string script;  // a scripted run when set
  std::string screenshotDir = "screenshots";
  std::string frameStats;  // where to write every frame's time at the end, when set
  std::string logLevel;    // empty: $ZELK_LOG_LEVEL, else info
  bool software = false;
  std::optional<std::uint32_t> seed;
  bool help = false;
  bool version = false;
};

// Both "--width 800" and "--width=800". Throws std::invalid_argument with a message for
// a bad command line.
Options ParseOptions(const std::vector<std::string>& args);
// The options and every scene the program has.
std::string Usage();
// "carfix 1.2.3", the one version of the project.
std::string VersionText();

}  // namespace app
