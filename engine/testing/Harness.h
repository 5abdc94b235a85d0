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
  // A key goes down (with Alt held, when asked), then one frame.
  void PressKey(Key key, bool alt = false);

  // The same at world points of the scene, seen through the main camera (the
  // engine's error when there is none).
  glm::vec2 WorldToScreen(glm::vec3 world);
  void PressWorld(glm::vec3 world) { Press(WorldToScreen(world)); }
  void MoveWorld(glm::vec3 world) { Move(WorldToScreen(world)); }
  void ReleaseWorld(glm::vec3 world) { Release(WorldToScreen(world)); }
  void TapWorld(glm::vec3 world) { Tap(WorldToScreen(world)); }
  void DragWorld(glm::vec3 from, glm::vec3 to, int frames = 10) { Drag(WorldToScreen(from), WorldToScreen(to), frames); }

  // The same at the centre of an active object found by path: the centre of its
  // rectangle on its canvas, else its position (its collider's centre) through the
  // main camera.
  glm::vec2 ScreenPointOf(std::string_view path);
  void PressOn(std::string_view path) { Press(ScreenPointOf(path)); }
  void MoveOnto(std::string_view path) { Move(ScreenPointOf(path)); }
  void ReleaseOn(std::string_view path) { Release(ScreenPointOf(path)); }
  void TapOn(std::string_view path) { Tap(ScreenPointOf(path)); }
  void DragOnto(std::string_view from, std::string_view to, int frames = 10) {
    glm::vec2 a = ScreenPointOf(from);
    Drag(a, ScreenPointOf(to), frames);
  }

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
