/*
 * Decodes a texture ahead of drawing, skipping one already released.
 */
#include "engine/platform/Backend.h"

#include "engine/assets/Texture.h"

namespace engine {

void Backend::Prepare(const Texture& texture) {
  if (!texture.released()) texture.Decode();
}

}  // namespace engine
