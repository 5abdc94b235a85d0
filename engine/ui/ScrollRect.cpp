/*
 * Moves a content rectangle under a viewport in response to drags and keeps or springs it within
 * its ends. A drag records its starting point in OnBeginDrag, and OnDrag derives each position
 * from that start; once it ends, LateUpdate corrects what is still out of range. Bounds, pointer
 * and position all share the space of the content's parent, and every move goes through
 * SetContentPosition, which locks disabled axes and raises the event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/SmoothDamp.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// How far an over-stretched content is drawn when pulled `over` units past its end.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return over;
  // Approaches viewSize but never reaches it: with a view of 100, a pull of 100 shows as about
  // 35.5. The sign of the pull is kept.
  return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

glm::vec2 ScrollRect::PointerInContentSpace(glm::vec2 screen) const {
  Canvas* canvas = Canvas::Of(gameObject());
  // Without a canvas the screen point itself serves as the world point.
  glm::vec3 world = canvas ? canvas->ScreenToWorld(screen) : glm::vec3(screen, 0);
  Transform* parent = content ? content->transform().parent() : nullptr;
  return glm::vec2(parent ? parent->InverseTransformPoint(world) : world);
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const RectTransform* view = viewport.Get();
  if (!view) view = GetComponent<RectTransform>();
  Bounds b;
  if (!view || !content) return b;
  glm::vec3 corners[4];
  view->GetWorldCorners(corners);
  Transform* parent = content->transform().parent();
  b.min = glm::vec2(std::numeric_limits<float>::max());
  b.max = -b.min;
  // All four corners are taken, so a turned view yields the box that encloses it.
  for (auto& c : corners) {
    glm::vec2 p(parent ? parent->InverseTransformPoint(c) : c);
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  Bounds b;
  if (!content) return b;
  glm::vec3 corners[4];
  content->GetWorldCorners(corners);
  Transform* parent = content->transform().parent();
  b.min = glm::vec2(std::numeric_limits<float>::max());
  b.max = -b.min;
  for (auto& c : corners) {
    glm::vec2 p(parent ? parent->InverseTransformPoint(c) : c);
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  // A content smaller than the view counts as the view's size, kept about its pivot,
  // so that it rests where its pivot puts it.
  Bounds view = ViewBounds();
  for (int a = 0; a < 2; ++a) {
    float excess = view.size()[a] - b.size()[a];
    if (excess <= 0) continue;
    // For a view from 0 to 100 and a content from 40 to 100 with pivot 1, the excess is 40 and the
    // centre moves from 70 to 50, giving bounds of 0 to 100 and no correction.
    float centre = (b.min[a] + b.max[a]) / 2 - excess * (content->pivot[a] - 0.5f);
    b.min[a] = centre - view.size()[a] / 2;
    b.max[a] = centre + view.size()[a] / 2;
  }
  return b;
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  for (int a = 0; a < 2; ++a) {
    if (!Axis(a)) continue;
    float min = c.min[a] + delta[a], max = c.max[a] + delta[a];
    // The result is the correction to add after moving by delta. With the view at 0 to 100 and the
    // content at 0 to 300, a delta of 20 leaves a gap of 20 at the low end and returns -20.
    if (min > view.min[a])
      offset[a] = view.min[a] - min;
    else if (max < view.max[a])
      offset[a] = view.max[a] - max;
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = c.size()[axis] - view.size()[axis];
  // Nothing is hidden, so the division is avoided and the answer is just one end or the other.
  if (hidden <= 0.001f) return view.min[axis] > c.min[axis] + 0.001f ? 1.0f : 0.0f;
  return (view.min[axis] - c.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!content) return;
  Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  float hidden = c.size()[axis] - view.size()[axis];
  // With 200 units hidden, a value of 0.25 puts the content's low end 50 units before the view's.
  float wantMin = view.min[axis] - value * hidden;
  glm::vec2 local(content->transform().localPosition());
  float moved = local[axis] + wantMin - c.min[axis];
  if (std::abs(moved - local[axis]) <= 0.01f) return;
  local[axis] = moved;
  // Drops leftover spring speed, which would otherwise carry into the next spring-back.
  velocity_[axis] = 0;
  SetContentPosition(local);
}

void ScrollRect::SetContentPosition(glm::vec2 local) {
  Transform& t = content->transform();
  glm::vec3 now = t.localPosition();
  if (!horizontal) local.x = now.x;
  if (!vertical) local.y = now.y;
  // Returning here means listeners hear only of real moves.
  if (local.x == now.x && local.y == now.y) return;
  t.SetLocalPosition({local, now.z});
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!content) return;
  pointerStart_ = PointerInContentSpace(eventData.position);
  contentStart_ = glm::vec2(content->transform().localPosition());
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !content) return;
  // Measured from the start of the drag, not added up per event, so clamping and rubber resistance
  // do not accumulate.
  glm::vec2 position = contentStart_ + PointerInContentSpace(eventData.position) - pointerStart_;
  glm::vec2 current(content->transform().localPosition());
  glm::vec2 offset = CalculateOffset(position - current);
  position += offset;
  // The position now sits exactly at the end, and the damped pull is put back on top. In a view of
  // 100, an offset of -100 ends up about 35.5 past the end.
  if (movementType == MovementType::Elastic) {
    Bounds view = ViewBounds();
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.size()[a]);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content || dragging_ || movementType == MovementType::Unrestricted) return;
  glm::vec2 offset = CalculateOffset({0, 0});
  if (offset.x == 0 && offset.y == 0) {
    velocity_ = {0, 0};
    return;
  }
  glm::vec2 position(content->transform().localPosition());
  if (movementType == MovementType::Clamped) {
    SetContentPosition(position + offset);
    return;
  }
  // Unscaled time keeps the spring independent of the game's time scale.
  float dt = engine().time().unscaledDeltaTime();
  for (int a = 0; a < 2; ++a) {
    if (offset[a] == 0) continue;
    position[a] = SmoothDamp(position[a], position[a] + offset[a], velocity_[a], elasticity, dt);
  }
  // The spring ends exactly at the end, not a hair short of it.
  glm::vec2 rest = position + CalculateOffset(position - glm::vec2(content->transform().localPosition()));
  // Within 0.01 of its resting place the content is put exactly there.
  for (int a = 0; a < 2; ++a)
    if (std::abs(rest[a] - position[a]) < 0.01f) position[a] = rest[a];
  SetContentPosition(position);
}

}  // namespace engine
