/*
 * Behaviour of a small demo scene: items that can be dragged onto a target, and a controller that
 * counts button presses, emits sparks and keeps an object turning. A drag's outcome travels
 * through the item's `parked` flag, which is cleared when the drag begins, set by the target's
 * OnDrop and read when the drag ends.
 */
#include "engine/sample/SampleScene.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

// Parking doesn't change home_, so a parked item later dropped elsewhere returns to its first
// position.
void SampleDraggable::Awake() { home_ = transform().position(); }

void SampleDraggable::OnBeginDrag(PointerEventData& e) {
  parked = false;
  // The offset from pointer to item is kept so the item doesn't jump: grabbed at 90 while standing
  // at 100, it stays 10 ahead.
  grab_ = transform().position() - Canvas::Of(gameObject())->ScreenToWorld(e.position);
  transform().SetAsLastSibling();
  // While held the car lets the pointer through, so the drop reaches what lies below.
  if (auto* image = GetComponent<Image>()) image->raycastTarget = false;
}

void SampleDraggable::OnDrag(PointerEventData& e) {
  transform().SetPosition(Canvas::Of(gameObject())->ScreenToWorld(e.position) + grab_);
}

void SampleDraggable::OnEndDrag(PointerEventData&) {
  // The drop (delivered before the drag ends) parks it; otherwise it goes home.
  if (!parked) transform().SetPosition(home_);
  // Restored whether parked or not, or the item could not be picked up again.
  if (auto* image = GetComponent<Image>()) image->raycastTarget = true;
}

void SampleDropTarget::OnDrop(PointerEventData& e) {
  GameObject* dragged = e.pointerDrag.Get();
  auto* item = dragged ? dragged->GetComponent<SampleDraggable>() : nullptr;
  // A drop of anything without a SampleDraggable is ignored.
  if (!item) return;
  item->parked = true;
  item->transform().SetPosition(transform().position());
  if (label) label->text = "Parked!";
}

void SampleController::Awake() {
  ExposeMethod("OnBounce", [this] {
    ++bounces;
    if (sparks) sparks->Emit(12);
  });
}

void SampleController::Start() {
  if (button)
    if (auto* b = button->GetComponent<Button>()) b->onClick += Delegate<void()>(this, &SampleController::OnPress);
  StartRoutine(IESpin());
}

void SampleController::OnPress() {
  ++presses;
  if (counter) counter->text = "Presses: " + std::to_string(presses);
  if (click) click->Play();
}

Routine SampleController::IESpin() {
  while (true) {
    // With a deltaTime of 1/60 this turns by -3 degrees. The co_await gives control back each
    // pass; without it the loop would never return.
    if (spinner) spinner->transform().Rotate(-180.0f * engine().time().deltaTime());
    co_await NextFrame();
  }
}

void RegisterSampleComponents(ComponentRegistry& registry) {
  registry.Register<SampleDraggable>("SampleDraggable");
  registry.Register<SampleDropTarget>("SampleDropTarget", [](SampleDropTarget& c, FieldReader& f) { f.Read("label", c.label); });
  registry.Register<SampleController>("SampleController", [](SampleController& c, FieldReader& f) {
    f.Read("counter", c.counter);
    f.Read("button", c.button);
    f.Read("spinner", c.spinner);
    f.Read("sparks", c.sparks);
    f.Read("click", c.click);
  });
}

void BuildSampleScene(Scene& scene) {
  Engine& engine = scene.root().engine();
  // The component types must be registered before the scene that names them is instantiated.
  RegisterSampleComponents(engine.Module<ComponentRegistry>());
  Instantiate(engine, "sample/SampleScene");
}

}  // namespace engine
