#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

glm::vec2 Text::Measure(float wrapWidth) const { return MeasureAt(shownFontSize(), wrapWidth); }

glm::vec2 Text::MeasureAt(float size, float wrapWidth) const {
  float s = MeasureScale();
  return engine().backend().MeasureText(text, size * s, bold, wrapWidth * s) / s;
}

float Text::shownFontSize() const {
  const RectTransform* rect = bestFit ? GetComponent<RectTransform>() : nullptr;
  if (!rect || text.empty()) return fontSize;
  glm::vec2 box = rect->size();
  float scale = MeasureScale();
  if (fit_.text == text && fit_.fontSize == fontSize && fit_.minFontSize == minFontSize && fit_.scale == scale &&
      fit_.bold == bold && fit_.box == box)
    return fit_.shown;
  // Each step a little smaller, so the caption ends up as large as still fits. A
  // word wider than the box on its own makes the wrapped width exceed it, so the
  // width is checked as well as the height.
  float size = fontSize;
  const float least = std::min(minFontSize, fontSize);
  while (size > least) {
    glm::vec2 need = MeasureAt(size, box.x);
    if (need.x <= box.x * 1.001f && need.y <= box.y * 1.001f) break;
    size = std::max(least, size * 0.94f);
  }
  fit_ = {text, fontSize, minFontSize, scale, bold, box, size};
  return size;
}

float Text::MeasureScale() const {
  // A text mesh is drawn at its font size times the main camera's pixels per unit and
  // its object's scale. Measured at that pixel size, its wrapping and height match
  // the picture in any scene units (the settings scene's camera shows two units of
  // height, where a font size is a fraction of one). Canvas text keeps its units.
  if (Canvas::Of(gameObject())) return 1;
  Camera* camera = Camera::main(engine());
  if (!camera) return 1;
  float s = camera->pixelsPerUnit() * std::abs(transform().lossyScale().x);
  return s > 0 ? s : 1;
}

float Text::preferredHeight() const {
  auto* r = GetComponent<RectTransform>();
  return Measure(r ? r->size().x : 0).y;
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
