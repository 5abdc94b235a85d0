#pragma once
// What the ad SDK sends and reads: its command paths, form field names and the rule
// documents with their one- and two-letter keys. The SDK keeps its own copy of these
// names; the server's tests read what is written here with the SDK's readers.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace server::wire {

// The server role and the command path after it, as the SDK builds its addresses.
enum class Command { Init, Scenario, Session, Install, RateApp, Loaded, LoadFailed, Show, ShowError, Click, Reward, Crash };

struct CommandInfo {
  Command command;
  const char* role;  // "/qurator", "/session", "/event", "/crash"
  const char* path;  // "/api/init", ..., "/report"
  const char* name;  // what the store and the admin API call it
};
const CommandInfo& Info(Command c);
// Every command, in the order above.
const CommandInfo* AllCommands(std::size_t* count);
std::optional<Command> CommandNamed(std::string_view name);

// Form fields.
inline constexpr const char* kBundle = "Bundle";
inline constexpr const char* kClientId = "GAID";
inline constexpr const char* kClientType = "GaidType";
inline constexpr const char* kStore = "OSint";
inline constexpr const char* kOsVersion = "OSV";
inline constexpr const char* kBundleVersion = "BundleVer";
inline constexpr const char* kSdkVersion = "SDKVerC";
inline constexpr const char* kTest = "Test";
inline constexpr const char* kHeight = "H";
inline constexpr const char* kWidth = "W";
inline constexpr const char* kOrientation = "ScreenOrientation";
inline constexpr const char* kLanguage = "Lang";
inline constexpr const char* kMake = "Make";
inline constexpr const char* kModel = "Model";
inline constexpr const char* kYearOfBirth = "YOB";
inline constexpr const char* kGender = "Gender";
inline constexpr const char* kAdType = "AdTypeId";
inline constexpr const char* kAdTypeList = "AdTypeList";
inline constexpr const char* kResetQueue = "ResetQueue";
inline constexpr const char* kTimerSec = "TimerSec";
inline constexpr const char* kNetwork = "AdNetworkId";
inline constexpr const char* kPrice = "AdPriceLevel";
inline constexpr const char* kAdId = "ZelkAdId";
inline constexpr const char* kRuleId = "RuleId";
inline constexpr const char* kErrorType = "ErrorType";
inline constexpr const char* kError = "Error";
inline constexpr const char* kRewardIgnore = "RewardIgnore";
inline constexpr const char* kDetails = "Details";
inline constexpr const char* kReport = "Report";
inline constexpr const char* kTime = "T";
inline constexpr const char* kReferrer = "UtmRaw";

// Fields that are about the child rather than the device: never stored.
bool IsPersonalField(std::string_view name);

// Ad types as the SDK numbers them.
inline constexpr int kBanner = 0, kInterstitial = 1, kRewarded = 2, kGameTop = 3, kAll = -1, kSelect = -2;
inline constexpr int kGameOffersNetwork = 9;

// The store letter of the reserve address: "a" Google Play, "h" Huawei, "i" the rest.
char StoreLetter(int store);

// Documents. Keys in the order the SDK declares them.
nlohmann::ordered_json RewardDocument(bool ignore, int perDay, int shown24h, long long nextShow);
nlohmann::ordered_json RateDocument(long long next, int question, int minStars);

}  // namespace server::wire
