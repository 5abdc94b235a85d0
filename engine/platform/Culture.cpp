#include "engine/platform/Culture.h"

#include <locale.h>
#include <clocale>

#include <map>
#include <mutex>
#include <string>

namespace engine {

namespace {

// Locales are made once per name and kept for the process: a thread may still use one.
locale_t LocaleFor(const std::string& culture) {
  static std::mutex mutex;
  static std::map<std::string, locale_t> made;
  std::lock_guard lock(mutex);
  if (auto it = made.find(culture); it != made.end()) return it->second;
  std::string posix = culture;
  for (char& c : posix)
    if (c == '-') c = '_';
  locale_t l = nullptr;
  for (const std::string& name : {posix + ".UTF-8", posix, std::string("C")})
    if ((l = newlocale(LC_ALL_MASK, name.c_str(), nullptr))) break;
  made.emplace(culture, l);
  return l;
}

}  // namespace

void SetThreadCulture(std::string_view name) {
  if (locale_t l = LocaleFor(std::string(name))) uselocale(l);
}

}  // namespace engine
