#pragma once
// The screen behind the car's drive-in. Its animation runs at half speed while the
// car comes in and freezes when the car level sets off the page's smoke.
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "game/shell/IUiElement.h"

namespace ZelkProject {

class StartPage final : public UiElement {
 public:
  explicit StartPage(engine::GameObject& canvas) : UiElement(canvas, "UI/Page/StartPage") {}

  void Init() override;
  void Show() override;
  // The smoke starts: the page's animation stands still.
  void AnimationStop();

  engine::ParticleSystem& Smoke() const { return *_smoke; }
  engine::Animator& PageAnimator() const { return *_animator; }

 private:
  engine::Ref<engine::ParticleSystem> _smoke;
  engine::Ref<engine::Animator> _animator;
};

}  // namespace ZelkProject
