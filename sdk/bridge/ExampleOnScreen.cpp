/*
 * Passes gravity, hiding and destroying to the plugin unit and shows a loaded ad at once when
 * asked. Loader and scenario come from the kind, through OwnLoader and OwnScenario.
 */
#include "sdk/bridge/ExampleOnScreen.h"

#include "sdk/core/ScenarioOnScreen.h"

namespace Zelk::Ads::SDK {

void ExampleOnScreen::SetGravity(EGravity _eGravity) {
  if (mi_clientAdUnit) mi_clientAdUnit->SetGravity(_eGravity);
}

void ExampleOnScreen::Hide() {
  if (mi_clientAdUnit) mi_clientAdUnit->Hide();
}

void ExampleOnScreen::Destroy() {
  if (mi_clientAdUnit) {
    mi_clientAdUnit->Hide();
    mi_clientAdUnit->Destroy();
  }
  me_adUnitLoadStatus = EAdUnitLoadStatus::_NONE;
}

void ExampleOnScreen::OnLoaded() {
  me_adUnitLoadStatus = EAdUnitLoadStatus::_READY;
  if (IOnAdUnitLoader* loader = OwnLoader()) loader->SetLoadReady();
  ScenarioOnScreen* scenario = OwnScenario();
  if (!scenario) return;
  if (m_isLoadedAndShowing) {
    scenario->Show();
  } else if (scenario->m_ShowAfterLoading) {
    // Cleared before Show, so one waiting request leads to one show.
    scenario->m_ShowAfterLoading = false;
    scenario->Show();
  }
}

void ExampleOnScreen::OnDestroy() {
  // Ends the old ad first, so the next load starts from _NONE.
  Destroy();
  if (ScenarioOnScreen* scenario = OwnScenario(); scenario && scenario->AC_RunLoadNextAdUnit) scenario->AC_RunLoadNextAdUnit();
}

}  // namespace Zelk::Ads::SDK
