#pragma once
// The first hint: after a few seconds without a touch in stage one or two, an arrow
// bobs over what to press next — the first tool on the bar that is not finished, or
// "next" once the stage is repaired — and stays, bobbing calmly, until the child
// touches the screen; then the wait starts again. Nothing shows while a tool is out
// or a repair is being worked on.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/Input.h"

namespace ZelkProject {

class ToolHint final : public engine::Component {
 public:
  // Set in the template: seconds without a touch before the hint shows, and the arrow
  // (its tip at its origin, hidden until needed).
  float Delay = 4;
  engine::Ref<engine::GameObject> Arrow;
  // How far above the top of the thing pointed at the arrow's tip stays.
  float Gap = 6;

  // The arrow is drawn on the cursor's canvas, above the car, which covers the page.
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnDisable() override;

  // What the arrow points at now, or null when no hint is due.
  engine::GameObject* Target() const;

 private:
  // Any press on the screen, wherever it lands, is the child acting.
  void OnPointer(const engine::InputEvent& e);

  float idle_ = 0;
  bool touched_ = false;
};

}  // namespace ZelkProject
