#pragma once
// The scene registry: every scene of the program by build index, in one place.
namespace engine {
class Engine;
}

namespace app {

// Build index of the engine's sample scene (not part of the game).
constexpr int kSampleScene = 100;

void RegisterScenes(engine::Engine& engine);
// The network the ad SDK talks through: the one HTTP client of the program, with the
// deployment's request timeout.
void ConnectAdsSdk(engine::Engine& engine);

}  // namespace app
