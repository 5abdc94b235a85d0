#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/sample/SampleScene.h"
#include "game/GameScene.h"
#include "preloader/PreloaderScene.h"
#include "sdk/core/Deployment.h"
#include "sdktest/SdkTestScreen.h"
#include "settings/SettingsScene.h"
#include "settings/ZelkSetting.h"

namespace app {

const std::vector<SceneInfo>& Scenes() {
  static const std::vector<SceneInfo> kScenes = {
      {0, "Preloader", "the maker's logo, which starts the ads and goes on to the game (the default)",
       [](engine::Scene& scene) { Zelk::Preloader::BuildPreloaderScene(scene, ZelkProject::GameSceneWarmSteps()); }},
      {1, "Settings", "the settings for grown-ups, behind the parental gate", Zelk::Setting::BuildSettingsScene},
      {2, "Game", "the game's main menu", ZelkProject::BuildGameScene},
      // For developers: a button for every public SDK operation.
      {3, "SdkTest", "the ad SDK's test screen", sdktest::BuildSdkTestScene},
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
  // Everything a person reads speaks the language the settings keep, from the first
  // frame on (the test ads and the dialogs too), not only once the settings open.
  Zelk::Setting::ZelkSetting::GetLanguage(engine);
}

void ConnectAdsSdk(engine::Engine& engine) {
  auto& deployment = engine.Module<Zelk::Ads::SDK::Deployment>();
  engine::HttpClientOptions options;
  options.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(deployment.config.m_requestTimeout);
  deployment.http = std::make_shared<engine::CurlHttpClient>(options);
}

}  // namespace app
