/*
 * Limits how often an interstitial shows and keeps the caller's callback from a successful Show
 * until Destroy, which calls it and then asks for the next load.
 */
#include "sdk/core/ScenarioInterstitial.h"

namespace Zelk::Ads::SDK {

std::unique_ptr<ScenarioInterstitial> ScenarioInterstitial::mc_this;

ScenarioInterstitial::ScenarioInterstitial(ScenarioServices _services)
    : Scenario(EAdUnitType::E::_INTERSTITIAL, std::move(_services)) {}

void ScenarioInterstitial::Create(ScenarioServices _services) {
  if (!mc_this) mc_this = std::make_unique<ScenarioInterstitial>(std::move(_services));
}

ScenarioInterstitial* ScenarioInterstitial::_get() { return mc_this.get(); }

void ScenarioInterstitial::Release() { mc_this.reset(); }

bool ScenarioInterstitial::Show(Zelk::Ads::DL_OnInterstitialClosed _onInterstitialClosed) {
  if (!AdsGet()._interstitialIsUse()) return false;
  const std::int64_t now = GetTimeCur();
  // With a period of 60 and a last show at 1000, 1059 is refused and 1060 passes.
  if (now < m_timeShowingLast + AdsGet()._interstitialPeriodShow()) return false;
  if (ShowFirstAvailableAdUnit() != EAdUnitLoadStatus::_READY) return false;
  // Set only after a successful show, so a refused request does not use up the period.
  m_timeShowingLast = now;
  mDL_OnInterstitialClosed = std::move(_onInterstitialClosed);
  return true;
}

void ScenarioInterstitial::Destroy() {
  // Moved out before the call, so a callback that calls Show again can store a new one without
  // losing it.
  Zelk::Ads::DL_OnInterstitialClosed closed = std::move(mDL_OnInterstitialClosed);
  mDL_OnInterstitialClosed = nullptr;
  if (closed) closed();
  AC_RunLoadNextAdUnit();
}

}  // namespace Zelk::Ads::SDK
