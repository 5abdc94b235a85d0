/*
 * Works out the data directory from the environment, then from the user's home, and creates it
 * before returning it.
 */
#include "engine/platform/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Error.h"

namespace engine {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::filesystem::path HomeDirectory() {
  std::string home = Env("HOME");
  if (home.empty()) {
    // With HOME unset or empty the password database supplies the home; getpwuid gives null when
    // the user has no entry.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) throw Error("no home directory to keep the game's data in (set ZELK_DATA_DIR)");
  return home;
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
  std::filesystem::path dir = Env("ZELK_DATA_DIR");
  if (dir.empty()) {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const std::filesystem::path xdg = Env("XDG_DATA_HOME");
    // An unset variable gives an empty path, which is not absolute, so it falls through to the
    // home directory too.
    dir = (xdg.is_absolute() ? xdg : HomeDirectory() / ".local" / "share") / "carfix";
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    throw Error("cannot create the data directory " + dir.string() + ": " + (ec ? ec.message() : "not a directory"));
  }
  return dir;
}

}  // namespace engine
