#pragma once
// Every public operation of the ad SDK as a button of the test screen: its label,
// and the call through IAds that logs the call with its arguments and return value,
// and later each callback with its arguments.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/core/IAds.h"

namespace sdktest {

// Adds a line to the screen's log at the current time; must stay safe to call after
// the screen is gone (the SDK may answer late).
using Report = std::function<void(const std::string&)>;

class Operations final {
 public:
  struct Operation {
    std::string name;                                 // the button object's name
    std::string label;                                // what the button says
    std::function<std::string(Zelk::Ads::SDK::IAds&)> run;  // the call; answers the log line
  };

  explicit Operations(Report report);

  const std::vector<Operation>& all() const { return m_operations; }
  // Runs operation `index` on `ads` and logs it; without the SDK only that is logged.
  void Run(std::size_t index, Zelk::Ads::SDK::IAds* ads);

 private:
  // Callbacks made during the call itself are logged after the call's line.
  struct Relay {
    Report report;
    bool inCall = false;
    std::vector<std::string> pending;
    void operator()(const std::string& line);
  };
  std::shared_ptr<Relay> m_relay;
  std::vector<Operation> m_operations;
  // The arguments some buttons step through, one per press.
  int m_bannerGravity = 0;
  int m_gameTopGravity = 0;
  int m_colour = 0;
  int m_period = 0;
};

std::string GravityName(Zelk::Ads::SDK::EGravity gravity);

}  // namespace sdktest
