#pragma once
// Where a wire end sits on the wire screen, and where the other end of the same
// colour is dropped to mend the wire: the broken halves go, the whole wire shows,
// both ends leave the screen and sparks fly.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "game/shell/Enumerators.h"
#include "game/shell/TimerManager.h"

namespace ZelkProject {

class DisplayScanPopup;

class SlotWire final : public engine::Component, public engine::IDropHandler {
 public:
  // Set in the template. The slot's own end is its first child.
  Enumerators::Wire SlotWireColor = Enumerators::Wire::NONE;
  // The broken halves this slot mends (the first two count).
  std::vector<engine::Ref<engine::Image>> DefectWireImage;
  // The whole wire.
  engine::Ref<engine::Image> WireImage;
  engine::Ref<engine::ParticleSystem> Finish;

  void Awake() override;
  void OnDestroy() override;
  void OnDrop(engine::PointerEventData& eventData) override;
  void StopParticle(const Utilites::TimerParameters& parameters);

 private:
  DisplayScanPopup* _displayScanPopup = nullptr;
};

}  // namespace ZelkProject
