#pragma once
// On the game page's root: switches the pointer off and on for every tool-bar
// picture at once, so that no other tool can be picked while one is held, and while a
// new tool bar slides in.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace ZelkProject {

class ControllTools final : public engine::Component {
 public:
  // The tool-bar pictures, set in the template.
  std::vector<engine::Ref<engine::Image>> ToolObjects;

  void OffRaycastTarget();
  void OnRaycastTarget();
};

}  // namespace ZelkProject
