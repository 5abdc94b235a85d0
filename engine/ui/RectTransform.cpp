/*
 * Reads and writes position through the object's Transform, and carries the local rectangle into
 * world space for its corners and centre.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"

namespace engine {

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(transform().localPosition()); }

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  glm::vec3 local = transform().localPosition();
  // Keeps z, so a move in the plane leaves the depth alone.
  transform().SetLocalPosition({p, local.z});
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
  Rect r = rect();
  glm::mat4 m = transform().localToWorldMatrix();
  out[0] = glm::vec3(m * glm::vec4(r.x, r.y, 0, 1));
  out[1] = glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0, 1));
  out[2] = glm::vec3(m * glm::vec4(r.x + r.width, r.y + r.height, 0, 1));
  out[3] = glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0, 1));
}

glm::vec3 RectTransform::WorldCenter() const {
  Rect r = rect();
  // With pivot (0, 0) and size 100 by 100 this is local (50, 50), not the object's position.
  return transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
}

}  // namespace engine
