#pragma once
// On a tool or spot whose animation marks the moments a tool is used: the
// animation's "UseTool" event plays that tool's sound.
#include "engine/core/Component.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

class EventUseTool final : public engine::Component {
 public:
  EventUseTool();

  // Set in the template.
  Enumerators::Tools Tools = Enumerators::Tools::NONE;
  Enumerators::ToolsSecond ToolsSecond = Enumerators::ToolsSecond::NONE;

  void UseTool();
};

}  // namespace ZelkProject
