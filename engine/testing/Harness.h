#pragma once
// Drives an engine on the null backend for tests: load a scene, step frames at a
// fixed time step, press, move and release the primary pointer, find objects by
// path and check that no component raised an error.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/platform/null/NullBackend.h"

namespace engine {

class Harness {
 public:
  Harness();
  ~Harness();

  Engine& engine() { return *engine_; }
  NullBackend& backend() { return backend_; }
  float step = 1.0f / 60.0f;

  // Loads a registered scene and runs the frame that commits it.
  void LoadScene(int buildIndex);
  void Frame();
  void Frames(int count);
  // Frames of `step` until at least `seconds` of real time have passed.
  void Seconds(float seconds);

  // The primary pointer at a screen point (pixels, origin bottom-left).
  void Press(glm::vec2 screen);
  void Move(glm::vec2 screen);
  void Release(glm::vec2 screen);
  // Press, one frame, release, one frame.
  void Tap(glm::vec2 screen);
  // Press at `from`, move to `to` over `frames` frames, release there.
  void Drag(glm::vec2 from, glm::vec2 to, int frames = 10);

  // An active object by path, or the engine's error.
  GameObject& Get(std::string_view path);
  GameObject* Find(std::string_view path) { return engine_->Find(path); }

  // Errors raised by components since the harness began.
  int errors() const { return engine_->errorCount(); }

 private:
  NullBackend backend_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine
