// The interstitial and rewarded units: both load only when idle (and unlocked) or
// after a failure, and show with the rule's time.
#include "sdk/bridge/ExampleInterstitial.h"
#include "sdk/bridge/ExampleReward.h"
#include "sdk/core/ScenarioInterstitial.h"
#include "sdk/core/ScenarioReward.h"
#include "sdk/net/INetRequest.h"
#include "sdk/net/Qurator.h"

namespace Zelk::Ads::SDK {

// One pointer per kind, shared by all its units, so the loader given last serves them all.
IOnAdUnitLoader* ExampleInterstitial::mi_onAdUnitLoader = nullptr;
IOnAdUnitLoader* ExampleReward::mi_onAdUnitLoader = nullptr;

ExampleInterstitial::ExampleInterstitial(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId,
                                         IOnAdUnitLoader& _loader, PlatformServices _services)
    : ExampleAdUnit(_eAdNetworkType, std::move(_adUnitsId), std::move(_services)) {
  mi_onAdUnitLoader = &_loader;
  // An _ERROR unit keeps a null plugin unit, which is why the base class tests the pointer before
  // each call.
  if (_eAdNetworkType != EAdNetworkType::E::_ERROR)
    MakeClientAdUnit(Platform::GetIExampleAdUnitInterstitial(m_services, this, _eAdNetworkType));
}

void ExampleInterstitial::Load(bool, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) {
  LoadFullScreen(_adUnitPrice, _ruleId, _ruleJson);
}

bool ExampleInterstitial::Show(int _timeToClose) { return ShowFullScreen(_timeToClose); }

void ExampleInterstitial::OnLoaded() {
  // Set before the loader is told, so code run from SetLoadReady already finds the unit ready.
  me_adUnitLoadStatus = EAdUnitLoadStatus::_READY;
  if (mi_onAdUnitLoader) mi_onAdUnitLoader->SetLoadReady();
}

// Takes both the plugin's failures and the refusals LoadFullScreen raises itself; the message text
// is dropped and only the code is passed on.
void ExampleInterstitial::OnFailedToLoad(int _adUnitLoadFailed, const std::string&) {
  FailedToLoad(_adUnitLoadFailed, EAdUnitType::E::_INTERSTITIAL, mi_onAdUnitLoader, ScenarioInterstitial::_get());
}

void ExampleInterstitial::OnShowing() {
  // The scenario hears of the showing even when there is no network object to report it.
  if (ScenarioInterstitial* scenario = ScenarioInterstitial::_get()) scenario->OnShowing(99);
  if (Net::INetRequest* net = Net())
    net->SendEventShowing(me_adNetworkType, EAdUnitType::E::_INTERSTITIAL, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

void ExampleInterstitial::OnClicked() {
  // The rule and ad identifiers are those OnCrossData last stored, not the arguments of Load.
  // StartLoad empties the ad identifier, so it stays "" until OnCrossData is called again.
  if (Net::INetRequest* net = Net())
    net->SendEventClick(me_adNetworkType, EAdUnitType::E::_INTERSTITIAL, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

// Showing leaves the status at _READY, so without this reset LoadFullScreen would refuse the next
// load. From _NONE that load must also pass the lock test.
void ExampleInterstitial::OnClosed() { me_adUnitLoadStatus = EAdUnitLoadStatus::_NONE; }

void ExampleInterstitial::OnDestroy() {
  if (ScenarioInterstitial* scenario = ScenarioInterstitial::_get()) scenario->Destroy();
}

ExampleReward::ExampleReward(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId, IOnAdUnitLoader& _loader,
                             PlatformServices _services)
    : ExampleAdUnit(_eAdNetworkType, std::move(_adUnitsId), std::move(_services)) {
  mi_onAdUnitLoader = &_loader;
  if (_eAdNetworkType != EAdNetworkType::E::_ERROR)
    MakeClientAdUnit(Platform::GetIExampleAdUnitReward(m_services, this, _eAdNetworkType));
}

void ExampleReward::Load(bool, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) {
  LoadFullScreen(_adUnitPrice, _ruleId, _ruleJson);
}

bool ExampleReward::Show(int _showTime) { return ShowFullScreen(_showTime); }

void ExampleReward::OnLoaded() {
  // Clears the mark of an earlier ad before the loader can start anything with this one.
  m_isRewardFinished = false;
  me_adUnitLoadStatus = EAdUnitLoadStatus::_READY;
  if (mi_onAdUnitLoader) mi_onAdUnitLoader->SetLoadReady();
  // Outside networks send no loaded event; the interstitial sends none for any network.
  if (IsOwnNetwork())
    if (Net::INetRequest* net = Net()) net->SendEventLoaded(me_adNetworkType, EAdUnitType::E::_REWARD, m_adUnitPrice, m_zelkAdId);
}

void ExampleReward::OnFailedToLoad(int _adUnitLoadFailed, const std::string&) {
  FailedToLoad(_adUnitLoadFailed, EAdUnitType::E::_REWARD, mi_onAdUnitLoader, ScenarioReward::_get());
}

void ExampleReward::OnShowing() {
  if (ScenarioReward* scenario = ScenarioReward::_get()) scenario->OnShowing(99);
  if (Net::INetRequest* net = Net())
    net->SendEventShowing(me_adNetworkType, EAdUnitType::E::_REWARD, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

void ExampleReward::OnClicked() {
  if (Net::INetRequest* net = Net())
    net->SendEventClick(me_adNetworkType, EAdUnitType::E::_REWARD, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

void ExampleReward::OnClosed() {
  // Reset before the scenario is called, so a load started from OnRewardFinished is not refused
  // for a _READY status.
  me_adUnitLoadStatus = EAdUnitLoadStatus::_NONE;
  // The mark is passed as it stands now, so OnRewarded has to come before OnClosed for the reward
  // to count.
  if (ScenarioReward* scenario = ScenarioReward::_get()) scenario->OnRewardFinished(m_isRewardFinished);
}

void ExampleReward::OnDestroy() {
  // Cleared only here and in OnLoaded, not in OnClosed, which still has to read it.
  m_isRewardFinished = false;
  if (ScenarioReward* scenario = ScenarioReward::_get(); scenario && scenario->AC_RunLoadNextAdUnit)
    scenario->AC_RunLoadNextAdUnit();
}

void ExampleReward::OnRewarded() {
  // Marked before and apart from the report, so the reward counts on closing even without a
  // network object.
  m_isRewardFinished = true;
  // May be null; the report's last argument is then false.
  ScenarioReward* scenario = ScenarioReward::_get();
  if (Net::INetRequest* net = Net())
    net->SendEventRewarded(Qurators::Qurator::ReceiveRewardData(), me_adNetworkType, m_adUnitPrice, m_ruleId, m_zelkAdId,
                           scenario && scenario->_isShowIgnorem());
}

}  // namespace Zelk::Ads::SDK
