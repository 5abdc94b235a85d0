/*
 * Turns pointer events into handler calls on UI objects, and the Escape key into a press of the
 * topmost back mark. Process sends each pointer event through Move, which finds the object under
 * the pointer, updates enter and exit, and advances a drag; Press and Release then act on that
 * fresh result. They share data_, which carries the press, drag and hover state from one event to
 * the next and is handed to every handler, so the order in which its fields change is visible to
 * them. Handlers may destroy or disable objects, hence the Refs that are read again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

using namespace detail;

template <class H>
bool HasHandler(const GameObject& o) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

// The object itself or the nearest parent with a live handler of that kind.
template <class H>
GameObject* HandlerOf(GameObject* start) {
  // An object about to be destroyed is passed over, and the search goes on with its parent.
  for (GameObject* o = start; o; o = o->parentObject())
    if (!o->IsDestroyPending() && HasHandler<H>(*o)) return o;
  return nullptr;
}

// Calls every live handler of that kind on the object; true if there was one.
template <class H>
bool Execute(Engine& engine, GameObject* target, const char* what, void (H::*method)(PointerEventData&), PointerEventData& data) {
  if (!target) return false;
  // The handlers are collected before the first is called, because a call may add or remove
  // components and upset a loop over them. The Ref tells whether a component still exists when its
  // turn comes, so the raw H pointer is used only after that check.
  std::vector<std::pair<Ref<Component>, H*>> handlers;
  for (auto& c : target->components())
    if (c->isActiveAndEnabled())
      if (H* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get(), h);
  for (auto& [ref, handler] : handlers) {
    Component* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // Captured by name: clang 14 cannot capture a structured binding.
    H* h = handler;
    engine.Guard(*c, what, [&] { (h->*method)(data); });
  }
  // True also when a collected handler was skipped because an earlier one disabled or destroyed
  // it.
  return !handlers.empty();
}

template <class H>
GameObject* ExecuteHierarchy(Engine& engine, GameObject* start, const char* what, void (H::*method)(PointerEventData&),
                             PointerEventData& data) {
  // Only the nearest object with such a handler receives the event; it does not travel on to the
  // parents. That object is returned so Press can remember it.
  GameObject* target = HandlerOf<H>(start);
  Execute(engine, target, what, method, data);
  return target;
}

// Walks one canvas tree in drawing order and appends every hit (the last is on top).
struct HitWalk {
  glm::vec2 point;  // the screen point in the canvas's world space
  std::vector<GameObject*>& hits;

  void Walk(GameObject& o, const glm::mat4& parent, bool blocks) {
    glm::mat4 m = parent * LocalMatrix(o.transform());
    RectTransform* rect = nullptr;
    bool masked = false;
    bool hit = false;
    // A first pass over the components settles the rectangle, group and mask, so the hit test
    // below does not depend on the order in which they were added.
    for (auto& c : o.components()) {
      switch (KindOf(*c)) {
        case Kind::Rect:
          rect = static_cast<RectTransform*>(c.get());
          break;
        case Kind::Group: {
          auto* g = static_cast<CanvasGroup*>(c.get());
          // A group that ignores its parents starts afresh and can make its subtree hittable again
          // below a group that does not block raycasts.
          if (g->enabled()) blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
          break;
        }
        case Kind::Mask:
          masked = masked || c->enabled();
          break;
        default:
          break;
      }
    }
    for (auto& c : o.components()) {
      Kind k = KindOf(*c);
      if (k != Kind::Image && k != Kind::Text) continue;
      auto* g = static_cast<Graphic*>(c.get());
      if (!blocks || !g->enabled() || !g->raycastTarget) continue;
      Rect r = g->LocalRect(rect);
      const glm::vec4& pad = g->touchPadding;
      // The padding widens the area in local units before the matrix is applied: x and y move the
      // origin corner out, z and w the opposite one. A width of 100 with x = 10 and z = 20 is
      // tested as 130.
      if (Contains(Corners(m, r.x - pad.x, r.y - pad.y, r.width + pad.x + pad.z, r.height + pad.y + pad.w), point)) hit = true;
    }
    // An object is listed once however many of its graphics were hit, and before its children,
    // which are drawn over it.
    if (hit) hits.push_back(&o);
    // The mask cuts off the children only. The object's own graphic has already been tested, with
    // its padding. A mask without a RectTransform cuts nothing.
    if (masked && rect) {
      Rect r = rect->rect();
      if (!Contains(Corners(m, r.x, r.y, r.width, r.height), point)) return;
    }
    for (auto& child : o.children())
      if (!Skip(*child)) Walk(*child, m, blocks);
  }
};

GameObject* CommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  // Finds the innermost shared object, which may be a or b itself when one is the parent of the
  // other.
  for (GameObject* x = a; x; x = x->parentObject())
    for (GameObject* y = b; y; y = y->parentObject())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  engine_.pointerEvent.Subscribe({this, &EventSystem::Process});
  engine_.keyEvent.Subscribe({this, &EventSystem::OnKey});
}

EventSystem::~EventSystem() {
  engine_.pointerEvent.Unsubscribe({this, &EventSystem::Process});
  engine_.keyEvent.Unsubscribe({this, &EventSystem::OnKey});
}

void EventSystem::OnKey(InputEvent& e) {
  // The event is marked handled only when a mark acted; otherwise it stays open for the scenes.
  if (e.key == Key::Escape && PressBackKey()) e.handled = true;
}

namespace {

// The marked objects of one canvas tree, in drawing order (the last on top).
void CollectBackKeys(GameObject& o, std::vector<GameObject*>& out) {
  if (BackKey* mark = o.GetComponent<BackKey>(); mark && mark->enabled()) out.push_back(&o);
  for (auto& child : o.children())
    if (!Skip(*child)) CollectBackKeys(*child, out);
}

}  // namespace

bool EventSystem::PressBackKey() {
  std::vector<Canvas*> canvases = RootCanvases(engine_);
  std::vector<GameObject*> marked;
  // Canvases and marks are both taken from the end, so what is drawn last is asked first. A mark
  // that cannot act is skipped and the search goes on below it.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    marked.clear();
    CollectBackKeys((*it)->gameObject(), marked);
    for (auto m = marked.rbegin(); m != marked.rend(); ++m) {
      GameObject& o = **m;
      BackKey& mark = *o.GetComponent<BackKey>();
      // onBack takes precedence over a button on the same object and needs no check for being
      // covered.
      if (mark.onBack) {
        engine_.Guard(mark, "back key", [&] { mark.onBack(); });
        return true;
      }
      Button* button = o.GetComponent<Button>();
      Canvas* canvas = Canvas::Of(o);
      if (!button || !button->isActiveAndEnabled() || !button->IsInteractable() || !canvas) continue;
      // The centre is only right once the canvas fits the current screen, so the layout comes
      // before the measurement.
      canvas->ApplyLayout();
      const RectTransform* rect = o.GetComponent<RectTransform>();
      glm::vec2 at = canvas->WorldToScreen(rect ? rect->WorldCenter() : o.transform().position());
      // Only what a tap could reach: a button under an ad or a dialog stays unpressed.
      RaycastResult hit = Raycast(at);
      // The hit may be a label inside the button, so it is the click handler found from the hit
      // object upwards that must be this object.
      if (!hit.isValid() || HandlerOf<IPointerClickHandler>(hit.gameObject.Get()) != &o) continue;
      // Only onClick runs. No press or release is sent, so a pointer press under way keeps its
      // state in data_.
      engine_.Guard(*button, "back key", [&] { button->onClick.Invoke(); });
      return true;
    }
  }
  return false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screen) {
  std::vector<RaycastResult> out;
  std::vector<Canvas*> canvases = RootCanvases(engine_);
  std::vector<GameObject*> hits;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas& canvas = **it;
    canvas.ApplyLayout();
    GameObject& root = canvas.gameObject();
    glm::vec3 world = canvas.ScreenToWorld(screen);
    hits.clear();
    HitWalk walk{glm::vec2(world), hits};
    glm::mat4 parent = root.transform().parent() ? root.transform().parent()->localToWorldMatrix() : glm::mat4(1);
    GameObject* above = root.parentObject();
    // The walk starts at the canvas object and would miss groups on the objects above it, so their
    // combined setting is passed in as the starting value.
    walk.Walk(root, parent, !above || CanvasGroup::EffectiveBlocksRaycasts(*above));
    // The walk lists hits from bottom to top; reversing them puts the topmost first, which is the
    // one Raycast returns.
    for (auto h = hits.rbegin(); h != hits.rend(); ++h) out.push_back({*h, &canvas, screen, world});
  }
  return out;
}

RaycastResult EventSystem::Raycast(glm::vec2 screen) {
  auto all = RaycastAll(screen);
  return all.empty() ? RaycastResult{} : all.front();
}

void EventSystem::Process(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::PointerMove:
      Move(e.position);
      break;
    case InputEvent::Type::PointerDown:
      // A second press without a release in between first ends the old one, at the old position,
      // so its handlers still get their OnPointerUp and OnEndDrag.
      if (pressed_) Release();
      Move(e.position);
      Press();
      break;
    case InputEvent::Type::PointerUp:
      Move(e.position);
      if (pressed_) Release();
      break;
    case InputEvent::Type::Quit:
    case InputEvent::Type::KeyDown:
      break;
  }
}

void EventSystem::Move(glm::vec2 position) {
  // The first event has no earlier position to compare with. Without seen_, a first event at (500,
  // 300) would report a jump of that size from the initial position.
  data_.delta = seen_ ? position - data_.position : glm::vec2(0);
  data_.position = position;
  seen_ = true;
  data_.pointerCurrentRaycast = Raycast(position);
  ExitEnter(data_.pointerCurrentObject());
  Drag();
}

void EventSystem::Press() {
  GameObject* over = data_.pointerCurrentObject();
  data_.eligibleForClick = true;
  data_.delta = {0, 0};
  data_.dragging = false;
  data_.useDragThreshold = true;
  data_.pressPosition = data_.position;
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;
  pressed_ = true;

  GameObject* pressed = ExecuteHierarchy(engine_, over, "OnPointerDown", &IPointerDownHandler::OnPointerDown, data_);
  // An object that handles clicks but not presses still has to be remembered, or Release would
  // find nothing to click.
  if (!pressed) pressed = HandlerOf<IPointerClickHandler>(over);
  double now = engine_.time().realtimeSinceStartup();
  // The time is measured from the previous press, not from the first of the series: presses on one
  // object at 0, 0.2 and 0.4 s count 1, 2 and 3.
  if (pressed && lastPress_.Get() == pressed && now - data_.clickTime < 0.3)
    ++data_.clickCount;
  else
    data_.clickCount = 1;
  lastPress_ = pressed;
  data_.clickTime = now;
  data_.pointerPress = pressed;
  data_.rawPointerPress = over;
  // The press may have moved things (a tool picked up goes under the cursor), so the
  // drag handler is looked up afterwards, from the same graphic.
  data_.pointerDrag = HandlerOf<IDragHandler>(over && !over->IsDestroyPending() ? over : nullptr);
  // Sent before any movement. The threshold was switched on above, so a handler that clears
  // useDragThreshold here lets the very first movement begin the drag.
  if (GameObject* drag = data_.pointerDrag.Get())
    Execute(engine_, drag, "OnInitializePotentialDrag", &IInitializePotentialDragHandler::OnInitializePotentialDrag, data_);
}

void EventSystem::Drag() {
  GameObject* drag = data_.pointerDrag.Get();
  if (!pressed_ || !drag || !data_.IsPointerMoving()) return;
  if (!data_.dragging) {
    glm::vec2 d = data_.position - data_.pressPosition;
    // Squared lengths are compared, which saves a root. With a threshold of 10, a move of (6, 8)
    // gives 100 >= 100 and begins the drag. The distance counts from the press position, so slow
    // movement adds up.
    bool far = !data_.useDragThreshold || d.x * d.x + d.y * d.y >= pixelDragThreshold * pixelDragThreshold;
    if (!far) return;
    Execute(engine_, drag, "OnBeginDrag", &IBeginDragHandler::OnBeginDrag, data_);
    data_.dragging = true;
  }
  // When the drag belongs to another object than the press, such as a list around a button, the
  // pressed object gets its OnPointerUp now and no click later. An object that handles both keeps
  // its press and can still be clicked after a drag.
  if (data_.pointerPress.Get() != drag) {
    Execute(engine_, data_.pointerPress.Get(), "OnPointerUp", &IPointerUpHandler::OnPointerUp, data_);
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
  }
  // Read again, since OnBeginDrag or OnPointerUp may have destroyed the dragged object.
  if ((drag = data_.pointerDrag.Get())) Execute(engine_, drag, "OnDrag", &IDragHandler::OnDrag, data_);
}

void EventSystem::Release() {
  GameObject* over = data_.pointerCurrentObject();
  GameObject* pressed = data_.pointerPress.Get();
  Execute(engine_, pressed, "OnPointerUp", &IPointerUpHandler::OnPointerUp, data_);
  GameObject* clickHandler = HandlerOf<IPointerClickHandler>(over);
  // Read again after OnPointerUp, which may have destroyed the object or changed data_.
  pressed = data_.pointerPress.Get();
  // A click needs the release to be over the object that took the press, or over a child that
  // leads up to it. Click and drop exclude each other: a drop is sent only when there was no
  // click.
  if (pressed && pressed == clickHandler && data_.eligibleForClick)
    Execute(engine_, pressed, "OnPointerClick", &IPointerClickHandler::OnPointerClick, data_);
  else if (data_.pointerDrag && data_.dragging)
    ExecuteHierarchy(engine_, over, "OnDrop", &IDropHandler::OnDrop, data_);
  data_.eligibleForClick = false;
  data_.pointerPress = nullptr;
  data_.rawPointerPress = nullptr;
  // OnEndDrag comes after OnDrop, while dragging and pointerDrag are still set, so the handler can
  // read both. They are cleared only afterwards.
  if (data_.dragging) Execute(engine_, data_.pointerDrag.Get(), "OnEndDrag", &IEndDragHandler::OnEndDrag, data_);
  data_.dragging = false;
  data_.pointerDrag = nullptr;
  pressed_ = false;
}

void EventSystem::ExitEnter(GameObject* target) {
  auto& hovered = data_.hovered;
  // With nothing under the pointer, or with the last entered object gone, there is no path to
  // compare, so everything still in hovered is left. A target, if there is one, is then entered
  // from scratch below.
  if (!target || !data_.pointerEnter) {
    // Leave from the innermost object outwards, then whatever else was entered.
    auto entered = [&](GameObject* o) {
      return std::any_of(hovered.begin(), hovered.end(), [&](const Ref<GameObject>& h) { return h.Get() == o; });
    };
    std::vector<GameObject*> leaving;
    for (GameObject* o = data_.pointerEnter.Get(); o; o = o->parentObject())
      if (entered(o)) leaving.push_back(o);
    for (auto& h : hovered)
      if (GameObject* o = h.Get(); o && std::find(leaving.begin(), leaving.end(), o) == leaving.end()) leaving.push_back(o);
    hovered.clear();
    for (GameObject* o : leaving) Execute(engine_, o, "OnPointerExit", &IPointerExitHandler::OnPointerExit, data_);
    if (!target) {
      data_.pointerEnter = nullptr;
      return;
    }
  }
  GameObject* current = data_.pointerEnter.Get();
  if (current == target) return;
  // Shared parents get neither exit nor enter: going from Panel/A to Panel/B leaves A and enters
  // B, while Panel stays hovered. With no current object, common is null and the whole chain up to
  // the root is entered.
  GameObject* common = CommonRoot(current, target);
  for (GameObject* o = current; o && o != common; o = o->parentObject()) {
    std::erase_if(hovered, [&](const Ref<GameObject>& h) { return h.Get() == o || !h; });
    Execute(engine_, o, "OnPointerExit", &IPointerExitHandler::OnPointerExit, data_);
  }
  // Changed between the two loops, so exit handlers still see the old object in pointerEnter and
  // enter handlers the new one.
  data_.pointerEnter = target;
  for (GameObject* o = target; o && o != common; o = o->parentObject()) {
    hovered.emplace_back(o);
    Execute(engine_, o, "OnPointerEnter", &IPointerEnterHandler::OnPointerEnter, data_);
  }
}

}  // namespace engine
