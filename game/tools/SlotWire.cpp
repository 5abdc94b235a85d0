/*
 * Mends a wire when the matching end is dropped on its slot. OnDrop turns away other colours and
 * the slot's own end, then swaps the broken pictures for the whole one, hides both ends, reports
 * the colour to the wire screen and starts the sparks.
 */
#include "game/tools/SlotWire.h"

#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/DisplayScanPopup.h"
#include "game/tools/DragHandeler.h"

namespace ZelkProject {

using Wire = Enumerators::Wire;

void SlotWire::Awake() {
  // A popup of another type gives null here, and OnDrop then mends the pictures without reporting
  // a colour.
  _displayScanPopup = dynamic_cast<DisplayScanPopup*>(&AppManager::UiManager().Get(Enumerators::Popup::DISPLAY_SCAN_POPUP));
}

void SlotWire::OnDestroy() { AppManager::StopTimersOf(this); }

void SlotWire::OnDrop(engine::PointerEventData&) {
  engine::GameObject* dragged = DragHandeler::BeingDragged.Get();
  DragHandeler* end = dragged ? dragged->GetComponent<DragHandeler>() : nullptr;
  if (!end || end->WireColor != SlotWireColor) return;
  engine::GameObject* own = transform().childCount() > 0 ? &transform().GetChild(0).gameObject() : nullptr;
  // The slot's own end can match its colour too, so dropping it back where it came from must not
  // count as a mend.
  if (dragged == own) return;

  for (std::size_t i = 0; i < DefectWireImage.size() && i < 2; ++i)
    if (DefectWireImage[i]) DefectWireImage[i]->SetEnabled(false);
  if (WireImage) {
    WireImage->transform().SetAsFirstSibling();
    WireImage->SetEnabled(true);
  }
  if (own) own->SetActive(false);
  end->EndDrag();
  dragged->SetActive(false);

  if (_displayScanPopup) {
    DisplayScanPopup& screen = *_displayScanPopup;
    switch (SlotWireColor) {
      case Wire::RED:
        screen.SetRedWire(true);
        break;
      case Wire::GREEN:
        screen.SetGreenWire(true);
        break;
      case Wire::BLUE:
        screen.SetBlueWire(true);
        break;
      case Wire::NONE:
        break;
    }
    // The third wire is announced by the spot's repair sound instead.
    if (++screen.Countt <= 2) AppManager::SoundManager().PlaySound(Enumerators::SoundCode::COMPLICT_WIRE, false, 0.5f);
  }
  if (Finish) {
    Finish->Play();
    // The timer calls back into this slot after 1.5 seconds, which is why OnDestroy stops its
    // timers.
    AppManager::TimerManager().AddTimer({this, &SlotWire::StopParticle}, {}, 1.5f, false);
  }
}

void SlotWire::StopParticle(const Utilites::TimerParameters&) {
  if (Finish) Finish->Stop();
}

}  // namespace ZelkProject
