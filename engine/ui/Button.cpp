/*
 * Records press and hover as two flags from the pointer events and derives the target graphic's
 * tint from them, again in each LateUpdate, so a change to interactable or to a canvas group above
 * needs no notification.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(gameObject()); }

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Button::UpdateTint() {
  Graphic* g = Target();
  if (!g) return;
  if (!IsInteractable())
    g->tint = disabledColor;
  else if (isPressed())
    g->tint = pressedColor;
  else
    g->tint = Color::White();
}

void Button::OnDisable() {
  // A disabled component gets no pointer events, so flags left set here would show it as pressed
  // when it is enabled again.
  down_ = inside_ = false;
  if (Graphic* g = Target()) g->tint = Color::White();
}

void Button::OnPointerDown(PointerEventData&) {
  down_ = true;
  inside_ = true;
  UpdateTint();
}

void Button::OnPointerUp(PointerEventData&) {
  down_ = false;
  UpdateTint();
}

void Button::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  UpdateTint();
}

void Button::OnPointerExit(PointerEventData&) {
  inside_ = false;
  UpdateTint();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
