#pragma once
// A scroll view: dragging moves `content` inside `viewport` (null: the scroll view's
// own rectangle) along the enabled axes. Elastic lets the content be pulled past its
// ends with growing resistance and springs it back after the drag; Clamped keeps it
// inside; Unrestricted lets it go anywhere. There is no inertia: the content stops
// when the drag ends.
//
// The normalised positions run from 0 (content's left / bottom end at the view's
// left / bottom edge) to 1 (right / top end at the right / top edge).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = false;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes (roughly) to spring back.
  float elasticity = 0.1f;
  // The normalised position after every move of the content.
  Event<glm::vec2> onValueChanged;

  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
  glm::vec2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void LateUpdate() override;
  void OnDisable() override { dragging_ = false; }

 private:
  struct Bounds {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
  };
  // Everything is measured in the space of the content's parent, where the
  // content's local position lives.
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;  // grown to the view's size when smaller
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  glm::vec2 PointerInContentSpace(glm::vec2 screen) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  void SetContentPosition(glm::vec2 local);
  bool Axis(int axis) const { return axis == 0 ? horizontal : vertical; }

  bool dragging_ = false;
  glm::vec2 pointerStart_{0};
  glm::vec2 contentStart_{0};
  glm::vec2 velocity_{0};
};

}  // namespace engine
