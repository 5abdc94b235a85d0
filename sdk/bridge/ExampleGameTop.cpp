/*
 * Loads, shows and reports the game-top strip. Load hands the rule's data straight to StartLoad,
 * and Show starts a timer period whose answer decides whether OnShowing reports. A failure skips
 * the base class's handling and the loader, and goes directly to the scenario's next load.
 */
#include "sdk/bridge/ExampleGameTop.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "sdk/core/ScenarioGameTop.h"
#include "sdk/core/ThreadTimer.h"
#include "sdk/net/INetRequest.h"

namespace Zelk::Ads::SDK {

IOnAdUnitLoader* ExampleGameTop::mi_onAdUnitLoader = nullptr;

ExampleGameTop::ExampleGameTop(EAdNetworkType::E _eAdNetworkType, IOnAdUnitLoader& _loader, PlatformServices _services)
    : ExampleOnScreen(_eAdNetworkType, std::nullopt, std::move(_services)) {
  mi_onAdUnitLoader = &_loader;
  if (_eAdNetworkType != EAdNetworkType::E::_ERROR)
    MakeClientAdUnit(Platform::GetIExampleAdUnitGameTop(m_services, this, _eAdNetworkType));
}

ScenarioOnScreen* ExampleGameTop::OwnScenario() const { return ScenarioGameTop::_get(); }

void ExampleGameTop::Load(bool _isLoadedAndShowing, int, int _ruleId, const std::string& _ruleJson) {
  // The loader's step is no price here: game-top events always carry level 0.
  m_isLoadedAndShowing = _isLoadedAndShowing;
  // The same pair LoadArguments builds for cross promotion: data first, then the rule identifier.
  StartLoad(_ruleJson, _ruleId);
}

bool ExampleGameTop::Show(int _showTime) {
  if (me_adUnitLoadStatus != EAdUnitLoadStatus::_READY) return false;
  ThreadTimer* timer = ThreadTimer::_get();
  // False without a timer or when the timer starts no new period; the strip is still shown, but
  // not reported.
  m_isSendEventOnShowing = timer && timer->StartingTimerGameTop(_showTime);
  if (mi_clientAdUnit) mi_clientAdUnit->Show(_showTime);
  return true;
}

void ExampleGameTop::OnFailedToLoad(int _adUnitLoadFailed, const std::string&) {
  m_lastLoadFailed = _adUnitLoadFailed;
  // Only _GAME_OFFERS failures are reported, and not when the network itself failed.
  if (_adUnitLoadFailed != EAdUnitLoadFailed::_ERROR_CODE_NETWORK_ERROR && me_adNetworkType == EAdNetworkType::E::_GAME_OFFERS)
    if (Net::INetRequest* net = Net())
      net->SendEventLoadFailed(me_adNetworkType, EAdUnitType::E::_GAME_TOP, m_adUnitPrice, m_zelkAdId, _adUnitLoadFailed);
  if (ScenarioGameTop* scenario = ScenarioGameTop::_get(); scenario && scenario->AC_RunLoadNextAdUnit)
    scenario->AC_RunLoadNextAdUnit();
}

void ExampleGameTop::OnShowing() {
  if (!m_isSendEventOnShowing) return;
  // A showing while offline is dropped, not kept for later.
  if (!m_services.bridge.engine().backend().GetDevice().facts.internetReachable) return;
  if (Net::INetRequest* net = Net())
    net->SendEventShowing(me_adNetworkType, EAdUnitType::E::_GAME_TOP, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

void ExampleGameTop::OnClicked() {
  // Hiding and stopping the timer come first and do not depend on a network object.
  if (ScenarioGameTop* scenario = ScenarioGameTop::_get()) scenario->Hide();
  if (ThreadTimer* timer = ThreadTimer::_get()) timer->GameTopStoping();
  if (Net::INetRequest* net = Net())
    net->SendEventClick(me_adNetworkType, EAdUnitType::E::_GAME_TOP, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

void ExampleGameTop::OnClickedGameList(const std::string& _zelkAdId) {
  // Sends the clicked game's own identifier, not the strip's m_zelkAdId, and leaves the strip on
  // screen.
  if (Net::INetRequest* net = Net())
    net->SendEventClick(me_adNetworkType, EAdUnitType::E::_GAME_LIST, m_adUnitPrice, m_ruleId, _zelkAdId);
}

}  // namespace Zelk::Ads::SDK
