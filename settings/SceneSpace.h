#pragma once
// The settings scene's units: what its orthographic camera shows (two units of
// height, centred on the origin) and where screen points fall in it.
#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace Zelk::Setting {

// The scene point under a screen point (pixels, origin bottom-left), through the
// main camera; the engine's error when the scene has none.
glm::vec3 ScreenToScene(engine::Engine& engine, glm::vec2 screen);
// The scene point under the primary pointer.
glm::vec3 PointerScene(engine::Engine& engine);
// The screen is narrower than it is tall.
bool IsPortraitScreen(engine::Engine& engine);

}  // namespace Zelk::Setting
