#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/sample/SampleScene.h"
#include "game/GameScene.h"
#include "preloader/PreloaderScene.h"
#include "sdktest/SdkTestScreen.h"
#include "settings/SettingsScene.h"

namespace app {

const std::vector<SceneInfo>& Scenes() {
  static const std::vector<SceneInfo> kScenes = {
      {0, "Preloader", "the maker's logo, which starts the ads and goes on to the game (the default)",
       [](engine::Scene& scene) { Zelk::Preloader::BuildPreloaderScene(scene, ZelkProject::GameSceneWarmSteps()); }},
      {1, "Settings", "the settings for grown-ups, behind the parental gate", Zelk::Setting::BuildSettingsScene},
      {2, "Game", "the game's main menu", ZelkProject::BuildGameScene},
      // For developers: a button for every public SDK operation.
      {3, "SdkTest", "the ad SDK's test screen", Zelk::SdkTest::BuildSdkTestScene},
      // The engine's own sample scene stays reachable for checks of the engine alone.
      {kSampleScene, "Sample", "the engine's sample scene", engine::BuildSampleScene},
  };
  return kScenes;
}

const SceneInfo* FindScene(int buildIndex) {
  for (const SceneInfo& s : Scenes())
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

void RegisterScenes(engine::Engine& engine) {
  for (const SceneInfo& s : Scenes()) engine.scenes().Register(s.buildIndex, s.name, s.build);
}

}  // namespace app
