#pragma once
// The scene registry: every scene of the program by build index, in one place.
#include <vector>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app {

// Build index of the engine's sample scene (not part of the game).
constexpr int kSampleScene = 100;

struct SceneInfo {
  int buildIndex;
  const char* name;
  const char* description;  // as --help lists it
  void (*build)(engine::Scene&);
};

// Every scene, by build index; --help lists them and --scene takes only these.
const std::vector<SceneInfo>& Scenes();
const SceneInfo* FindScene(int buildIndex);

void RegisterScenes(engine::Engine& engine);
// The network the ad SDK talks through: the one HTTP client of the program, with the
// deployment's request timeout.
void ConnectAdsSdk(engine::Engine& engine);

}  // namespace app
