/*
 * Loads, shows and reports banners while ThreadTimer counts the show period. Load stops at a
 * locked level and otherwise hands over to the plugin; the base class marks the unit ready, and
 * Show then starts the period. The timer's answer to that start decides whether OnShowing tells
 * the scenario and sends a report.
 */
#include "sdk/bridge/ExampleBanner.h"

#include "sdk/core/ScenarioBanner.h"
#include "sdk/core/ThreadTimer.h"
#include "sdk/net/INetRequest.h"

namespace Zelk::Ads::SDK {

IOnAdUnitLoader* ExampleBanner::mi_onAdUnitLoader = nullptr;

ExampleBanner::ExampleBanner(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId, IOnAdUnitLoader& _loader,
                             PlatformServices _services)
    : ExampleOnScreen(_eAdNetworkType, std::move(_adUnitsId), std::move(_services)) {
  // Static, so a new unit's loader also replaces the one older banner units use.
  mi_onAdUnitLoader = &_loader;
  // The parameter has been moved into the base, so m_services must be used here. An error thrown
  // by this call abandons the constructor.
  if (_eAdNetworkType != EAdNetworkType::E::_ERROR)
    MakeClientAdUnit(Platform::GetIExampleAdUnitBanner(m_services, this, _eAdNetworkType));
}

ScenarioOnScreen* ExampleBanner::OwnScenario() const { return ScenarioBanner::_get(); }

void ExampleBanner::Load(bool _isLoadedAndShowing, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) {
  m_isLoadedAndShowing = _isLoadedAndShowing;
  m_adUnitPrice = _adUnitPrice;
  // Unlike the full-screen units, only the lock refuses a load; the load status is not looked at.
  if (IsLock()) {
    OnFailedToLoad(kRefusedLoad, "");
    return;
  }
  auto [first, second] = LoadArguments(_ruleId, _ruleJson);
  StartLoad(first, second);
}

bool ExampleBanner::Show(int _showTime) {
  if (me_adUnitLoadStatus != EAdUnitLoadStatus::_READY) return false;
  ThreadTimer* timer = ThreadTimer::_get();
  // Stored before the plugin's Show because OnShowing reads it. Without a timer it is false and
  // the showing goes unreported.
  m_isSendEventOnShowing = timer && timer->StartingTimerBanner(_showTime);
  // The banner never passes its show time to the plugin (the timer keeps it); AdMob
  // is told the level it was loaded at.
  if (mi_clientAdUnit) mi_clientAdUnit->Show(me_adNetworkType == EAdNetworkType::E::_ADMOB ? m_adUnitPrice : 0);
  return true;
}

void ExampleBanner::OnFailedToLoad(int _adUnitLoadFailed, const std::string&) {
  FailedToLoad(_adUnitLoadFailed, EAdUnitType::E::_BANNER, mi_onAdUnitLoader, ScenarioBanner::_get());
}

void ExampleBanner::OnShowing() {
  if (!m_isSendEventOnShowing) return;
  if (ScenarioBanner* scenario = ScenarioBanner::_get()) scenario->OnShowing(99);
  if (Net::INetRequest* net = Net())
    net->SendEventShowing(me_adNetworkType, EAdUnitType::E::_BANNER, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

void ExampleBanner::OnClicked() {
  if (Net::INetRequest* net = Net())
    net->SendEventClick(me_adNetworkType, EAdUnitType::E::_BANNER, m_adUnitPrice, m_ruleId, m_zelkAdId);
  // The period ends at the next tick.
  if (ThreadTimer* timer = ThreadTimer::_get()) timer->FinishTimerBanner();
}

}  // namespace Zelk::Ads::SDK
