#pragma once
// The interstitial scenario: shown on request, at most once per configured period.
#include <cstdint>
#include <memory>

#include "sdk/core/AdsCallbacks.h"
#include "sdk/core/Scenario.h"

namespace Zelk::Ads::SDK {

class ScenarioInterstitial final : public Scenario {
 public:
  explicit ScenarioInterstitial(ScenarioServices _services);

  static void Create(ScenarioServices _services);
  static ScenarioInterstitial* _get();
  static void Release();

  // True when an interstitial was shown; the callback then comes when it has closed.
  // False (and no callback) when the type is off, the period since the last show has
  // not passed, or nothing is ready.
  bool Show(Zelk::Ads::DL_OnInterstitialClosed _onInterstitialClosed);
  // The plugin destroyed the closed unit: the caller's callback, then the next load.
  void Destroy();
  // Local seconds now.
  std::int64_t GetTimeCur() const { return ReturnCurrentSeconds(); }

  std::int64_t _timeShowingLast() const { return m_timeShowingLast; }

 private:
  std::int64_t m_timeShowingLast = -999;
  Zelk::Ads::DL_OnInterstitialClosed mDL_OnInterstitialClosed;
  static std::unique_ptr<ScenarioInterstitial> mc_this;
};

}  // namespace Zelk::Ads::SDK
