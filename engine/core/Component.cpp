/*
 * Switches a component on and off and runs its routines and named methods. Stopping a routine only
 * marks its slot; TickRoutines, called from Engine::Tick, steps the others and then erases the
 * marked ones. OnDisable and routine code run under Engine::Guard, which logs a std::exception and
 * lets the frame go on.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

// owner_ is still null in a constructor, so neither accessor may be used there; isActiveAndEnabled
// tests for that and returns false.
Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_) return;
  if (enabled) {
    owner_->BringUp(*this);
  } else if (live_) {
    // Cleared before the callback, so code run from OnDisable already sees the component as no
    // longer live.
    live_ = false;
    owner_->engine().Guard(*this, "OnDisable", [&] { OnDisable(); });
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!owner_ || !owner_->activeInHierarchy())
    throw Error("routine started on inactive object '" + (owner_ ? owner_->Path() : std::string("?")) + "'");
  auto slot = std::make_unique<Slot>(Slot{nextRoutine_++, std::move(routine)});
  RoutineId id = slot->id;
  Slot& s = *slot;
  routines_.push_back(std::move(slot));
  // Stays true if Begin throws, so a failed routine counts as finished and is not stepped again.
  bool done = true;
  owner_->engine().Guard(*this, "routine", [&] { done = s.routine.Begin(owner_->engine().time()); });
  if (done) s.stopped = true;
  return id;
}

// Only marks the slot: a routine may stop itself during its own step, and erasing it there would
// destroy running code.
void Component::StopRoutine(RoutineId id) {
  for (auto& s : routines_)
    if (s->id == id) s->stopped = true;
}

void Component::StopAllRoutines() {
  for (auto& s : routines_) s->stopped = true;
}

bool Component::IsRoutineRunning(RoutineId id) const {
  return std::any_of(routines_.begin(), routines_.end(), [&](auto& s) { return s->id == id && !s->stopped; });
}

std::size_t Component::RunningRoutineCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->stopped; }));
}

void Component::TickRoutines() {
  // Routines started during this pass begin their per-frame steps next frame.
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    Slot& s = *routines_[i];
    if (s.stopped) continue;
    bool done = true;
    owner_->engine().Guard(*this, "routine", [&] { done = s.routine.Step(); });
    if (done) s.stopped = true;
  }
  std::erase_if(routines_, [](auto& s) { return s->stopped; });
}

void Component::DropRoutines() { routines_.clear(); }

void Component::ExposeMethod(std::string name, std::function<void()> method) {
  methods_.emplace_back(std::move(name), std::move(method));
}

// Runs the first method exposed under the name, so a later duplicate is not reached. There is no
// Guard here: an exception goes to the caller.
bool Component::CallMethod(std::string_view name) {
  for (auto& [n, fn] : methods_)
    if (n == name) {
      fn();
      return true;
    }
  return false;
}

}  // namespace engine
