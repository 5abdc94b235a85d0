#include "engine/platform/Device.h"

#include <algorithm>
#include <cctype>
#include <string>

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

namespace {

struct LanguageCode {
  const char* code;  // ISO 639-1 (a few ISO 639-3)
  SystemLanguage language;
};

using L = SystemLanguage;
// Serbian, Croatian and Bosnian are the one Serbo-Croatian of the numbering; the
// three Norwegian codes are one Norwegian.
constexpr LanguageCode kLanguages[] = {
    {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian}, {"bg", L::Bulgarian},
    {"ca", L::Catalan},       {"cs", L::Czech},         {"da", L::Danish},        {"nl", L::Dutch},      {"en", L::English},
    {"et", L::Estonian},      {"fo", L::Faroese},       {"fi", L::Finnish},       {"fr", L::French},     {"de", L::German},
    {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},  {"is", L::Icelandic},
    {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},   {"ko", L::Korean},
    {"lv", L::Latvian},       {"lt", L::Lithuanian},    {"nb", L::Norwegian},     {"nn", L::Norwegian},  {"no", L::Norwegian},
    {"pl", L::Polish},        {"pt", L::Portuguese},    {"ro", L::Romanian},      {"ru", L::Russian},    {"sh", L::SerboCroatian},
    {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak},     {"sl", L::Slovenian},
    {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},    {"uk", L::Ukrainian},
    {"vi", L::Vietnamese},
};

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Taiwan, Hong Kong and Macao write the traditional characters; the mainland and
// Singapore the simplified ones, which is also what a bare "zh" means.
SystemLanguage ChineseOf(std::string_view script, std::string_view region) {
  if (script == "hant") return L::ChineseTraditional;
  if (script == "hans") return L::ChineseSimplified;
  if (region == "tw" || region == "hk" || region == "mo") return L::ChineseTraditional;
  return L::ChineseSimplified;
}

}  // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // The codeset (".UTF-8") and modifier ("@euro") say nothing of the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string language, script, region;
  std::size_t start = 0;
  for (int part = 0; start <= locale.size(); ++part) {
    std::size_t end = locale.find_first_of("_-", start);
    std::string piece = Lower(locale.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (part == 0)
      language = piece;
    else if (piece.size() == 4)
      script = piece;
    else if (region.empty())
      region = piece;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (language.empty() || language == "c" || language == "posix") return L::English;
  if (language == "zh") return ChineseOf(script, region);
  for (const auto& l : kLanguages)
    if (language == l.code) return l.language;
  return L::Unknown;
}

}  // namespace engine
