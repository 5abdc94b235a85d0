/*
 * Moves a wire end with the pointer and undoes everything the drag changed when it ends.
 * OnBeginDrag stores the start position and switches on sparks and sound; EndDrag reverses these
 * steps. BeingDragged is shared by all wire ends.
 */
#include "game/tools/DragHandeler.h"

#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

using SoundCode = Enumerators::SoundCode;

engine::Ref<engine::GameObject> DragHandeler::BeingDragged;

void DragHandeler::Awake() {
  // The static reference outlives a scene, so a drag cut short earlier must not leave its object
  // here.
  BeingDragged = nullptr;
  _canvas = AppManager::UiManager().Canvas().GetComponent<engine::Canvas>();
  _canvasGroup = GetComponent<engine::CanvasGroup>();
  if (Electro) Electro->gameObject().SetActive(false);
}

void DragHandeler::OnBeginDrag(engine::PointerEventData&) {
  BeingDragged = gameObject();
  _startPosition = transform().position();
  // The slot underneath must see the drop.
  if (_canvasGroup) _canvasGroup->blocksRaycasts = false;
  if (Electro) {
    Electro->gameObject().SetActive(true);
    Electro->Play();
  }
  AppManager::SoundManager().PlaySound(SoundCode::USE_WIRE, true, 0.8f);
}

void DragHandeler::OnDrag(engine::PointerEventData&) {
  if (_canvas) transform().SetPosition(_canvas->PointerToWorld());
}

void DragHandeler::OnEndDrag(engine::PointerEventData&) { EndDrag(); }

// Can run twice for one drag, from the slot and from OnEndDrag; the second run restores the same
// start position.
void DragHandeler::EndDrag() {
  BeingDragged = nullptr;
  if (_canvasGroup) _canvasGroup->blocksRaycasts = true;
  transform().SetPosition(_startPosition);
  if (Electro) {
    Electro->gameObject().SetActive(false);
    Electro->Pause();
  }
  AppManager::SoundManager().StopLoopSound(SoundCode::USE_WIRE);
}

}  // namespace ZelkProject
