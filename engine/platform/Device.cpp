#include "engine/platform/Device.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Error.h"
#include "engine/core/Log.h"

namespace engine {

bool IsAllowedLink(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon + 3 >= url.size()) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https" && scheme != "market") return false;
  // A blank or a line break would let the link carry a second argument or header.
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Device::OpenUrl(const std::string& url) {
  if (!IsAllowedLink(url)) {
    Log::Warning("not opening '" + Printable(url, 200) + "': only http, https and market links may leave the app");
    return false;
  }
  return Open(url);
}

}  // namespace engine
