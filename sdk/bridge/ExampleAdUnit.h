#pragma once
// The SDK's handle on one network's ad of one type: it loads, shows, hides and
// destroys the ad through its plugin-side unit, tracks the load status, locks price
// levels of outside networks that failed (for 89 seconds), and turns the plugin's
// events into loader steps, scenario calls, timer changes and event reports. The
// kinds (ExampleBanner, ExampleInterstitial, ExampleReward, ExampleGameTop) add
// what their ad type does.
//
// Events are handled on the thread the plugin delivers them on; the desktop plugin
// delivers them on the main thread, where the scenarios live.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/bridge/ClientAdUnitType.h"
#include "sdk/bridge/Platform.h"
#include "sdk/core/AdUnitLoader.h"
#include "sdk/core/IExampleAdUnit.h"

namespace Zelk::Ads::SDK {

class ExampleAdUnit : public IExampleAdUnit, public IOnExampleAdUnit {
 public:
  // A failed level of an outside network is not asked for again for this long.
  static constexpr std::int64_t _MIN_REQUEST_PERIOD_ADUTIN = 89;
  // The code of a load the unit refuses itself (a locked level, a unit not ready for
  // a new load); it is never reported.
  static constexpr int kRefusedLoad = -9999;

  ExampleAdUnit(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId, PlatformServices _services);
  ~ExampleAdUnit() override;

  void SetGravity(EGravity) override {}
  bool IsReady() override { return me_adUnitLoadStatus == EAdUnitLoadStatus::_READY; }
  void Hide() override {}
  void Destroy() override {}

  void OnCrossData(int _ruleId, const std::string& _zelkAdId) override;
  void OnRewarded() override {}
  void OnClickedGameList(const std::string&) override {}

  // The current level is locked while its lock time + 89 >= now (local seconds).
  bool IsLock() const;
  // Locks the current level, unless its lock is still running.
  void SetLock();

  EAdNetworkType::E _adNetworkType() const { return me_adNetworkType; }
  EAdUnitLoadStatus _adUnitLoadStatus() const { return me_adUnitLoadStatus; }
  int _adUnitPrice() const { return m_adUnitPrice; }
  int _ruleId() const { return m_ruleId; }
  const std::string& _zelkAdId() const { return m_zelkAdId; }
  // When each price level was last locked (local seconds; 0 never), by EAdUnitPrice.
  const std::array<std::int64_t, 3>& _timeLock() const { return mm_timeLock; }
  // The code (EAdUnitLoadFailed, or kRefusedLoad) of the last load that failed; -1 none yet.
  int _lastLoadFailed() const { return m_lastLoadFailed; }

 protected:
  // Sets the unit up after construction: the plugin-side unit (none for _ERROR).
  void MakeClientAdUnit(std::unique_ptr<IClientAdUnit> _clientAdUnit) { mi_clientAdUnit = std::move(_clientAdUnit); }
  // What "Load" gets by network: the rule's data and identifier (cross promotion),
  // "" and the identifier (exchange, own advertising), the identifier at the
  // current level and the level (outside networks).
  std::pair<std::string, int> LoadArguments(int _ruleId, const std::string& _ruleJson) const;
  // Status _LOADING, no ad identifier yet, and the plugin's "Load".
  void StartLoad(const std::string& _first, int _second);
  // Load and Show of the full-screen kinds (interstitial, rewarded): a load is taken
  // when idle with the level unlocked, or after a failure, and refused at once
  // otherwise; an ad shows only when ready, with the rule's time.
  void LoadFullScreen(int _adUnitPrice, int _ruleId, const std::string& _ruleJson);
  bool ShowFullScreen(int _showTime);
  // The maker's own channels (cross promotion, exchange, own advertising).
  bool IsOwnNetwork() const;
  // The failure handling of banner, interstitial and rewarded units; `_ad` is the ad
  // type, `_scenario` the unit's scenario.
  void FailedToLoad(int _code, EAdUnitType::E _ad, IOnAdUnitLoader* _loader, class Scenario* _scenario);
  Net::INetRequest* Net() const { return m_services.Net(); }

  int m_ruleId = 0;
  std::string m_zelkAdId;
  std::optional<AdUnitIds> mm_adUnitsId;
  std::array<std::int64_t, 3> mm_timeLock{0, 0, 0};
  std::unique_ptr<IClientAdUnit> mi_clientAdUnit;
  int m_adUnitPrice = 0;
  int m_lastLoadFailed = -1;
  EAdNetworkType::E me_adNetworkType;
  EAdUnitLoadStatus me_adUnitLoadStatus = EAdUnitLoadStatus::_NONE;
  PlatformServices m_services;
};

}  // namespace Zelk::Ads::SDK
