#include "game/pages/FinishPage.h"

#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

void FinishPage::Init() {
  InstantiatePage();
  Hide();
}

void FinishPage::Show() {
  AppManager::UiManager().HideAllPopup();
  UiElement::Show();
  // The finish's balloons are tied to the driving car, so that they leave with it;
  // they go with the car's instance when the level is torn down.
  if (GameCar* car = AppManager::GameManager().GetGameCarActiv())
    if (engine::GameObject* driving = car->AnimationObject()) driving->RequireChild("Road/Car/Balloons").SetActive(true);
}

}  // namespace ZelkProject
