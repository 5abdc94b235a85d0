#pragma once
// Something on the underside that a knob drives: its object turns with the knob's
// value (a fan that spins as the child turns the knob with the wrench).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ZelkProject {

class UIFixedWrench;

class KnobFan final : public engine::Component {
 public:
  // Set in the template.
  engine::Ref<UIFixedWrench> Knob;
  // How far the object turns for a value of 1 (a whole knob turn); negative turns it
  // clockwise, with the knob.
  float DegreesPerUnit = -1080;

  void Start() override;
  void OnDestroy() override;
  void OnValueChanged(float value);

 private:
  engine::Ref<UIFixedWrench> subscribed_;
};

}  // namespace ZelkProject
