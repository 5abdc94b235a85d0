/*
 * Gives callers one rectangle for a graphic, centred on the object's origin when there is no
 * RectTransform to supply it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Rect Graphic::LocalRect() const { return LocalRect(GetComponent<RectTransform>()); }

Rect Graphic::LocalRect(const RectTransform* rect) const {
  if (rect) return rect->rect();
  return RectTransform::RectOf(NaturalSize(), {0.5f, 0.5f});
}

}  // namespace engine
