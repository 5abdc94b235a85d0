#include "sdk/net/BuildConfig.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/OutsideFiles.h"

namespace Zelk::Ads::SDK {
namespace {

// One row ties a JSON key and a variable name to the member they fill. The pointer to member lets
// Apply write to whichever field the row names.
struct Setting {
  const char* key;
  const char* variable;
  std::string BuildConfig::*field;
  // True sends the value through BaseAddress; false stores it unchecked, even when empty.
  bool isAddress;
};

const Setting kSettings[] = {
    {"urlQurator", "ZELK_URL_QURATOR", &BuildConfig::_URL_QURATOR, true},
    {"urlQuratorReserve", "ZELK_URL_QURATOR_RESERVE", &BuildConfig::_URL_QURATOR_RESERVE, true},
    {"urlSession", "ZELK_URL_SESSION", &BuildConfig::_URL_SESSION, true},
    {"urlEvent", "ZELK_URL_EVENT", &BuildConfig::_URL_EVENT, true},
    {"urlCrashReport", "ZELK_URL_CRASH_REPORT", &BuildConfig::_URL_CRASH_REPORT, true},
    {"accountId", "ZELK_ADS_ACCOUNT_ID", &BuildConfig::m_zelkAdsAccountId, false},
    {"token", "ZELK_ADS_TOKEN", &BuildConfig::m_zelkAdsToken, false},
};
// A handful of addresses and names; a larger file is not a settings file.
constexpr std::size_t kMaxFileBytes = 64 << 10;
constexpr const char* kTimeoutKey = "requestTimeoutSeconds";
constexpr const char* kTimeoutVariable = "ZELK_REQUEST_TIMEOUT_SECONDS";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A base address the request paths are appended to: http or https, a host, no query,
// fragment, blanks or control characters. Trailing slashes are dropped so that
// appending "/api" never makes "//api".
std::optional<std::string> BaseAddress(std::string value) {
  const std::string_view scheme = StartsWith(value, "https://") ? "https://" : StartsWith(value, "http://") ? "http://" : "";
  if (scheme.empty()) return std::nullopt;
  for (unsigned char c : value)
    if (c <= ' ' || c == 0x7f || c == '?' || c == '#') return std::nullopt;
  while (value.size() > scheme.size() && value.back() == '/') value.pop_back();
  if (value.size() == scheme.size() || value[scheme.size()] == '/') return std::nullopt;
  return value;
}

std::optional<std::chrono::seconds> Timeout(long long seconds) {
  if (seconds <= 0 || seconds > 24 * 3600) return std::nullopt;
  return std::chrono::seconds(seconds);
}

void Warn(const std::string& where, const char* what) {
  engine::Log::Warning("sdk settings: " + where + " " + what + "; the previous value is kept");
}

// The secrets are never echoed: a warning names the setting, not its value.
void Apply(BuildConfig& config, const Setting& s, std::string value, const std::string& where) {
  if (!s.isAddress) {
    config.*s.field = std::move(value);
    return;
  }
  if (auto address = BaseAddress(std::move(value))) {
    config.*s.field = std::move(*address);
  } else {
    Warn(where, "is not an http or https base address");
  }
}

// The keys a deployment file may have; any other is a slip the developer should hear of.
bool IsKnownKey(const std::string& key) {
  if (key == kTimeoutKey) return true;
  for (const Setting& s : kSettings)
    if (key == s.key) return true;
  return false;
}

void WarnUnknownKeys(const nlohmann::json& doc, const std::string& name) {
  std::string unknown;
  for (const auto& [key, value] : doc.items()) {
    if (IsKnownKey(key)) continue;
    unknown += (unknown.empty() ? "\"" : ", \"") + engine::Printable(key, 40) + "\"";
  }
  if (!unknown.empty())
    engine::Log::Warning("sdk settings: " + name + " has keys the SDK does not know (" + unknown + "); they are ignored");
}

void ApplyFile(BuildConfig& config, const std::filesystem::path& file, bool named) {
  const engine::FileText read = engine::ReadFileBounded(file, kMaxFileBytes);
  if (read.status == engine::FileText::Status::Missing) {
    // No file beside the program or in the configuration folder: the defaults and the
    // environment decide. A file the environment names is meant to be there.
    if (named)
      engine::Log::Warning("sdk settings: ZELK_SDK_CONFIG names " + engine::Printable(file.string(), 300) +
                           ", which cannot be read; the defaults and the environment are used");
    return;
  }
  if (!read) {
    engine::Log::Warning("sdk settings: " + read.error + "; it is ignored");
    return;
  }
  const std::string& text = read.text;
  // The parser's messages quote the text around an error, which may be the token.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  const std::string name = file.filename().string();
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Warning("sdk settings: " + name + " is not a JSON object; it is ignored");
    return;
  }
  WarnUnknownKeys(doc, name);
  for (const Setting& s : kSettings) {
    auto it = doc.find(s.key);
    if (it == doc.end()) continue;
    const std::string where = "\"" + std::string(s.key) + "\" in " + name;
    if (!it->is_string()) {
      Warn(where, "is not a text");
      continue;
    }
    Apply(config, s, it->get<std::string>(), where);
  }
  if (auto it = doc.find(kTimeoutKey); it != doc.end()) {
    std::optional<std::chrono::seconds> timeout;
    if (it->is_number_integer()) timeout = Timeout(it->get<long long>());
    if (timeout) {
      config.m_requestTimeout = *timeout;
    } else {
      Warn("\"" + std::string(kTimeoutKey) + "\" in " + name, "is not a positive number of seconds");
    }
  }
}

void ApplyEnvironment(BuildConfig& config, const BuildConfig::Environment& environment) {
  if (!environment) return;
  for (const Setting& s : kSettings) {
    // Null means unset and leaves the field alone. A variable set to nothing still counts: it
    // empties the account id or token, and fails as an address.
    if (const char* value = environment(s.variable)) Apply(config, s, value, s.variable);
  }
  if (const char* value = environment(kTimeoutVariable)) {
    const std::string_view text(value);
    long long seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    std::optional<std::chrono::seconds> timeout;
    // The whole text must be used up: "60s" stops at the "s" and is refused, and a number too
    // large for long long sets ec.
    if (ec == std::errc() && end == text.data() + text.size()) timeout = Timeout(seconds);
    if (timeout) {
      config.m_requestTimeout = *timeout;
    } else {
      Warn(kTimeoutVariable, "is not a positive number of seconds");
    }
  }
}

}  // namespace

BuildConfig BuildConfig::Load(const std::filesystem::path& file, const Environment& environment) {
  BuildConfig config;
  const char* namedFile = environment ? environment("ZELK_SDK_CONFIG") : nullptr;
  ApplyFile(config, file, namedFile && *namedFile && file == std::filesystem::path(namedFile));
  ApplyEnvironment(config, environment);
  return config;
}

std::filesystem::path BuildConfig::DefaultFile(const Environment& environment) {
  auto variable = [&](const char* name) -> std::string {
    const char* value = environment ? environment(name) : nullptr;
    return value ? value : "";
  };
  if (std::string named = variable("ZELK_SDK_CONFIG"); !named.empty()) return named;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path beside = (ec ? std::filesystem::current_path(ec) : exe.parent_path()) / "zelk_sdk.json";
  if (std::filesystem::exists(beside, ec)) return beside;
  // An installed program's folder is the system's: its settings are the user's own.
  // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
  const std::filesystem::path xdg = variable("XDG_CONFIG_HOME");
  if (xdg.is_absolute()) return xdg / "carfix" / "zelk_sdk.json";
  if (std::string home = variable("HOME"); !home.empty())
    return std::filesystem::path(home) / ".config" / "carfix" / "zelk_sdk.json";
  return beside;
}

BuildConfig BuildConfig::FromDeployment() {
  const Environment environment = [](const char* name) -> const char* { return std::getenv(name); };
  return Load(DefaultFile(environment), environment);
}

std::string BuildConfig::Describe() const {
  auto secret = [](const std::string& s) { return s.empty() ? std::string("not set") : std::string("set (hidden)"); };
  // Enough of the account to tell two deployments apart in a log; never all of it.
  auto shortened = [](const std::string& s) {
    if (s.empty()) return std::string("not set");
    return engine::Printable(s.substr(0, s.size() > 8 ? 4 : s.size() / 3), 4) + "... (" + std::to_string(s.size()) +
           " characters)";
  };
  std::ostringstream out;
  out << "rule server " << _URL_QURATOR << ", reserve " << _URL_QURATOR_RESERVE << ", session " << _URL_SESSION << ", event "
      << _URL_EVENT << ", crash report " << _URL_CRASH_REPORT << ", account id " << shortened(m_zelkAdsAccountId) << ", token "
      << secret(m_zelkAdsToken) << ", request timeout " << m_requestTimeout.count() << " s";
  return out.str();
}

}  // namespace Zelk::Ads::SDK
