#pragma once
// 2D colliders for point queries (what is under a press). A collider is tested in its
// object's local space, so it turns and scales with the object.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Collider2D : public Component {
 public:
  // The shape's centre relative to the object, in local units.
  glm::vec2 offset{0, 0};

  // Whether a world point (z ignored) lies inside the shape.
  bool OverlapPoint(glm::vec2 world) const;

 protected:
  virtual bool ContainsLocal(glm::vec2 local) const = 0;
};

class BoxCollider2D final : public Collider2D {
 public:
  glm::vec2 size{1, 1};

 protected:
  bool ContainsLocal(glm::vec2 local) const override;
};

}  // namespace engine
