/*
 * Turns a tap on one car into a delayed level start. PlayingLevel raises _isActiv, which refuses
 * further taps, and arms a half-second timer; PlayLevel then switches the application to START
 * before it asks the game manager for the level. Until that timer fires, CancelPlayingLevel can
 * take the choice back.
 */
#include "game/pages/CarButton.h"

#include "game/repair/GameManager.h"
#include "game/repair/PointButton.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"

namespace ZelkProject {

CarButton::CarButton(PointButton& button, Enumerators::Level level)
    : ButtonHandle(button), _level(level), _animator(button.gameObject().RequireComponent<engine::Animator>()) {
  button.OnCkick += {this, &CarButton::PlayingLevel};
  _isActiv = false;
}

CarButton::~CarButton() {
  if (ButtonHandle) ButtonHandle->OnCkick -= {this, &CarButton::PlayingLevel};
  // A pending start must not reach a car button that is gone.
  AppManager::StopTimersOf(this);
}

void CarButton::OnAnimationRun() { _animator->SetBool("run", true); }

void CarButton::OnAnimationBack() { _animator->SetBool("back", true); }

void CarButton::OnStopAnimation() {
  _animator->SetBool("back", false);
  _animator->SetBool("run", false);
}

void CarButton::PlayingLevel() {
  if (_isActiv) return;
  _isActiv = true;
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::SELECT_CAR, false, 0.8f);
  AppManager::TimerManager().AddTimer({this, &CarButton::PlayLevel}, {}, 0.5f, false);
  // A strip move may have left time running at 0.5 or 0.8.
  ButtonHandle->engine().time().SetTimeScale(1);
}

void CarButton::CancelPlayingLevel() {
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  Utilites::OnTimerHandler start(this, &CarButton::PlayLevel);
  // With no start pending _isActiv is left alone, so cars that a hidden page has blocked through
  // SetIsActiv(true) stay blocked.
  if (!timers.FindTimer(start)) return;
  timers.StopTimer(start);
  AppManager::SoundManager().StopSound(Enumerators::SoundCode::SELECT_CAR);
  _isActiv = false;
}

void CarButton::PlayLevel(const Utilites::TimerParameters&) {
  AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::START);
  AppManager::GameManager().Get().PlayGame(_level);
}

}  // namespace ZelkProject
