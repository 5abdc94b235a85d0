/*
 * Turns a knob by the angle the pointer sweeps round its centre and reports turns plus position to
 * the listeners. A turn starts by anchoring the pointer's angle and the knob's rotation, and
 * OnDrag measures from that anchor rather than from the previous step. It then derives the
 * position, counts whole turns and applies the stops; a step that hits a stop ends there, and
 * others set the rotation, report and become the reference for the next jump test.
 */
#include "game/tools/UIFixedWrench.h"

#include <cmath>

#include "game/repair/GameManager.h"
#include "game/shell/AppManager.h"
#include "game/tools/ClickTool.h"

namespace ZelkProject {

namespace {

constexpr float kRadToDeg = 57.29578f;

// The rotation's angle about z, in degrees from 0 to 360.
float EulerZ(const glm::quat& q) {
  float z = std::fmod(glm::degrees(glm::eulerAngles(q).z), 360.0f);
  if (z < 0) z += 360.0f;
  // An angle a hair under a full turn, such as 359.9996, is rounding noise at zero and must not
  // read as nearly a whole turn.
  if (z > 359.9995f) z = 0;
  return z;
}

glm::quat RotationZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

}  // namespace

void UIFixedWrench::Awake() {
  Canvas = AppManager::GameManager().Get().CanvasGame().GetComponent<engine::Canvas>();
  if (WrenchPicture) WrenchPicture->SetActive(false);
}

void UIFixedWrench::OnDisable() {
  // A level torn down mid-turn must not leave the game canvas in pixels.
  EndTurn();
}

void UIFixedWrench::OnPointerDown(engine::PointerEventData&) { _canDrag = true; }

void UIFixedWrench::OnPointerUp(engine::PointerEventData&) { _canDrag = false; }

void UIFixedWrench::OnPointerEnter(engine::PointerEventData& eventData) {
  _cursor = FindCursor(engine());
  if (!_cursor || _cursor->transform().childCount() == 0) return;
  ClickTool* tool = _cursor->transform().GetChild(0).gameObject().GetComponent<ClickTool>();
  // Only the wrench turns a knob; the other tools pass over it.
  if (!tool || tool->ToolsSecond != Enumerators::ToolsSecond::WRENCH) return;
  // Stored before ShowWrench, which reads it to decide which picture to show.
  _clickTool = tool;
  tool->Wrench = this;
  ShowWrench(true);
  // The drag began on the wrench, not here, so the start of a turn is run by hand and dragging
  // allowed as if the knob had been pressed.
  OnBeginDrag(eventData);
  _canDrag = true;
}

void UIFixedWrench::OnPointerExit(engine::PointerEventData&) {
  _canDrag = false;
  ShowWrench(false);
}

void UIFixedWrench::ShowWrench(bool onKnob) {
  if (WrenchPicture) WrenchPicture->SetActive(onKnob && _clickTool);
  ClickTool* tool = _clickTool.Get();
  if (tool && tool->Image) tool->Image->color = {1, 1, 1, onKnob ? 0.0f : 1.0f};
}

void UIFixedWrench::OnBeginDrag(engine::PointerEventData& eventData) {
  if (Canvas) Canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  // Follows the mode switch because the anchor compares the knob's position with the pointer's
  // pixels.
  SetInitPointerData(eventData);
}

void UIFixedWrench::OnEndDrag(engine::PointerEventData&) { EndTurn(); }

void UIFixedWrench::EndTurn() {
  if (Canvas) Canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  // The wrench that let go is seen again, in the hand or gliding home.
  ShowWrench(false);
}

void UIFixedWrench::SetInitPointerData(const engine::PointerEventData& eventData) {
  _initRotation = transform().rotation();
  _currentVector = eventData.position - glm::vec2(transform().position());
  _initAngle = std::atan2(_currentVector.y, _currentVector.x) * kRadToDeg;
}

void UIFixedWrench::SnapToPosition(float& value) const {
  // With 10 steps a turn s is 0.1, so 0.34 is 3.4 steps, rounds to 3 and becomes 0.3.
  float s = 1.0f / static_cast<float>(snapStepsPerLoop);
  // nearbyint rounds halves to the even integer.
  value = s * std::nearbyint(value / s);
}

void UIFixedWrench::InvokeEvents(float value) {
  // With 4 loops a total of 3 is reported as 0.75.
  if (clampOutput01) value /= static_cast<float>(loops);
  OnValueChanged(value);
}

void UIFixedWrench::EndStop(const engine::PointerEventData& eventData, glm::vec3 localEuler, float reported) {
  transform().SetLocalEulerAngles(localEuler);
  // Anchored after the rotation is set, so the next drag starts from the stop. _previousValue
  // keeps the last accepted position, so pushing on past the zero or last-turn stop is seen as a
  // jump again.
  SetInitPointerData(eventData);
  InvokeEvents(reported);
}

void UIFixedWrench::OnDrag(engine::PointerEventData& eventData) {
  if (!_canDrag) {
    // The anchor follows the pointer while turning is off, so the knob does not leap once it is
    // allowed again.
    SetInitPointerData(eventData);
    return;
  }
  _currentVector = eventData.position - glm::vec2(transform().position());
  _currentAngle = std::atan2(_currentVector.y, _currentVector.x) * kRadToDeg;

  // Brings the sweep into 0 to 360: from 170 to -170 degrees the difference is -340, which becomes
  // 20, the short way across the seam of atan2.
  glm::quat q = RotationZ(EulerZ(RotationZ(_currentAngle - _initAngle)));
  glm::quat q2 = _initRotation * q;
  float z = EulerZ(q2) / 360.0f;

  if (direction == Direction::CCW) {
    knobValue = z;
    if (snapToPosition) {
      SnapToPosition(knobValue);
      q2 = RotationZ(knobValue * 360.0f);
    }
  } else {
    // Clockwise turning lowers z, so the position is counted from the other side: 270 degrees is
    // 0.75 and gives 0.25.
    knobValue = 1 - z;
    if (snapToPosition) {
      SnapToPosition(knobValue);
      q2 = RotationZ(360.0f - knobValue * 360.0f);
    }
  }

  // A jump of more than half a turn means the pointer crossed the zero line.
  if (std::fabs(knobValue - _previousValue) > 0.5f) {
    float last = static_cast<float>(loops - 1);
    // From 0.98 to 0.02 is a step forward over zero and adds a turn while one is left; from 0.02
    // to 0.98 takes one back.
    if (knobValue < 0.5f && loops > 1 && _currentLoops < last) {
      _currentLoops += 1;
    } else if (knobValue > 0.5f && _currentLoops >= 1) {
      _currentLoops -= 1;
    } else if (knobValue > 0.5f && _currentLoops == 0) {
      knobValue = 0;
      EndStop(eventData, {0, 0, 0}, knobValue + _currentLoops);
      return;
    } else if (knobValue < 0.5f && _currentLoops == last) {
      // Forward past the last turn: with 3 loops the total is held at 1 + 2 = 3.
      knobValue = 1;
      EndStop(eventData, {0, 0, 0}, knobValue + _currentLoops);
      return;
    }
  }

  if (maxValue > 0 && knobValue + _currentLoops > maxValue) {
    knobValue = maxValue;
    // A clockwise knob with a maximum of 0.75 rests at 360 - 270 = 90 degrees.
    float degrees = direction == Direction::CW ? 360.0f - maxValue * 360.0f : maxValue * 360.0f;
    EndStop(eventData, {0, 0, degrees}, knobValue);
    return;
  }

  transform().SetRotation(q2);
  InvokeEvents(knobValue + _currentLoops);
  _previousValue = knobValue;
}

}  // namespace ZelkProject
