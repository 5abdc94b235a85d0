/*
 * Shared core of the ad units: it keeps the current price level, the load status and a lock time
 * per level, and decides from them what goes to the plugin. A full-screen load runs through
 * LoadFullScreen, LoadArguments and StartLoad. A failure comes back through FailedToLoad, which
 * asks the loader for its next step and turns to the scenario only if the loader has none. Locks
 * and arguments are looked up by m_adUnitPrice, so the level must be stored first.
 */
#include "sdk/bridge/ExampleAdUnit.h"

#include "sdk/core/Scenario.h"
#include "sdk/net/INetRequest.h"

namespace Zelk::Ads::SDK {

namespace {

// Guards the three slots of mm_timeLock: 2 passes, -1 and 3 do not.
bool IsLevel(int price) { return price >= 0 && price <= 2; }

}  // namespace

ExampleAdUnit::ExampleAdUnit(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId, PlatformServices _services)
    : mm_adUnitsId(std::move(_adUnitsId)), me_adNetworkType(_eAdNetworkType), m_services(std::move(_services)) {}

ExampleAdUnit::~ExampleAdUnit() = default;

void ExampleAdUnit::OnCrossData(int _ruleId, const std::string& _zelkAdId) {
  m_ruleId = _ruleId;
  m_zelkAdId = _zelkAdId;
}

bool ExampleAdUnit::IsLock() const {
  if (!IsLevel(m_adUnitPrice)) return false;
  // A level locked at 1000 is still locked at 1089 and free at 1090.
  return mm_timeLock[m_adUnitPrice] + _MIN_REQUEST_PERIOD_ADUTIN >= Scenario::ReturnCurrentSeconds();
}

void ExampleAdUnit::SetLock() {
  if (!IsLevel(m_adUnitPrice)) return;
  std::int64_t now = Scenario::ReturnCurrentSeconds();
  // The exact opposite of IsLock's test, so a second failure at 1050 does not stretch a lock set
  // at 1000.
  if (mm_timeLock[m_adUnitPrice] + _MIN_REQUEST_PERIOD_ADUTIN < now) mm_timeLock[m_adUnitPrice] = now;
}

bool ExampleAdUnit::IsOwnNetwork() const {
  int n = ToInt(me_adNetworkType);
  return n >= 0 && n <= 2;
}

std::pair<std::string, int> ExampleAdUnit::LoadArguments(int _ruleId, const std::string& _ruleJson) const {
  switch (me_adNetworkType) {
    case EAdNetworkType::E::_CROSS_PROMOTION:
      return {_ruleJson, _ruleId};
    case EAdNetworkType::E::_EXCHANGE:
    case EAdNetworkType::E::_ZELK_ADVERTISING:
      return {"", _ruleId};
    default:
      // Without identifiers the plugin gets "" but still the level.
      return {mm_adUnitsId && IsLevel(m_adUnitPrice) ? (*mm_adUnitsId)[m_adUnitPrice] : std::string(), m_adUnitPrice};
  }
}

void ExampleAdUnit::StartLoad(const std::string& _first, int _second) {
  // Set before the plugin call, so an answer arriving inside Load is not overwritten.
  me_adUnitLoadStatus = EAdUnitLoadStatus::_LOADING;
  m_zelkAdId = "";
  if (mi_clientAdUnit) mi_clientAdUnit->Load(_first, _second);
}

void ExampleAdUnit::LoadFullScreen(int _adUnitPrice, int _ruleId, const std::string& _ruleJson) {
  m_adUnitPrice = _adUnitPrice;
  const bool accepts =
      (me_adUnitLoadStatus == EAdUnitLoadStatus::_NONE && !IsLock()) || me_adUnitLoadStatus == EAdUnitLoadStatus::_FAILED;
  if (!accepts) {
    // The kind's override adds its ad type, loader and scenario, so a refusal moves on like a
    // plugin failure.
    OnFailedToLoad(kRefusedLoad, "");
    return;
  }
  auto [first, second] = LoadArguments(_ruleId, _ruleJson);
  StartLoad(first, second);
}

bool ExampleAdUnit::ShowFullScreen(int _showTime) {
  if (me_adUnitLoadStatus != EAdUnitLoadStatus::_READY) return false;
  if (mi_clientAdUnit) mi_clientAdUnit->Show(_showTime);
  return true;
}

void ExampleAdUnit::FailedToLoad(int _code, EAdUnitType::E _ad, IOnAdUnitLoader* _loader, Scenario* _scenario) {
  me_adUnitLoadStatus = EAdUnitLoadStatus::_FAILED;
  m_lastLoadFailed = _code;
  if (_code != kRefusedLoad) {
    if (!IsOwnNetwork()) {
      SetLock();
    } else if (_code != EAdUnitLoadFailed::_ERROR_CODE_NETWORK_ERROR) {
      if (Net::INetRequest* net = Net()) net->SendEventLoadFailed(me_adNetworkType, _ad, m_adUnitPrice, m_zelkAdId, _code);
    }
  }
  // A lower level is already loading.
  if (_loader && _loader->SetLoadFailed()) return;
  if (!_scenario) return;
  _scenario->OnShowing(m_adUnitPrice);
  if (_scenario->AC_RunLoadNextAdUnit) _scenario->AC_RunLoadNextAdUnit();
}

}  // namespace Zelk::Ads::SDK
