#include "engine/platform/sdl/SdlDevice.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "engine/core/Error.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

std::string LocaleFromEnvironment() {
  // The order glibc consults for message texts.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "";
}

}  // namespace

SdlDevice::SdlDevice() {
  facts.systemLanguage = SystemLanguageFromLocale(LocaleFromEnvironment());
  // The make stays the fixed "desktop" of DeviceFacts: a computer's host name often
  // carries its owner's name, and the make goes to the ad servers with every request.
  utsname u{};
  if (uname(&u) == 0) facts.deviceModel = std::string(u.sysname) + " " + u.machine;
}

SdlDevice::~SdlDevice() {
  if (screenSaverDisabled_) SDL_EnableScreenSaver();
  // Openers still running are left to finish on their own; collect the ones done.
  Poll();
}

bool SdlDevice::Open(const std::string& url) {
  std::string program = "xdg-open";
  std::string arg = url;
  // The link is a single argument, so spaces or shell characters in it are not interpreted. The
  // list must end in null.
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning("cannot start xdg-open for '" + Printable(url, 200) + "'");
    return false;
  }
  children_.push_back(pid);
  return true;
}

void SdlDevice::Poll() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, which keeps it listed; its pid or -1
    // removes it.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
  if (facts.neverSleep != screenSaverDisabled_) {
    if (facts.neverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
    screenSaverDisabled_ = facts.neverSleep;
  }
}

}  // namespace engine
