#pragma once
// Facts about the device and the few system services the game and the SDK use.
// Backends fill the facts; the null backend lets tests set them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScreenOrientation { Portrait, Landscape };

struct DeviceFacts {
  std::string systemLanguage = "English";  // the system language's English name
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
