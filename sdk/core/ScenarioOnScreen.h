#pragma once
// What the banner and the game-top share: shown and hidden on request, kept on
// screen for a timed period (the session timer counts it down), paused by request.
#include "sdk/core/Scenario.h"

namespace Zelk::Ads::SDK {

class ScenarioOnScreen : public Scenario {
 public:
  // `_startAwake`: show as soon as a unit has loaded, without waiting for a request.
  ScenarioOnScreen(EAdUnitType::E _eAdUnitType, ScenarioServices _services, bool _startAwake);

  // Equal to the current state: nothing. Pausing hides, un-pausing shows.
  void SetPause(bool _isPause);
  // Unless paused, shows the loader's unit: on screen when it showed, the current
  // rule loads again when it did not.
  void Show();
  // Only when on screen: hidden, its show time stops counting; the unit stays loaded.
  void Hide();
  // Every unit gets the configured gravity.
  void SetGravity();
  // The show time ran out: the unit is destroyed and the next one loads.
  void OnTimerFinish();

  bool _isPause() const { return m_isPause; }
  bool _isShow() const { return m_isShow; }
  // Set while every load is to show as soon as it has loaded; a unit clears it when
  // a load started without show-on-load completes.
  bool m_ShowAfterLoading = false;

 protected:
  // Tells the session timer this kind's ad is no longer on screen.
  virtual void TimerSetHide() = 0;
  virtual EGravity Gravity() const = 0;
  // Show-on-load for the next load.
  bool ShowOnLoad() const { return m_ShowAfterLoading || !m_isPause; }

 private:
  bool m_isShow = false;
  bool m_isPause = true;
};

}  // namespace Zelk::Ads::SDK
