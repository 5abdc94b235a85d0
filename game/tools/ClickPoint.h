#pragma once
// A first-stage tool on the game page's tool bar (hammer, rag, grease gun, fuel can).
// Picked up, carried and sent home as every held tool is; this adds the selected
// tool, the tool's working animation and the fuel can's nozzle, which is all the
// can shows while it is held. The game page enables and disables it: a finished
// tool cannot be picked until the level is torn down.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/shell/Enumerators.h"
#include "game/tools/HeldTool.h"

namespace ZelkProject {

class ClickPoint final : public HeldTool {
 public:
  ClickPoint();

  // Set in the template.
  Enumerators::Tools Tool = Enumerators::Tools::NONE;

  void Awake() override;

  void Release() override;
  // The release of a grease gun whose work on a spot is over.
  void OnEndDragGPL();
  void IsPlayAnimation(bool isActiv);
  void UseTool();

  std::string ToolName() const override { return std::string(Enumerators::Name(Tool)); }
  // The fuel can's nozzle picture (its child "Image"); null for the other tools.
  engine::Image* PumpIcon() const { return _pumpIcon.Get(); }

 private:
  void OnPress() override;
  void Hold() override;
  std::vector<engine::Ref<engine::Image>>* TouchZones(GameCar& car) override;

  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Image> _pumpIcon;
};

}  // namespace ZelkProject
