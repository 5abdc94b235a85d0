/*
 * Finds the point of the parent's rectangle that an anchored rectangle's pivot hangs from, and
 * moves the Transform along with that point. Layout takes its frame from AnchorFrame, stores the
 * span and the point, and shifts the Transform; the anchored position is then read back as the
 * local position less the stored point. A parent has to be laid out before its children, since
 * their frame is built from its current size.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  anchored_ = true;
  anchorMin_ = min;
  anchorMax_ = max;
  Layout();
}

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(transform().localPosition()) - anchorPoint_; }

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  glm::vec3 local = transform().localPosition();
  transform().SetLocalPosition({anchorPoint_ + p, local.z});
}

void RectTransform::SetOffsets(glm::vec2 min, glm::vec2 max) {
  sizeDelta = max - min;
  // Uses the sizeDelta just set: offsets of 10 and -10 with a centred pivot give a size of -20 and
  // a position of 10 - 10 = 0.
  SetAnchoredPosition(min + sizeDelta * pivot);
}

Rect RectTransform::AnchorFrame() const {
  Transform* parent = transform().parent();
  const RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  // A parent without a rectangle is a point: anchors there keep the rectangle at it.
  Rect frame = parentRect ? parentRect->rect() : Rect{0, 0, 0, 0};
  if (!insideSafeArea || !parent) return frame;
  Canvas* canvas = Canvas::Of(gameObject());
  if (!canvas) return frame;
  Rect safe = canvas->safeArea();
  const Transform& c = canvas->transform();
  glm::vec2 a(parent->InverseTransformPoint(c.TransformPoint({safe.x, safe.y, 0})));
  glm::vec2 b(parent->InverseTransformPoint(c.TransformPoint({safe.x + safe.width, safe.y + safe.height, 0})));
  // A turned or mirrored parent can swap the two corners, hence the inner min and max.
  glm::vec2 lo = glm::max(glm::min(a, b), glm::vec2(frame.x, frame.y));
  glm::vec2 hi = glm::min(glm::max(a, b), glm::vec2(frame.x + frame.width, frame.y + frame.height));
  // Without any overlap the frame becomes empty instead of getting a negative size.
  hi = glm::max(hi, lo);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::Layout() {
  if (!anchored_) return;
  Rect frame = AnchorFrame();
  glm::vec2 origin{frame.x, frame.y}, extent{frame.width, frame.height};
  glm::vec2 a0 = origin + anchorMin_ * extent;
  glm::vec2 a1 = origin + anchorMax_ * extent;
  glm::vec2 span = a1 - a0;
  glm::vec2 point = a0 + span * pivot;
  span_ = span;
  // The span is stored before this return because a stretched size can change while the point
  // stays put.
  if (point == anchorPoint_) return;
  glm::vec3 local = transform().localPosition();
  // When the point goes from 100 to 120, a local position of 130 becomes 150, still 30 away.
  transform().SetLocalPosition({glm::vec2(local) + point - anchorPoint_, local.z});
  anchorPoint_ = point;
}

void RectTransform::LayoutTree(Transform& root) {
  if (auto* rect = root.gameObject().GetComponent<RectTransform>()) rect->Layout();
  for (int i = 0, n = root.childCount(); i < n; ++i) LayoutTree(root.GetChild(i));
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
  return transform().TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
}

}  // namespace engine
