#pragma once
// One car of the selection strip: its item's touch button and animator, and what a
// tap on it does — the chosen car's sound, then half a second later the start page
// and the car's level.
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "game/shell/Enumerators.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class PointButton;

class CarButton final {
 public:
  CarButton(PointButton& button, Enumerators::Level level);
  ~CarButton();
  CarButton(const CarButton&) = delete;
  CarButton& operator=(const CarButton&) = delete;

  // The item's PointButton; disabled, it takes no touches.
  engine::Ref<PointButton> ButtonHandle;

  bool IsActiv() const { return _isActiv; }
  void SetIsActiv(bool isActiv) { _isActiv = isActiv; }
  Enumerators::Level level() const { return _level; }

  void OnAnimationRun();
  void OnAnimationBack();
  void OnStopAnimation();
  // The tap: ignored once the car is chosen or while the page is hidden.
  void PlayingLevel();
  // A finger that touched the car and then swiped the strip was not choosing it: a
  // start still pending is called off and the car can be chosen again.
  void CancelPlayingLevel();

 private:
  void PlayLevel(const Utilites::TimerParameters& parameters);

  Enumerators::Level _level;
  engine::Ref<engine::Animator> _animator;
  bool _isActiv = false;
};

}  // namespace ZelkProject
