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

void RegisterScenes(engine::Engine& engine) {
  // 0 the logo preloader, 1 the settings menu, 2 the game.
  engine.scenes().Register(0, "Preloader", [](engine::Scene& scene) {
    Zelk::Preloader::BuildPreloaderScene(scene, ZelkProject::GameSceneWarmSteps());
  });
  engine.scenes().Register(1, "Settings", Zelk::Setting::BuildSettingsScene);
  engine.scenes().Register(2, "Game", ZelkProject::BuildGameScene);
  // 3 the SDK test screen, for developers (--scene 3).
  engine.scenes().Register(3, "SdkTest", Zelk::SdkTest::BuildSdkTestScene);
  // The engine's own sample scene stays reachable for checks of the engine alone.
  engine.scenes().Register(kSampleScene, "Sample", engine::BuildSampleScene);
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
