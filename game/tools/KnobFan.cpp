/*
 * Turns its object about z as a knob reports values: 0.25 at -1080 degrees a unit gives -270.
 */
#include "game/tools/KnobFan.h"

#include "game/tools/UIFixedWrench.h"

namespace ZelkProject {

void KnobFan::Start() {
  if (!Knob) return;
  Knob->OnValueChanged += {this, &KnobFan::OnValueChanged};
  // Kept apart from Knob so that OnDestroy unsubscribes from the same knob even if Knob has been
  // reassigned.
  subscribed_ = Knob;
}

void KnobFan::OnDestroy() {
  if (subscribed_) subscribed_->OnValueChanged -= {this, &KnobFan::OnValueChanged};
}

void KnobFan::OnValueChanged(float value) { transform().SetLocalEulerAngles({0, 0, value * DegreesPerUnit}); }

}  // namespace ZelkProject
