#pragma once
// Facts about the device and the few system services the game and the SDK use.
// Backends fill the facts; the null backend lets tests set them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScreenOrientation { Portrait, Landscape };

// The system language by the engine's numbering, which the SDK's servers and the
// plugin's dialogs know languages by. Chinese as such is never reported: a locale
// tells its script or region, and so which of the two written forms it uses.
enum class SystemLanguage {
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown,
};

// The system language of a locale text, POSIX ("sr_RS.UTF-8", "zh_TW.Big5", "C") or
// BCP 47 ("zh-Hant-HK"). "C", "POSIX" and empty mean English.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

struct DeviceFacts {
  SystemLanguage systemLanguage = SystemLanguage::English;
  // The make the SDK reports: a fixed "desktop" on a computer, never anything that
  // names the machine or its user.
  std::string deviceName = "desktop";
  std::string deviceModel = "pc";
  std::string bundleIdentifier = "com.zelk.carfix";
  bool internetReachable = true;
  bool neverSleep = false;
};

// Whether a link may leave the app: in a children's game only web pages and the
// store's own links ("http://", "https://", "market://", scheme in any case) with no
// blanks or control characters. file:, javascript:, data:, intent:, smb: and every
// other scheme are refused, whoever built the link (an ad network, a server reply).
bool IsAllowedLink(std::string_view url);

class Device {
 public:
  virtual ~Device() = default;
  DeviceFacts facts;
  // Opens a link in the system's browser or store; false when it could not. A link
  // IsAllowedLink refuses never reaches the system: it is logged (cut short) instead.
  bool OpenUrl(const std::string& url);
  // Ends the application at the end of the frame.
  virtual void Quit() = 0;

 protected:
  // The backend's opener, for a link that passed the check.
  virtual bool Open(const std::string& url) = 0;
};

}  // namespace engine
