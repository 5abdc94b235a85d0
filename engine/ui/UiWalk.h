#pragma once
// Internal to the UI layer: what the renderer and the event system share when they
// walk the scene — the kind of a component without a chain of dynamic casts, local
// matrices, root canvases in drawing order and the point-in-quad test.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Canvas;

namespace detail {

enum class Kind { Other, Rect, Canvas, Group, Mask, Image, Text, Sprite, Particles };
Kind KindOf(const Component& c);

// The object's placement relative to its parent, as Transform composes it.
glm::mat4 LocalMatrix(const Transform& t);

// Enabled root canvases of the loaded scenes, back to front: camera canvases before
// overlay ones, then by sortingOrder, then in hierarchy order (active scene first).
std::vector<Canvas*> RootCanvases(Engine& engine);
// Puts canvases found in hierarchy order into that drawing order.
void SortCanvases(std::vector<Canvas*>& canvases);

// Objects the walks skip: inactive, or about to be destroyed.
inline bool Skip(const GameObject& o) { return !o.activeInHierarchy() || o.IsDestroyPending(); }

// Corners of a local rectangle through a matrix, in the order bottom-left,
// top-left, top-right, bottom-right (xy of world space).
struct Quad {
  glm::vec2 p[4];
};
Quad Corners(const glm::mat4& m, float x, float y, float w, float h);
// True when the point lies inside the quad (either winding); a degenerate quad
// contains nothing.
bool Contains(const Quad& q, glm::vec2 point);

}  // namespace detail
}  // namespace engine
