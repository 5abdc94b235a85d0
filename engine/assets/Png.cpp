#include "engine/assets/Png.h"

#include <png.h>

#include <cstring>

#include "engine/core/Error.h"

namespace engine {

namespace {

// What is wrong with a header's size for a file of `bytes` bytes, or nothing.
std::string SizeProblem(std::uint64_t width, std::uint64_t height, std::uint64_t bytes) {
  if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide)
    return "PNG size " + std::to_string(width) + "x" + std::to_string(height) + " out of range (at most " +
           std::to_string(kMaxPngSide) + " a side)";
  const std::uint64_t leanestRows = ((width + 7) / 8 + 1) * height;
  if (bytes < leanestRows / 1032) return "PNG data too short for its size";
  return {};
}

}  // namespace

PngSize ReadPngSize(std::string_view head, std::uint64_t fileSize, const std::string& file) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (head.size() < kPngHeaderBytes || head.substr(0, 8) != kSignature || head.substr(12, 4) != "IHDR")
    throw Error(file + ": not a readable PNG");
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
    return v;
  };
  std::uint32_t width = u32(16), height = u32(20);
  if (std::string why = SizeProblem(width, height, fileSize); !why.empty()) throw Error(file + ": " + why);
  return {static_cast<int>(width), static_cast<int>(height)};
}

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
  if (std::string why = SizeProblem(image.width, image.height, bytes.size()); !why.empty()) throw fail(why);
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
