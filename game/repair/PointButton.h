#pragma once
// A touch component: a press on its object calls back at once (no release needed),
// with the object's design tool when isActiv is set (the third-stage tool buttons),
// without an argument otherwise (the car items, the finish popup's touch area). A
// disabled PointButton takes no touches.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class PointButton final : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  using OnbuttonClicks = engine::Event<Enumerators::ToolsThird>;
  using OnbuttonClick = engine::Event<>;

  Enumerators::ToolsThird ToolsThird = Enumerators::ToolsThird::NONE;
  bool isActiv = false;
  OnbuttonClicks OnClick;
  OnbuttonClick OnCkick;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
};

}  // namespace ZelkProject
