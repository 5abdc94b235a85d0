/*
 * Turns a named animation event into a sound chosen by the two tool fields; a value without a
 * branch here plays nothing.
 */
#include "game/tools/EventUseTool.h"

#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"

namespace ZelkProject {

using SoundCode = Enumerators::SoundCode;

EventUseTool::EventUseTool() {
  // The name is the link to the animation's event, so the two must stay identical.
  ExposeMethod("UseTool", [this] { UseTool(); });
}

void EventUseTool::UseTool() {
  ISoundManager& sounds = AppManager::SoundManager();
  // The two kinds are independent: one object may carry both.
  if (Tools == Enumerators::Tools::GPL) sounds.PlaySound(SoundCode::USE_GPL, false, 0.8f);
  if (ToolsSecond == Enumerators::ToolsSecond::SPRAY_WITH_OIL)
    sounds.PlaySound(SoundCode::USE_SPRAY_WITH_OIL, false, 0.8f);
  else if (ToolsSecond == Enumerators::ToolsSecond::METAL_BRUSH)
    sounds.PlaySound(SoundCode::USE_METAL_BRUSH, false, 0.8f);
}

}  // namespace ZelkProject
