#pragma once
// A block of text in the object's rectangle, wrapped at its width. On a canvas its
// units are reference units; outside every canvas it is a text mesh in world units,
// drawn with the world's sprites by `sortingOrder`.
#include <string>

#include "engine/platform/DrawList.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 24;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  int sortingOrder = 0;
  // With a RectTransform: the font shrinks from fontSize, down to minFontSize at the
  // least, until the wrapped text fits the rectangle (a caption that must stay inside
  // its button whatever the language makes of it).
  bool bestFit = false;
  float minFontSize = 1;

  // The font size the text is drawn and measured at.
  float shownFontSize() const;

  // Height the text needs at the rectangle's width (local units).
  float preferredHeight() const;
  // Width of the text's longest line, unwrapped.
  float preferredWidth() const;
  // The size the backend measures at the given wrap width (0: no wrapping), in
  // local units.
  glm::vec2 Measure(float wrapWidth) const;

  TextAlign horizontalAlign() const;
  // 0 top, 1 middle, 2 bottom.
  int verticalAlign() const { return static_cast<int>(alignment) / 3; }

 protected:
  glm::vec2 NaturalSize() const override { return Measure(0); }

 private:
  // Screen pixels per local unit the text is measured at.
  float MeasureScale() const;
  glm::vec2 MeasureAt(float size, float wrapWidth) const;

  // The last best fit, kept while what it depends on stays the same.
  struct Fit {
    std::string text;
    float fontSize = -1, minFontSize = 0, scale = 0;
    bool bold = false;
    glm::vec2 box{0, 0};
    float shown = 0;
  };
  mutable Fit fit_;
};

}  // namespace engine
