/*
 * Sends the finished car off and returns the player to car selection behind a fade to black.
 * OnBack starts the car's FINISH animation and schedules two timers: StartFade, which sets
 * FadeStep repeating, and ReturnToChooseCar, which tears the level down. The cover's opacity is
 * the fade's only state, and Hide resets it along with the back button for the next finish.
 * Tapping the car merely plays a sound through CarFuFu.
 */
#include "game/pages/FinishPopup.h"

#include "engine/ui/BackKey.h"
#include "game/repair/AnimationControllCar.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/PointButton.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"

namespace ZelkProject {

using SoundCode = Enumerators::SoundCode;

namespace {

// The cover: black, with the given opacity.
engine::Color Black(float alpha) { return {0, 0, 0, alpha}; }

// The popup only shows over a finished level; without one the press is an error.
GameCar& ActiveCar() {
  GameCar* car = AppManager::GameManager().GetGameCarActiv();
  if (!car) throw engine::Error("the finish popup has no car level to send off");
  return *car;
}

}  // namespace

FinishPopup::~FinishPopup() {
  if (_back) _back->onClick -= {this, &FinishPopup::OnBack};
  if (_pointButton) _pointButton->OnCkick -= {this, &FinishPopup::CarFuFu};
  AppManager::StopTimersOf(this);
}

void FinishPopup::Init() {
  InstantiatePage();
  _back = Child<engine::Button>("Button_Back/Button_Back");
  _frontground = Child<engine::Image>("Frontground");
  _pointButton = Child<PointButton>("TuchButton");
  // While transparent, the cover must let touches through to the back button and the car's touch
  // area.
  _frontground->raycastTarget = false;
  _back->onClick += {this, &FinishPopup::OnBack};
  _back->gameObject().AddComponent<engine::BackKey>();
  _pointButton->OnCkick += {this, &FinishPopup::CarFuFu};
  Hide();
}

void FinishPopup::Hide() {
  UiElement::Hide();
  if (_back) _back->interactable = true;
  if (_frontground) {
    _frontground->color = Black(0);
    _frontground->raycastTarget = false;
  }
}

void FinishPopup::CarFuFu() {
  GameCar* car = AppManager::GameManager().GetGameCarActiv();
  // Unlike OnBack, which throws through ActiveCar, a tap without an active car is simply ignored.
  if (!car) return;
  int level = static_cast<int>(car->Level());
  if (level >= static_cast<int>(Enumerators::Level::CAR_1) && level <= static_cast<int>(Enumerators::Level::CAR_12))
    AppManager::SoundManager().PlaySound(SoundCode::FUFU_1, false, 1);
}

void FinishPopup::OnBack() {
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  // ActiveCar may throw, so it runs before any timer is added and a failed press schedules
  // nothing.
  ActiveCar().AnimationControllCar->StatAnimation = Enumerators::AnimationCar::FINISH;
  auto& timers = AppManager::TimerManager();
  timers.AddTimer({this, &FinishPopup::StartFade}, {}, 1.2f, false);
  // The fade starts at 1.2 s and needs about ten steps of 0.025 s, so at a steady rate the screen
  // is black near 1.45 s, well before the level is removed.
  timers.AddTimer({this, &FinishPopup::ReturnToChooseCar}, {}, 2.5f, false);
  // From here on the cover takes every touch: the car and the button are done.
  _back->interactable = false;
  _frontground->raycastTarget = true;
}

void FinishPopup::StartFade(const Utilites::TimerParameters&) {
  AppManager::TimerManager().AddTimer({this, &FinishPopup::FadeStep}, {}, 0.025f, true);
}

void FinishPopup::FadeStep(const Utilites::TimerParameters&) {
  float alpha = _frontground->color.a;
  // The opacity is tested before it is raised, so the call after the one that reaches 1 stops the
  // timer.
  if (alpha >= 1) {
    AppManager::TimerManager().StopTimer({this, &FinishPopup::FadeStep});
    return;
  }
  _frontground->color = Black(alpha + 0.1f);
}

void FinishPopup::ReturnToChooseCar(const Utilites::TimerParameters&) {
  GameManager& game = AppManager::GameManager().Get();
  // This needs the active car, so it has to come before DistroyGame.
  ActiveCar().SetDefoldTextur();
  game.DistroyGame();
  AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::CHOOSE_CAR);
  AppManager::SoundManager().PlaySound(SoundCode::BACKGROUND_1, true, 0.3f);
  Hide();
}

}  // namespace ZelkProject
