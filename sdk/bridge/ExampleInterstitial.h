#pragma once
// The interstitial unit: loaded when idle (and its level unlocked) or after a
// failure, shown with its close time; closing and the plugin's destroy lead the
// scenario to the caller's callback and the next load.
#include "sdk/bridge/ExampleAdUnit.h"

namespace Zelk::Ads::SDK {

class ExampleInterstitial final : public ExampleAdUnit {
 public:
  // The interstitial scenario's loader, set by every interstitial unit made.
  static IOnAdUnitLoader* mi_onAdUnitLoader;

  ExampleInterstitial(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId, IOnAdUnitLoader& _loader,
                      PlatformServices _services);

  // Show-on-load does not apply.
  void Load(bool _isLoadedAndShowing, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) override;
  bool Show(int _timeToClose) override;

  void OnLoaded() override;
  void OnFailedToLoad(int _adUnitLoadFailed, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;
  void OnClosed() override;
  void OnDestroy() override;
};

}  // namespace Zelk::Ads::SDK
