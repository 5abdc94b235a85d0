#pragma once
// The banner unit: loaded at a price level (refused while that level is locked),
// shown for its rule's period, which a click ends at the next timer tick.
#include "sdk/bridge/ExampleOnScreen.h"

namespace Zelk::Ads::SDK {

class ExampleBanner final : public ExampleOnScreen {
 public:
  // The banner scenario's loader, set by every banner unit made.
  static IOnAdUnitLoader* mi_onAdUnitLoader;

  ExampleBanner(EAdNetworkType::E _eAdNetworkType, std::optional<AdUnitIds> _adUnitsId, IOnAdUnitLoader& _loader,
                PlatformServices _services);

  void Load(bool _isLoadedAndShowing, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) override;
  bool Show(int _showTime) override;

  void OnFailedToLoad(int _adUnitLoadFailed, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;

 protected:
  ScenarioOnScreen* OwnScenario() const override;
  IOnAdUnitLoader* OwnLoader() const override { return mi_onAdUnitLoader; }
};

}  // namespace Zelk::Ads::SDK
