#include "game/shell/Main.h"

#include "engine/assets/Warmup.h"
#include "engine/core/Engine.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/DebugManager.h"
#include "game/shell/IUiElement.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"
#include "sdk/core/Ads.h"

namespace ZelkProject {

engine::Ref<Main> Main::Instance;

void Main::Awake() {
  if (Instance) return;
  Instance = this;
  isEntry_ = true;
  // The locator outlives the scene. When the game scene is entered again its services
  // still hold the old scene's objects: they let go of them before starting again.
  const bool again = AppManager::Exists() && &AppManager::Instance().engine() == &engine();
  AppManager& app = AppManager::Instance(engine());
  if (again) app.RebindScene();
  app.InitServices();
  AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::MAIN);
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::BACKGROUND_1, true, 0.3f);
  // What the first frame shows is ready before it: the logo scene has prepared it as a
  // rule, a start straight into the game prepares it here. What the logo scene read
  // ahead for this start is held by the pages now.
  PrepareNow(Enumerators::Page::MAIN_MENU_PAGE);
  engine().Module<engine::Warmup>().Release();
  engine().applicationQuit += engine::Delegate<void()>(this, &Main::OnApplicationQuit);
}

void Main::Start() {
  // Once the whole scene exists: the SDK may answer at once (it usually exists
  // already, started by the logo scene).
  if (isEntry_) Zelk::Ads::SDK::ZelkAds::Create(engine(), this);
}

void Main::Done() {
  using namespace Zelk::Ads::SDK;
  if (IAds* ads = ZelkAds::_get()) ads->BackgroundSet(ZelkSupport::BannerShow());
}

void Main::Update() {
  if (isEntry_) AppManager::Instance().Update();
}

void Main::FixedUpdate() {
  if (isEntry_) AppManager::Instance().FixedUpdate();
}

void Main::OnDestroy() {
  if (isEntry_) engine().applicationQuit -= engine::Delegate<void()>(this, &Main::OnApplicationQuit);
}

void Main::OnApplicationQuit() {
  AppManager::DebugManager().LogDebug("Application Quit");
  if (GameCar* car = AppManager::GameManager().GetGameCarActiv()) car->SetDefoldTextur();
}

}  // namespace ZelkProject
