#pragma once
// Builds the logo scene (build index 0) from its template.
namespace engine {
class Scene;
class ComponentRegistry;
}  // namespace engine

namespace Zelk::Preloader {

void RegisterPreloaderComponents(engine::ComponentRegistry& registry);
void BuildPreloaderScene(engine::Scene& scene);

}  // namespace Zelk::Preloader
