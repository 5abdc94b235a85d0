/*
 * Creates the game's services, registers each under its interface and hands them out through
 * static getters. current_ holds the live instance, so code without an engine reference can reach
 * them. Construction order matters, because some services receive earlier ones as arguments.
 * RebindScene keeps the services alive across a scene change and makes them let go of the old
 * scene.
 */
#include "game/shell/AppManager.h"

#include "game/pages/PageTable.h"
#include "game/repair/AnimationManager.h"
#include "game/repair/GameManager.h"
#include "game/repair/QuestManager.h"
#include "game/shell/DebugManager.h"
#include "game/shell/LoaderObject.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"
#include "game/shell/TimerManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

AppManager* AppManager::current_ = nullptr;

AppManager::AppManager(engine::Engine& engine) : engine_(engine) {
  // Set before any service is built, so Instance() already works for code that runs inside their
  // constructors.
  current_ = this;
  AddService<IDebugManager>(std::make_unique<ZelkProject::DebugManager>());
  AddService<ILoaderObject>(std::make_unique<ZelkProject::LoaderObject>(engine));
  // The lambda reads the frame time whenever it is called, not once here. It holds the engine by
  // reference, so the engine must outlive the timers.
  AddService<Utilites::ITimeManager>(std::make_unique<Utilites::TimerManager>([&engine] { return engine.time().deltaTime(); }));
  AddService<IStateManager>(std::make_unique<ZelkProject::StateManager>());
  // The state manager must already be registered here, as must the loader for the sound manager
  // and the sound manager for the quests.
  AddService<IUiManager>(
      std::make_unique<ZelkProject::UiManager>(engine, GetService<IStateManager>(), GamePageTable(), GamePopupTable()));
  AddService<ISoundManager>(std::make_unique<ZelkProject::SoundManager>(engine, GetService<ILoaderObject>()));
  AddService<IQuestManager>(std::make_unique<ZelkProject::QuestManager>(GetService<ISoundManager>()));
  AddService<IGameManager>(std::make_unique<ZelkProject::GameManager>(engine));
  AddService<IAnimationManager>(std::make_unique<ZelkProject::AnimationManager>());
}

AppManager::~AppManager() {
  // Leaves the pointer alone if another instance has taken over. Services are destroyed after this
  // body, so their destructors already find current_ null.
  if (current_ == this) current_ = nullptr;
}

AppManager& AppManager::Instance(engine::Engine& engine) { return engine.Module<AppManager>(); }

AppManager& AppManager::Instance() {
  if (!current_) throw engine::Error("the game's services do not exist yet");
  return *current_;
}

IUiManager& AppManager::UiManager() { return Get<IUiManager>(); }
Utilites::ITimeManager& AppManager::TimerManager() { return Get<Utilites::ITimeManager>(); }
ISoundManager& AppManager::SoundManager() { return Get<ISoundManager>(); }
IStateManager& AppManager::StateManager() { return Get<IStateManager>(); }
IDebugManager& AppManager::DebugManager() { return Get<IDebugManager>(); }
ILoaderObject& AppManager::LoaderObject() { return Get<ILoaderObject>(); }
IGameManager& AppManager::GameManager() { return Get<IGameManager>(); }
IAnimationManager& AppManager::AnimationManager() { return Get<IAnimationManager>(); }
IQuestManager& AppManager::QuestManager() { return Get<IQuestManager>(); }

void AppManager::StopTimersAt(const void* owner) {
  // Does nothing without an instance, where Instance() would throw, so destructors can call it
  // during shutdown.
  if (current_) current_->GetService<Utilites::ITimeManager>().StopTimersOf(owner);
}

void AppManager::RebindScene() {
  // Pages, popups and canvases go first (the page manager's scene-change answer),
  // then what every other service held of the old scene.
  GetService<IStateManager>().SceneChange();
  GetService<Utilites::ITimeManager>().StopTimerAll();
  GetService<IQuestManager>().DistroyObject();
  // A flag left over from an interrupted repair would make the game page ignore its back button.
  GetService<IQuestManager>().SetIsWorking(false);
  // Both casts rely on the constructor having registered exactly these concrete types.
  static_cast<ZelkProject::AnimationManager&>(GetService<IAnimationManager>()).Clear();
  static_cast<ZelkProject::SoundManager&>(GetService<ISoundManager>()).AttachToScene();
  // Comes last because it builds new levels; clearing quests or timers after it could wipe what
  // those levels had just registered.
  GetService<IGameManager>().Get().RebindScene();
}

}  // namespace ZelkProject
