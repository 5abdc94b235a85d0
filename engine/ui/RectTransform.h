#pragma once
// Gives a UI object a rectangle: its size and the pivot (0..1 within the rectangle)
// that the object's Transform places, turns and scales it about. The Transform keeps
// the position; the "anchored position" is simply the local position, as the layouts
// here anchor every rectangle at its parent's pivot.
#include <glm/glm.hpp>

#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform final : public Component {
 public:
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 pivot{0.5f, 0.5f};

  // In local units, x/y the bottom-left corner relative to the pivot.
  Rect rect() const { return RectOf(sizeDelta, pivot); }
  static Rect RectOf(glm::vec2 size, glm::vec2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 p);
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(glm::vec3 out[4]) const;
  // The rectangle's centre in world space.
  glm::vec3 WorldCenter() const;
};

}  // namespace engine
