#pragma once
// The rewarded unit: loaded like the interstitial; it marks the reward earned when
// the plugin reports it, reports the reward (the answer brings new reward limits),
// and tells the scenario on closing whether the reward was earned.
#include "sdk/bridge/ExampleAdUnit.h"

namespace Zelk::Ads::SDK {

class ExampleReward final : public ExampleAdUnit {
 public:
  // The rewarded scenario's loader, set by every rewarded unit made.
  static IOnAdUnitLoader* mi_onAdUnitLoader;

  ExampleReward(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId, IOnAdUnitLoader& _loader,
                PlatformServices _services);

  void Load(bool _isLoadedAndShowing, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) override;
  bool Show(int _showTime) override;

  void OnLoaded() override;
  void OnFailedToLoad(int _adUnitLoadFailed, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;
  void OnClosed() override;
  void OnDestroy() override;
  void OnRewarded() override;

  bool _isRewardFinished() const { return m_isRewardFinished; }

 private:
  // The plugin reported the reward in this show.
  bool m_isRewardFinished = false;
};

}  // namespace Zelk::Ads::SDK
