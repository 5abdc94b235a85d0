#pragma once
// The scene registry: every scene of the program by build index, in one place.
namespace engine {
class Engine;
}

namespace app {

void RegisterScenes(engine::Engine& engine);

}  // namespace app
