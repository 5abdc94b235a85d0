/*
 * Converts between screen pixels and world units for an orthographic view, and keeps the
 * per-engine list from which the main camera is picked. Both point conversions share pixelsPerUnit
 * and the screen centre, so in x and y one undoes the other.
 */
#include "engine/ui/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Enabled cameras in the order they were enabled, so main() needs no scene walk.
struct CameraList final : EngineModule {
  explicit CameraList(Engine&) {}
  std::vector<Camera*> live;
};

}  // namespace

Camera* Camera::main(Engine& engine) {
  for (Camera* c : engine.Module<CameraList>().live)
    if (c->isMain) return c;
  return nullptr;
}

void Camera::OnEnable() { engine().Module<CameraList>().live.push_back(this); }

void Camera::OnDisable() { std::erase(engine().Module<CameraList>().live, this); }

glm::vec2 Camera::ScreenSize() const {
  glm::ivec2 s = engine().backend().ScreenSize();
  // At least one pixel each way: a screen reported as 0x0 would otherwise give a scale of 0, which
  // halfWidth and ScreenToWorldPoint divide by.
  return {std::max(1, s.x), std::max(1, s.y)};
}

float Camera::pixelsPerUnit() const {
  glm::vec2 s = ScreenSize();
  float ppu = s.y / (2 * orthographicSize);
  // The width rule can only lower the scale. With size 360 and referenceWidth 1280, a 960x720
  // screen gives min(1, 0.75), so 1280 x 960 units are visible.
  if (referenceWidth > 0 && (referenceWidthInPortrait || s.x >= s.y)) ppu = std::min(ppu, s.x / referenceWidth);
  return ppu;
}

float Camera::halfWidth() const { return ScreenSize().x / (2 * pixelsPerUnit()); }

glm::vec3 Camera::ScreenToWorldPoint(glm::vec2 screen) const {
  glm::vec3 eye = transform().position();
  glm::vec2 w = glm::vec2(eye) + (screen - ScreenSize() * 0.5f) / pixelsPerUnit();
  return {w, 0};
}

glm::vec2 Camera::WorldToScreenPoint(glm::vec3 world) const {
  glm::vec3 eye = transform().position();
  return (glm::vec2(world) - glm::vec2(eye)) * pixelsPerUnit() + ScreenSize() * 0.5f;
}

}  // namespace engine
