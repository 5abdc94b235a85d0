#pragma once
// Pointer events as components receive them. A component takes an event by
// implementing the event's small interface; the event system finds it on the object
// under the pointer or the nearest parent that has a handler of that kind.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Canvas;

struct RaycastResult {
  Ref<GameObject> gameObject;  // the graphic that was hit
  Ref<Canvas> canvas;          // its root canvas
  glm::vec2 screenPosition{0, 0};
  glm::vec3 worldPosition{0, 0, 0};  // the screen point on the canvas's plane
  bool isValid() const { return static_cast<bool>(gameObject); }
};

// The primary pointer's gesture. Screen positions are pixels, origin bottom-left.
struct PointerEventData {
  glm::vec2 position{0, 0};
  glm::vec2 delta{0, 0};  // since the previous pointer event
  glm::vec2 pressPosition{0, 0};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;          // what the pointer is over (the hit graphic)
  Ref<GameObject> pointerPress;          // the handler that took the press
  Ref<GameObject> rawPointerPress;       // the graphic that was pressed
  Ref<GameObject> pointerDrag;           // the handler that gets the drag events
  std::vector<Ref<GameObject>> hovered;  // pointerEnter and the parents it entered
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;

  GameObject* pointerCurrentObject() const { return pointerCurrentRaycast.gameObject.Get(); }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
// Sent to the drag handler at the press, before any drag (a scroll view stops there).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& eventData) = 0;
};

}  // namespace engine
