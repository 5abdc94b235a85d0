#pragma once
// Behaviour attached to a GameObject. The engine calls, in this order for one
// component: Awake (once, when its object is first active in the hierarchy),
// OnEnable (each time it becomes active and enabled), Start (once, before its first
// Update), then FixedUpdate per fixed step, Update and LateUpdate per frame,
// OnDisable when it stops being active and enabled, OnDestroy once at destruction
// (only if it was awoken).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

using RoutineId = int;

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Routines owned by this component. They stop when it is destroyed or its object
  // is deactivated.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineId id) const;
  // Routines started and not yet finished or stopped.
  std::size_t RunningRoutineCount() const;

  // Calls a method exposed under that name (animation events, SendMessage).
  // False when this component has no such method.
  bool CallMethod(std::string_view name);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  // Makes a method callable by name, e.g. ExposeMethod("UseTool", [this] { UseTool(); }).
  void ExposeMethod(std::string name, std::function<void()> method);

 private:
  friend class GameObject;
  friend class Engine;

  struct Slot {
    RoutineId id;
    Routine routine;
    bool stopped = false;
  };

  void TickRoutines();
  void DropRoutines();

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool pendingDestroy_ = false;
  RoutineId nextRoutine_ = 1;
  std::vector<std::unique_ptr<Slot>> routines_;
  std::vector<std::pair<std::string, std::function<void()>>> methods_;
};

}  // namespace engine
