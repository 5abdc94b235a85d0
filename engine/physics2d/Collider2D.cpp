#include "engine/physics2d/Collider2D.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

bool Collider2D::OverlapPoint(glm::vec2 world) const {
  // An orthographic view down z sees the shape projected onto the xy plane: solve
  // local x, y from the object's x and y axes (a flattened object contains nothing).
  glm::mat4 m = transform().localToWorldMatrix();
  glm::vec2 ax(m[0]), ay(m[1]), origin(m[3]);
  float det = ax.x * ay.y - ax.y * ay.x;
  if (std::abs(det) < 1e-12f) return false;
  glm::vec2 d = world - origin;
  glm::vec2 local{(d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det};
  return ContainsLocal(local - offset);
}

bool BoxCollider2D::ContainsLocal(glm::vec2 local) const {
  return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
}

}  // namespace engine
