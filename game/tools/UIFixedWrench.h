#pragma once
// A rotary knob on the car's underside that the held wrench turns. When the pointer
// carrying the wrench enters it, the knob takes over the wrench's drag and turns to
// follow the pointer's angle round its centre; a bare finger can turn it too. It
// counts whole turns, can snap to steps and stop at a maximum, and reports its value
// through OnValueChanged to whatever the scene connects (a fan that turns with it).
//
// While a turn is under way the game canvas is in screen-space overlay mode: the
// knob's world position is then in screen pixels, like the pointer it is compared
// with. The mode switch leaves everything on screen where it was.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"

namespace ZelkProject {

class ClickTool;

// The knob's value, at every change.
using KnobFloatValueEvent = engine::Event<float>;

class UIFixedWrench final : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerEnterHandler,
                            public engine::IPointerExitHandler,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler {
 public:
  enum class Direction { CW = 0, CCW = 1 };

  // Set in the template.
  Direction direction = Direction::CW;
  // The position within the current turn, 0 to 1.
  float knobValue = 0;
  // Above 0: the largest total value (turns plus position).
  float maxValue = 0;
  int loops = 1;
  // The reported value is divided by `loops`.
  bool clampOutput01 = false;
  bool snapToPosition = false;
  int snapStepsPerLoop = 10;
  // Shown on the knob while the wrench turns it, in place of the wrench's own
  // picture (which is see-through then); may be null.
  engine::Ref<engine::GameObject> WrenchPicture;

  KnobFloatValueEvent OnValueChanged;

  engine::Ref<engine::Canvas> Canvas;

  float CurrentLoops() const { return _currentLoops; }
  bool CanDrag() const { return _canDrag; }

  void Awake() override;
  void OnDisable() override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  // The turn step; the held wrench forwards its drags here too.
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  // The end of a turn: the game canvas goes back to screen-space camera and the
  // wrench shows again. Also run by the wrench's release.
  void EndTurn();

  // Re-anchors the gesture at the pointer and the knob's present rotation.
  void SetInitPointerData(const engine::PointerEventData& eventData);
  // To the nearest of snapStepsPerLoop steps a turn, halves to the even step.
  void SnapToPosition(float& value) const;
  void InvokeEvents(float value);

 private:
  // The knob gives the wrench its picture back and hides its own copy.
  void ShowWrench(bool onKnob);
  // Ends at a stop: the knob at rest, the gesture re-anchored, the value reported.
  void EndStop(const engine::PointerEventData& eventData, glm::vec3 localEuler, float reported);

  float _currentLoops = 0;
  float _previousValue = 0;
  float _initAngle = 0;
  float _currentAngle = 0;
  glm::vec2 _currentVector{0, 0};
  glm::quat _initRotation{1, 0, 0, 0};
  bool _canDrag = false;
  engine::Ref<engine::GameObject> _cursor;
  engine::Ref<ClickTool> _clickTool;
};

}  // namespace ZelkProject
