#pragma once
// PNG files to textures (libpng), flipped to the texture's bottom-up rows.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/Texture.h"

namespace engine {

// The largest side a texture may have: more than any picture of the game needs.
inline constexpr unsigned kMaxPngSide = 4096;

// `file` names the source in the error raised for data that is not a readable PNG.
Texture DecodePng(std::string_view bytes, const std::string& file);

// The bytes of a file's start that hold a PNG's size.
inline constexpr std::size_t kPngHeaderBytes = 24;
struct PngSize {
  int width = 0, height = 0;
};
// The size a PNG file declares, from its first kPngHeaderBytes and its length, with
// the checks DecodePng makes before allocating; an Error naming `file` otherwise.
PngSize ReadPngSize(std::string_view head, std::uint64_t fileSize, const std::string& file);

}  // namespace engine
