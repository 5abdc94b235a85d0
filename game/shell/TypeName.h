#pragma once
// Readable full type names for the service locator's messages.
#include "engine/core/TypeName.h"

namespace ZelkProject {

using engine::TypeName;

}  // namespace ZelkProject
