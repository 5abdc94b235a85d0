#pragma once
// The component types of the game's pages that templates can name.
#include "engine/assets/ComponentRegistry.h"

namespace ZelkProject {

void RegisterPageComponents(engine::ComponentRegistry& registry);

}  // namespace ZelkProject
