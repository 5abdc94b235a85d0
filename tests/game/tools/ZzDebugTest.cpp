/*
 * Opens the car choice page from the main menu, presses Item_11 and prints what its button, a car
 * and the event system report, then the state one second after the release. It only prints; no
 * expectation decides the result.
 */
#include "tests/game/tools/Stage2Fixture.h"
#include "game/pages/ChooseCarPage.h"
#include "game/pages/CarButton.h"
#include "game/repair/PointButton.h"
namespace ZelkProject::testing {
TEST_F(StageTwoTest, ZzDebug) {
  h.TapOn("Canvas/MainMenu/Button_Play");
  h.Seconds(1.5f);
  auto& pb = h.Get("Canvas/ChooseCarPage/Scroll/List/Item_11").RequireComponent<PointButton>();
  printf("en %d active %d subs %zu isActiv %d\n", pb.enabled(), pb.isActiveAndEnabled(), pb.OnCkick.Count(), pb.isActiv);
  auto& cp = static_cast<ChooseCarPage&>(Ui().Get(Enumerators::Page::CHOOSE_CAR_PAGE));
  printf("carActiv %d\n", cp.Car(Enumerators::Level::CAR_12).IsActiv());
  auto p = h.ScreenPointOf("Canvas/ChooseCarPage/Scroll/List/Item_11");
  h.Press(p); h.Frame();
  // Read before the release, while the press is still in progress.
  auto& d = e.Module<engine::EventSystem>().pointer();
  printf("press %s raw %s\n", d.pointerPress ? d.pointerPress->Path().c_str() : "-", d.rawPointerPress ? d.rawPointerPress->Path().c_str() : "-");
  h.Release(p); h.Frame();
  h.Seconds(1.0f);
  printf("state %d\n", (int)State());
}
}
