#pragma once
// The settings menu's tappable objects. A view finds a Button under a press with a 2D
// point query (the object needs a collider) and asks it to Click: the button plays
// its press animation on the main view's curve and then runs the action. While one
// action is pending further presses on the same button are dropped, so one press
// acts once. The switch and the stick live here too: ButtonAudio, the animated on/off
// switch; Stick, which pins its object to a screen edge.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "settings/EButtonType.h"
#include "settings/IView.h"

namespace Zelk::Setting {

class Button : public engine::Component {
 public:
  EButtonType me_buttonType = EButtonType::None;
  EButtonType _eButtonType() const { return me_buttonType; }

  // Starts the press animation and runs `_onClick` at its end; ignored while an
  // earlier press is still pending.
  virtual void Click(DL_OnClick _onClick);

 protected:
  virtual engine::Routine IEClick();
  // A button hidden mid-animation loses its routine: it forgets the press rather
  // than ignoring every later one.
  void OnDisable() override;

  engine::Transform* mh_trans = nullptr;
  DL_OnClick mDl_onCclick;
};

// An on/off switch: a coloured background (green on, grey off) and a knob that
// sits at local x 0.05 when on and -0.05 when off.
class ButtonAudio final : public Button {
 public:
  engine::Ref<engine::SpriteRenderer> mh_sprBg;
  engine::Ref<engine::GameObject> mh_transPoint;

  // Shows the state without animation.
  void Init(bool _status);
  // Animates towards `_status`, then runs `_onClick`.
  void Click(DL_OnClick _onClick, bool _status);
  void Click(DL_OnClick _onClick) override;

 protected:
  engine::Routine IEClick() override;

 private:
  void SetKnobX(float x);

  float m_posXFinish = 0;
  bool m_status = false;
};

// Pins its object to the left screen edge (anchor middle left) or the right one
// (any other anchor) when its scene starts, shown or not; y and z stay.
class Stick final : public engine::Component {
 public:
  engine::TextAnchor me_anchor = engine::TextAnchor::MiddleLeft;
  void Awake() override;
};

}  // namespace Zelk::Setting
