/*
 * Keeps two separate states, paused (what was asked for) and on screen (what the loader achieved),
 * and moves the loader and the session timer along with them. Starting awake means starting
 * un-paused.
 */
#include "sdk/core/ScenarioOnScreen.h"

namespace Zelk::Ads::SDK {

ScenarioOnScreen::ScenarioOnScreen(EAdUnitType::E _eAdUnitType, ScenarioServices _services, bool _startAwake)
    : Scenario(_eAdUnitType, std::move(_services)), m_ShowAfterLoading(_startAwake), m_isPause(!_startAwake) {}

void ScenarioOnScreen::SetPause(bool _isPause) {
  if (_isPause == m_isPause) return;
  // Stored before Show is called, because Show returns at once while paused.
  m_isPause = _isPause;
  if (m_isPause)
    Hide();
  else
    Show();
}

void ScenarioOnScreen::Show() {
  if (m_isPause) return;
  switch (mi_adUnitLoader->ShowAdUnitReady()) {
    case EAdUnitLoadStatus::_READY:
      m_isShow = true;
      break;
    case EAdUnitLoadStatus::_FAILED:
      m_isShow = false;
      AC_RunLoadNextAdUnit();
      break;
    // Any other status leaves the on-screen flag as it was and starts no load.
    default:
      break;
  }
}

void ScenarioOnScreen::Hide() {
  if (!m_isShow) return;
  m_isShow = false;
  TimerSetHide();
  mi_adUnitLoader->Hide();
}

void ScenarioOnScreen::SetGravity() {
  const EGravity gravity = Gravity();
  for (const auto& [network, unit] : md_adUnitExample)
    if (network != EAdNetworkType::E::_ERROR && unit) unit->SetGravity(gravity);
}

// The finished unit goes first, then the next load starts.
void ScenarioOnScreen::OnTimerFinish() {
  m_isShow = false;
  mi_adUnitLoader->OnTimerFinish();
  AC_RunLoadNextAdUnit();
}

}  // namespace Zelk::Ads::SDK
