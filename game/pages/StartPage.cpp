/*
 * Builds the start page and hands it and its smoke to GameManager, through which the car level
 * reaches both.
 */
#include "game/pages/StartPage.h"

#include "game/repair/GameManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

void StartPage::Init() {
  InstantiatePage();
  _smoke = Child<engine::ParticleSystem>("Smoke");
  GameManager& game = AppManager::GameManager().Get();
  game.Smoke = _smoke;
  _animator = _page->RequireComponent<engine::Animator>();
  game.StartPage = this;
  Hide();
}

void StartPage::Show() {
  AppManager::UiManager().HideAllPopup();
  // Set again on every Show, since AnimationStop leaves the speed at 0.
  _animator->SetSpeed(0.5f);
  UiElement::Show();
}

void StartPage::AnimationStop() { _animator->SetSpeed(0); }

}  // namespace ZelkProject
