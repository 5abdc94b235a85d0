#pragma once
// A wire end on the wire screen that the child drags. While it is dragged it lets the
// pointer through to the slot underneath (which takes the drop), sparks follow it and
// the buzzing wire sound loops; let go, it springs back to where it was picked.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEvents.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class DragHandeler final : public engine::Component,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  // Set in the template.
  Enumerators::Wire WireColor = Enumerators::Wire::NONE;
  engine::Ref<engine::ParticleSystem> Electro;

  // The wire end being dragged now; one at a time.
  static engine::Ref<engine::GameObject> BeingDragged;

  glm::vec3 StartPosition() const { return _startPosition; }

  void Awake() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  // The end of a drag, also run by the slot that took the end.
  void EndDrag();

 private:
  glm::vec3 _startPosition{0, 0, 0};
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
};

}  // namespace ZelkProject
