#pragma once
// The game's service locator: the nine services in their fixed order, reached by
// interface through static accessors. One per engine (so one per process in the
// game); it lives as an engine module, so it goes with the engine.
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/Engine.h"
#include "game/shell/ServiceLocatorBase.h"

namespace Utilites {
class ITimeManager;
}

namespace ZelkProject {

class IUiManager;
class ISoundManager;
class IStateManager;
class IDebugManager;
class ILoaderObject;
class IGameManager;
class IAnimationManager;
class IQuestManager;

class AppManager final : public ServiceLocatorBase, public engine::EngineModule {
 public:
  // Creates and registers the nine services in order (each constructor runs now).
  // The scene must already hold "UICamera", "Canvas", "CanvasPopup" and "CanvasGame".
  explicit AppManager(engine::Engine& engine);
  ~AppManager() override;

  // The live locator, made on first use for this engine.
  static AppManager& Instance(engine::Engine& engine);
  // The live locator; the engine's error when none exists.
  static AppManager& Instance();
  static bool Exists() { return current_ != nullptr; }

  template <class T>
  static T& Get() {
    return Instance().GetService<T>();
  }

  static IUiManager& UiManager();
  static Utilites::ITimeManager& TimerManager();
  static ISoundManager& SoundManager();
  static IStateManager& StateManager();
  static IDebugManager& DebugManager();
  static ILoaderObject& LoaderObject();
  static IGameManager& GameManager();
  static IAnimationManager& AnimationManager();
  static IQuestManager& QuestManager();

  // Stops every timer whose callback calls into `owner`: what a page, popup, spot or
  // button does as it goes. Nothing to do once the services themselves are going.
  template <class T>
  static void StopTimersOf(const T* owner) {
    StopTimersAt(engine::ObjectAddress(owner));
  }

  engine::Engine& engine() const { return engine_; }

  // The game scene was built again: every service lets go of what belonged to the
  // old scene and binds to the new one, so the next start-up ends as the first did.
  void RebindScene();

 private:
  static void StopTimersAt(const void* owner);

  engine::Engine& engine_;
  static AppManager* current_;
};

}  // namespace ZelkProject
