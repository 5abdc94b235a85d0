#include "game/repair/PointButton.h"

namespace ZelkProject {

void PointButton::OnPointerDown(engine::PointerEventData&) {
  if (isActiv)
    OnClick.Invoke(ToolsThird);
  else
    OnCkick.Invoke();
}

// The press is the touch; a release means nothing here.
void PointButton::OnPointerUp(engine::PointerEventData&) {}

}  // namespace ZelkProject
