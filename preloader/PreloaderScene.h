#pragma once
// Builds the logo scene (build index 0) from its template.
#include <functional>
#include <vector>

namespace engine {
class ComponentRegistry;
class Engine;
class Scene;
}  // namespace engine

namespace Zelk::Preloader {

void RegisterPreloaderComponents(engine::ComponentRegistry& registry);
// `warmNextScene`: what the scene it hands over to reads when it starts, in steps
// the preloader runs one a frame while the logo plays.
void BuildPreloaderScene(engine::Scene& scene, std::vector<std::function<void(engine::Engine&)>> warmNextScene = {});

}  // namespace Zelk::Preloader
