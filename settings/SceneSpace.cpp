/*
 * Converts screen pixels to scene points through the main camera and tells portrait screens from
 * the rest.
 */
#include "settings/SceneSpace.h"

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/ui/Camera.h"

namespace Zelk::Setting {

glm::vec3 ScreenToScene(engine::Engine& engine, glm::vec2 screen) {
  engine::Camera* camera = engine::Camera::main(engine);
  if (!camera) throw engine::Error("the settings scene has no main camera");
  return camera->ScreenToWorldPoint(screen);
}

glm::vec3 PointerScene(engine::Engine& engine) { return ScreenToScene(engine, engine.input().PointerPosition()); }

bool IsPortraitScreen(engine::Engine& engine) {
  glm::ivec2 size = engine.backend().ScreenSize();
  // A square screen does not count as portrait: 1080 by 1080 gives false.
  return size.x < size.y;
}

}  // namespace Zelk::Setting
