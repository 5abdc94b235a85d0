#include "game/pages/StripSwipe.h"

#include <cmath>

namespace ZelkProject {

void StripSwipe::OnBeginDrag(engine::PointerEventData& eventData) {
  start_ = eventData.pressPosition;
  swiped_ = false;
  OnDrag(eventData);
}

void StripSwipe::OnDrag(engine::PointerEventData& eventData) {
  if (swiped_) return;
  const glm::vec2 d = eventData.position - start_;
  // A finger going up or down the screen is not a swipe along the strip.
  if (std::abs(d.x) < distance || std::abs(d.x) < std::abs(d.y)) return;
  swiped_ = true;
  onSwipe.Invoke(d.x > 0 ? 1 : -1);
}

}  // namespace ZelkProject
