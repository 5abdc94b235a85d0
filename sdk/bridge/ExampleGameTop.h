#pragma once
// The game-top unit: a strip of the maker's game offers, loaded from the rule's data
// (no price levels, no locks), shown for the game-top period; a click hides it at once.
#include "sdk/bridge/ExampleOnScreen.h"

namespace Zelk::Ads::SDK {

class ExampleGameTop final : public ExampleOnScreen {
 public:
  // The game-top scenario's loader, set by every game-top unit made.
  static IOnAdUnitLoader* mi_onAdUnitLoader;

  // Game-top units keep no identifiers.
  ExampleGameTop(EAdNetworkType::E _eAdNetworkType, IOnAdUnitLoader& _loader, PlatformServices _services);

  void Load(bool _isLoadedAndShowing, int _adUnitPrice, int _ruleId, const std::string& _ruleJson) override;
  bool Show(int _showTime) override;

  void OnFailedToLoad(int _adUnitLoadFailed, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;
  void OnClickedGameList(const std::string& _zelkAdId) override;

 protected:
  ScenarioOnScreen* OwnScenario() const override;
  IOnAdUnitLoader* OwnLoader() const override { return mi_onAdUnitLoader; }
};

}  // namespace Zelk::Ads::SDK
