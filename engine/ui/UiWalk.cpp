/*
 * Turns the scene tree into what drawing and hit testing need. RootCanvases walks the loaded
 * scenes depth first, gathers the topmost enabled canvases and sorts them back to front, telling
 * components apart by exact type. Corners carries a local rectangle through a matrix, and Contains
 * tests a point against the resulting quad.
 */
#include "engine/ui/UiWalk.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <typeinfo>

#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace engine::detail {

namespace {

Kind Classify(const std::type_info& t) {
  if (t == typeid(RectTransform)) return Kind::Rect;
  if (t == typeid(Image)) return Kind::Image;
  if (t == typeid(Text)) return Kind::Text;
  if (t == typeid(SpriteRenderer)) return Kind::Sprite;
  if (t == typeid(CanvasGroup)) return Kind::Group;
  if (t == typeid(Mask)) return Kind::Mask;
  if (t == typeid(Canvas)) return Kind::Canvas;
  if (t == typeid(ParticleSystem)) return Kind::Particles;
  return Kind::Other;
}

}  // namespace

Kind KindOf(const Component& c) {
  // The drawable types are final, so the exact type decides. Comparing type_infos can
  // mean comparing names, so each type's answer is kept by its type_info's address.
  static thread_local std::vector<std::pair<const std::type_info*, Kind>> known;
  const std::type_info* t = &typeid(c);
  for (auto& [type, kind] : known)
    if (type == t) return kind;
  Kind k = Classify(*t);
  known.emplace_back(t, k);
  return k;
}

// Scaling the rotation's columns equals rotation times scale, so a point is scaled, rotated, then
// moved. Unrotated, with x scale 2 and x position 5, local x 1 lands at 7.
glm::mat4 LocalMatrix(const Transform& t) {
  glm::mat4 m = glm::mat4_cast(t.localRotation());
  glm::vec3 s = t.localScale();
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t.localPosition(), 1);
  return m;
}

namespace {

// Stops at the first enabled canvas on a branch, so canvases nested below it are not listed; a
// disabled one is passed through to its children.
void FindCanvases(GameObject& o, std::vector<Canvas*>& out) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled() && KindOf(*c) == Kind::Canvas) {
      out.push_back(static_cast<Canvas*>(c.get()));
      return;
    }
  for (auto& child : o.children())
    if (!Skip(*child)) FindCanvases(*child, out);
}

}  // namespace

std::vector<Canvas*> RootCanvases(Engine& engine) {
  std::vector<Canvas*> out;
  for (Scene* s : engine.LoadedScenes())
    for (auto& root : s->root().children())
      if (!Skip(*root)) FindCanvases(*root, out);
  SortCanvases(out);
  return out;
}

void SortCanvases(std::vector<Canvas*>& out) {
  // The sort must be stable: equal canvases keep the hierarchy order they were found in.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    bool oa = a->camera() == nullptr, ob = b->camera() == nullptr;
    if (oa != ob) return ob;
    return a->sortingOrder < b->sortingOrder;
  });
}

Quad Corners(const glm::mat4& m, float x, float y, float w, float h) {
  auto at = [&](float px, float py) { return glm::vec2(m[0]) * px + glm::vec2(m[1]) * py + glm::vec2(m[3]); };
  return {{at(x, y), at(x, y + h), at(x + w, y + h), at(x + w, y)}};
}

bool Contains(const Quad& q, glm::vec2 point) {
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    glm::vec2 a = q.p[i], b = q.p[(i + 1) % 4];
    float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
    // A zero cross product counts for neither side, so points on an edge are inside.
    if (cross > 0) ++positive;
    if (cross < 0) ++negative;
  }
  // The diagonals' cross product is twice the signed area. Without this check a quad shrunk to one
  // point would give only zeros and contain every point.
  glm::vec2 d1 = q.p[2] - q.p[0], d2 = q.p[3] - q.p[1];
  if (d1.x * d2.y - d1.y * d2.x == 0) return false;
  return positive == 0 || negative == 0;
}

}  // namespace engine::detail
