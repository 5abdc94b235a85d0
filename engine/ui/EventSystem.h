#pragma once
// Delivers the primary pointer to the UI as per-object events. Every pointer event
// from the loop is looked up under the pointer: the topmost enabled graphic that is a
// ray target, canvases from the front (sort order, overlay above camera), later
// siblings above earlier ones, masks clipping their children and canvas groups that
// do not block raycasts letting the pointer through.
//
// The rules are the usual ones:
// - enter/exit follow the object under the pointer, whether it is pressed or not;
//   entering an object also enters its parents up to the one shared with the
//   object left (each object of that chain that has a handler gets the event);
// - the press goes to the nearest object with a down handler (or, failing that, a
//   click handler) from the hit graphic up; up goes to that same object; click
//   follows when the release is over an object whose click handler is that one;
// - the nearest drag handler from the hit graphic up takes the gesture: begin drag
//   once the pointer has moved pixelDragThreshold pixels from the press, then drag on
//   every move, end drag at the release. When a drag starts on another object than
//   the one that took the press, that one gets its up at once and no click;
// - drop goes to the nearest drop handler under the pointer at the release, when a
//   drag was under way and no click was sent.
// Handlers run under the engine's error guard: one that throws is logged and the
// gesture goes on.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventSystem final : public EngineModule {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  float pixelDragThreshold = 10;

  // Every ray-target graphic under a screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(glm::vec2 screen);
  // The topmost one; invalid when nothing is hit.
  RaycastResult Raycast(glm::vec2 screen);
  bool IsPointerOverGameObject() const { return static_cast<bool>(data_.pointerEnter); }
  const PointerEventData& pointer() const { return data_; }

  // What the loop feeds (through Engine::pointerEvent).
  void Process(const InputEvent& e);
  // Presses the button the back key means now (see BackKey); false when there is none.
  bool PressBackKey();

 private:
  void Move(glm::vec2 position);
  void Press();
  void Release();
  void Drag();
  void ExitEnter(GameObject* target);
  void OnKey(InputEvent& e);

  Engine& engine_;
  PointerEventData data_;
  Ref<GameObject> lastPress_;  // for counting double clicks
  bool pressed_ = false;
  bool seen_ = false;  // a first event has given the pointer a position
};

}  // namespace engine
