/*
 * Sets the raycast flag on every listed picture, passing over entries that are null.
 */
#include "game/tools/ControllTools.h"

namespace ZelkProject {

void ControllTools::OffRaycastTarget() {
  for (auto& image : ToolObjects)
    if (image) image->raycastTarget = false;
}

void ControllTools::OnRaycastTarget() {
  for (auto& image : ToolObjects)
    if (image) image->raycastTarget = true;
}

}  // namespace ZelkProject
