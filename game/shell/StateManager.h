#pragma once
// The application state and who is told when it changes (the page manager).
#include "engine/core/Event.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IService.h"

namespace ZelkProject {

using UserDisconnected = engine::Event<Enumerators::AppState>;
using SceneChanged = engine::Event<>;

class IStateManager {
 public:
  virtual ~IStateManager() = default;
  virtual Enumerators::AppState State() const = 0;
  virtual void SetState(Enumerators::AppState state) = 0;
  virtual void ChangeApplicationState(Enumerators::AppState appState) = 0;
  virtual void SceneChange() = 0;
  virtual void StateChange() = 0;
};

class StateManager final : public IStateManager, public IService {
 public:
  UserDisconnected OnStateChange;
  SceneChanged OnSceneChange;

  Enumerators::AppState State() const override { return _state; }
  // Writing the state directly notifies nobody.
  void SetState(Enumerators::AppState state) override { _state = state; }
  // Notifies even when the state does not change: the page is shown anew.
  void ChangeApplicationState(Enumerators::AppState appState) override {
    _state = appState;
    OnStateChange.Invoke(appState);
  }
  void SceneChange() override { OnSceneChange.Invoke(); }
  void StateChange() override { OnStateChange.Invoke(_state); }

  void Init() override { _state = Enumerators::AppState::MAIN; }
  void Update() override {}
  void FixedUpdate() override {}

 private:
  Enumerators::AppState _state = Enumerators::AppState::NONE;
};

}  // namespace ZelkProject
