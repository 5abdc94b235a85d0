#pragma once
// A swipe across a strip: a mostly sideways drag of at least `distance` screen points
// reports its direction once per gesture (+1 when the finger moves right, -1 when it
// moves left). The car selection steps its strip by it as its arrows do.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace ZelkProject {

class StripSwipe final : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
 public:
  // Set in the template: how far the finger must travel sideways.
  float distance = 60;
  engine::Event<int> onSwipe;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData&) override { swiped_ = true; }

 private:
  glm::vec2 start_{0, 0};
  bool swiped_ = true;
};

}  // namespace ZelkProject
