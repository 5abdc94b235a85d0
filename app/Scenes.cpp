#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/sample/SampleScene.h"

namespace app {

void RegisterScenes(engine::Engine& engine) {
  // 0 the logo preloader, 1 the settings menu, 2 the game. Until those scenes
  // exist, each index shows the engine's sample scene.
  struct Entry {
    int index;
    const char* name;
  };
  for (Entry e : {Entry{0, "Preloader"}, Entry{1, "Settings"}, Entry{2, "Game"}})
    engine.scenes().Register(e.index, e.name, engine::BuildSampleScene);
  // The engine's own sample scene stays reachable for checks of the engine alone.
  engine.scenes().Register(kSampleScene, "Sample", engine::BuildSampleScene);
}

}  // namespace app
