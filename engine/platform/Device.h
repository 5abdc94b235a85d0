#pragma once
// Facts about the device and the few system services the game and the SDK use.
// Backends fill the facts; the null backend lets tests set them.
#include <functional>
#include <string>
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

class Device {
 public:
  virtual ~Device() = default;
  DeviceFacts facts;
  // Opens a link in the system's browser or store; false when it could not.
  virtual bool OpenUrl(const std::string& url) = 0;
  // Ends the application at the end of the frame.
  virtual void Quit() = 0;
};

}  // namespace engine
