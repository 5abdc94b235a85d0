#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/sample/SampleScene.h"
#include "game/GameScene.h"

namespace app {

void RegisterScenes(engine::Engine& engine) {
  // 0 the logo preloader, 1 the settings menu, 2 the game. Until the first two
  // exist, they show the engine's sample scene.
  struct Entry {
    int index;
    const char* name;
  };
  for (Entry e : {Entry{0, "Preloader"}, Entry{1, "Settings"}})
    engine.scenes().Register(e.index, e.name, engine::BuildSampleScene);
  engine.scenes().Register(2, "Game", ZelkProject::BuildGameScene);
  // The engine's own sample scene stays reachable for checks of the engine alone.
  engine.scenes().Register(kSampleScene, "Sample", engine::BuildSampleScene);
}

}  // namespace app
