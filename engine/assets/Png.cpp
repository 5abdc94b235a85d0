#include "engine/assets/Png.h"

#include <png.h>

#include <cstring>

#include "engine/core/Error.h"

namespace engine {

Texture DecodePng(std::string_view bytes, const std::string& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  auto fail = [&](const char* what) -> Error {
    std::string message = file + ": " + what + (image.message[0] ? std::string(": ") + image.message : "");
    png_image_free(&image);
    return Error(message);
  };
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throw fail("not a readable PNG");
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) throw fail("PNG size out of range");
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
