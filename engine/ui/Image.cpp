/*
 * Resizes the image's rectangle to its sprite; without a sprite or RectTransform nothing changes.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* r = GetComponent<RectTransform>()) r->sizeDelta = sprite->size();
}

}  // namespace engine
