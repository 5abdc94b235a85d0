/*
 * Finds the colliders under a point by walking each loaded scene from its root, parents before
 * children, then ordering the hits by depth.
 */
#include "engine/physics2d/Physics2D.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics2d/Collider2D.h"

namespace engine {
namespace {

void Collect(const GameObject& o, glm::vec2 point, std::vector<Collider2D*>& out) {
  for (auto& c : o.components())
    if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->isActiveAndEnabled() && col->OverlapPoint(point))
      out.push_back(col);
  // An inactive or dying child is skipped with its whole subtree.
  for (auto& child : o.children())
    if (child->activeInHierarchy() && !child->IsDestroyPending()) Collect(*child, point, out);
}

}  // namespace

std::vector<Collider2D*> Physics2D::OverlapPointAll(Engine& engine, glm::vec2 point) {
  std::vector<Collider2D*> out;
  for (Scene* s : engine.LoadedScenes()) Collect(s->root(), point, out);
  // Reversing puts the latest in hierarchy order first, and the stable sort keeps that among equal
  // z: A, B, C at one depth come out C, B, A.
  std::reverse(out.begin(), out.end());
  std::stable_sort(out.begin(), out.end(),
                   [](Collider2D* a, Collider2D* b) { return a->transform().position().z < b->transform().position().z; });
  return out;
}

Collider2D* Physics2D::OverlapPoint(Engine& engine, glm::vec2 point) {
  auto all = OverlapPointAll(engine, point);
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
