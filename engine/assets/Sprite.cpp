/*
 * Builds a sprite over a shared texture, refusing a null texture or a pixels-per-unit of zero or
 * less, since size() divides by it.
 */
#include "engine/assets/Sprite.h"

#include "engine/core/Error.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, std::optional<Rect> rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) throw Error("a sprite needs a texture");
  if (pixelsPerUnit <= 0) throw Error("a sprite needs a positive pixels-per-unit");
  auto s = std::make_shared<Sprite>();
  s->name = texture->name;
  s->rect = rect.value_or(Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
  // Moved only now, because the name and the default rectangle above are read through this
  // pointer.
  s->texture = std::move(texture);
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

}  // namespace engine
