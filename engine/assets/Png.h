#pragma once
// PNG files to textures (libpng), flipped to the texture's bottom-up rows.
#include <string>
#include <string_view>

#include "engine/assets/Texture.h"

namespace engine {

// The largest side a texture may have: more than any picture of the game needs.
inline constexpr unsigned kMaxPngSide = 4096;

// `file` names the source in the error raised for data that is not a readable PNG.
Texture DecodePng(std::string_view bytes, const std::string& file);

}  // namespace engine
