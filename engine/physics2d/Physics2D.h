#pragma once
// Point queries over the enabled colliders of active objects in the loaded scenes.
// When several overlap, the topmost is the one nearest the camera (lowest world z),
// and among equals the one latest in hierarchy order (drawn last).
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider2D;
class Engine;

class Physics2D final {
 public:
  static Collider2D* OverlapPoint(Engine& engine, glm::vec2 point);
  // Every collider under the point, topmost first.
  static std::vector<Collider2D*> OverlapPointAll(Engine& engine, glm::vec2 point);
};

}  // namespace engine
