#pragma once
// Clips the object's children to its RectTransform's rectangle, in drawing and in
// what the pointer can hit. The object's own graphic is drawn unless
// showMaskGraphic is off (it still takes the pointer then).
#include "engine/core/Component.h"

namespace engine {

class Mask final : public Component {
 public:
  bool showMaskGraphic = true;
};

}  // namespace engine
