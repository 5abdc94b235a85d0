#include "engine/assets/Png.h"

#include <png.h>

#include <cstring>

#include "engine/core/Error.h"

namespace engine {

Texture DecodePng(std::string_view bytes, const std::string& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  auto fail = [&](const std::string& what) -> Error {
    std::string message = file + ": " + what + (image.message[0] ? std::string(": ") + image.message : "");
    png_image_free(&image);
    return Error(message);
  };
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throw fail("not a readable PNG");
  image.format = PNG_FORMAT_RGBA;
  // The header alone decides how much is allocated, so it is checked before anything
  // is: a side beyond what the game can show, or a size the file is far too small to
  // hold (deflate packs at most 1032 bytes into one; the leanest rows are one bit per
  // pixel plus a filter byte), is refused.
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide)
    throw fail("PNG size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " out of range (at most " +
               std::to_string(kMaxPngSide) + " a side)");
  const std::size_t leanestRows = ((std::size_t{image.width} + 7) / 8 + 1) * image.height;
  if (bytes.size() < leanestRows / 1032) throw fail("PNG data too short for its size");
  std::vector<Color32> pixels(static_cast<std::size_t>(image.width) * image.height);
  // A negative stride makes libpng store the last image row first: the texture's
  // bottom-up order.
  auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) throw fail("damaged PNG");
  Texture texture(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels));
  png_image_free(&image);
  return texture;
}

}  // namespace engine
