/*
 * Registers the component types used by the logo scene, builds the scene from its template and
 * hands the warm-up steps to the preloader on the camera.
 */
#include "preloader/PreloaderScene.h"

#include "engine/anim/AnimRegistration.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "preloader/OnAnimeEvent.h"
#include "preloader/ZelkPreloader.h"

namespace Zelk::Preloader {

void RegisterPreloaderComponents(engine::ComponentRegistry& registry) {
  registry.Register<ZelkPreloader>("ZelkPreloader", [](ZelkPreloader& c, engine::FieldReader& f) {
    f.Read("mh_fader", c.mh_fader);
    f.Read("mh_sprLogoType", c.mh_sprLogoType);
    f.Read("mh_transLogoType", c.mh_transLogoType);
  });
  registry.Register<OnAnimeEvent>("OnAnimeEvent");
}

void BuildPreloaderScene(engine::Scene& scene, std::vector<std::function<void(engine::Engine&)>> warmNextScene) {
  engine::Engine& e = scene.root().engine();
  auto& registry = e.Module<engine::ComponentRegistry>();
  // Registration comes before Instantiate so that the component names in the template can be
  // resolved.
  engine::RegisterAnimComponents(registry, e.resources());
  RegisterPreloaderComponents(registry);
  engine::GameObject& root = engine::Instantiate(e, "preloader/PreloaderScene");
  // The steps must be in place before the preloader's Start, whose warm-up routine walks this list
  // and ends at once if it is empty.
  root.RequireChild("Main Camera").GetComponent<ZelkPreloader>()->warmSteps = std::move(warmNextScene);
}

}  // namespace Zelk::Preloader
