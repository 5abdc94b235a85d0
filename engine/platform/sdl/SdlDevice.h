#pragma once
// Device facts read from the desktop system, links opened with xdg-open, and the
// application's quit request.
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Device.h"

namespace engine {

class SdlDevice final : public Device {
 public:
  SdlDevice();
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  void Quit() override { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Backend side, once per frame: collects finished openers and applies neverSleep.
  void Poll();

 protected:
  // Starts `xdg-open URL` (no shell: the link comes from outside). False when the
  // opener could not be started.
  bool Open(const std::string& url) override;

 private:
  bool quitRequested_ = false;
  bool screenSaverDisabled_ = false;
  std::vector<int> children_;
};

}  // namespace engine
