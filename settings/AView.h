#pragma once
// The base of every settings view (AView) and of the three views that slide up over
// the main view and back down (AViewOthers: the parental gate, the language grid,
// the policy and terms text).
//
// A view is shown and hidden by activating its object; while it is active it looks,
// every frame, for a press that went down on a Button (a 2D point query at the
// pointer) and hands it to OnClick. On a portrait screen a body wider than 80 % of
// the visible width is scaled down to fit.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/ui/SpriteRenderer.h"
#include "settings/IView.h"

namespace Zelk::Setting {

class AView : public engine::Component, public virtual IView {
 public:
  // The view's body, scaled by the portrait fit rule.
  engine::Ref<engine::GameObject> mh_transBodyF;
  // Its width in scene units.
  float m_widthBodyF = 0;
  float _widthBodyF() const { return m_widthBodyF; }

  bool _isPortabled() const override { return m_isPortabled; }
  void Init() override;
  void SetOrientation() override {}
  void Show() override;
  void Hide() override;
  // The press handling: a press that went down this frame on a Button goes to OnClick;
  // the back key (Esc) counts as a press on the view's way back (BackButton).
  void Update() override;
  void OnClick(Button&) override {}

 protected:
  // The button the back key presses: the view's exit while it is on screen; null
  // when there is none.
  virtual Button* BackButton() { return nullptr; }
  // BackButton() when the back key went down this frame, else null.
  Button* BackKeyButton();
  // The Button under a press that went down this frame (the collider is kept in
  // m_collider2D); null when there is none.
  Button* PressedButton();
  // The portrait fit rule; true when it scaled the body.
  bool FitPortrait();
  // An exit button's parent beside a body the rule scaled.
  static constexpr float kExitPortraitScale = 0.64f;

  bool m_isPortabled = false;
  // The collider under the last press.
  engine::Ref<engine::Collider2D> m_collider2D;
};

class AViewOthers : public AView {
 public:
  // The backdrop behind the view: its box collider takes the presses meant for the
  // main view while it is up; its sprite's alpha follows the slide.
  engine::Ref<engine::GameObject> mh_objFon;
  engine::Ref<engine::SpriteRenderer> mh_sprFon;
  // The exit button, shown only while the view is fully up.
  engine::Ref<engine::GameObject> mh_objButExit;
  // What slides: scene y -1 when down, 1 when up.
  engine::Ref<engine::GameObject> mh_trans;
  // The content body (the policy and terms view scrolls it).
  engine::Ref<engine::GameObject> mh_transBody;

  engine::Routine IESccrollUp();
  // Slides down; then the main view takes presses again, or the menu is left when
  // `_isExitScena`. The views override it to hide themselves afterwards.
  virtual engine::Routine IESccrollDown(bool _isExitScena);

 protected:
  bool IsSliding() const;
  // Start a slide unless one is running.
  void SlideUp();
  void SlideDown(bool _isExitScena);
  void SetFonAlpha(float alpha);

  // The exit button while it shows (the view is fully up).
  Button* BackButton() override;

  std::optional<engine::RoutineId> m_routine;

 private:
  void SetFonActive(bool active);
};

}  // namespace Zelk::Setting
