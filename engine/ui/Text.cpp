#include "engine/ui/Text.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace engine {

glm::vec2 Text::Measure(float wrapWidth) const { return engine().backend().MeasureText(text, fontSize, bold, wrapWidth); }

float Text::preferredHeight() const {
  auto* r = GetComponent<RectTransform>();
  return Measure(r ? r->sizeDelta.x : 0).y;
}

float Text::preferredWidth() const { return Measure(0).x; }

TextAlign Text::horizontalAlign() const {
  switch (static_cast<int>(alignment) % 3) {
    case 0:
      return TextAlign::Left;
    case 2:
      return TextAlign::Right;
    default:
      return TextAlign::Center;
  }
}

}  // namespace engine
