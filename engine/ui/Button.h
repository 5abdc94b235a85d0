#pragma once
// A pressable graphic: onClick runs on a click while the button is interactable (its
// own flag and every canvas group above it). Its target graphic shows the state as a
// tint: darker while pressed with the pointer on it, faded while not interactable.
// A button that is not interactable still takes the press, so nothing below it does.
#include "engine/assets/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
 public:
  Event<> onClick;
  bool interactable = true;
  // Null: the first graphic on the button's object.
  Ref<Graphic> targetGraphic;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  bool isPressed() const { return down_ && inside_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  void OnEnable() override { UpdateTint(); }
  void LateUpdate() override { UpdateTint(); }
  void OnDisable() override;

 private:
  Graphic* Target() const;
  void UpdateTint();

  bool down_ = false;
  bool inside_ = false;
};

}  // namespace engine
