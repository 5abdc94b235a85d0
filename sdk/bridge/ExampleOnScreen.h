#pragma once
// What the banner and game-top units share: they stay on screen for a show period
// the session timer counts, may show as soon as they have loaded, follow the
// configured gravity, and are ended in the plugin when the period runs out.
#include "sdk/bridge/ExampleAdUnit.h"

namespace Zelk::Ads::SDK {

class ScenarioOnScreen;

class ExampleOnScreen : public ExampleAdUnit {
 public:
  using ExampleAdUnit::ExampleAdUnit;

  // The plugin's unit follows: the strip moves, and a hidden ad leaves the screen.
  void SetGravity(EGravity _eGravity) override;
  void Hide() override;
  // The plugin's "Hide" and "Destroy"; status _NONE.
  void Destroy() override;

  void OnLoaded() override;
  void OnClosed() override {}
  void OnDestroy() override;

  bool _isSendEventOnShowing() const { return m_isSendEventOnShowing; }
  bool _isLoadedAndShowing() const { return m_isLoadedAndShowing; }

 protected:
  virtual ScenarioOnScreen* OwnScenario() const = 0;
  virtual IOnAdUnitLoader* OwnLoader() const = 0;

  // This show started a new show period, so its showing is reported.
  bool m_isSendEventOnShowing = false;
  // Show as soon as loaded.
  bool m_isLoadedAndShowing = false;
};

}  // namespace Zelk::Ads::SDK
