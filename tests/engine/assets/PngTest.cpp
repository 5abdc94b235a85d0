// PNG decoding of files the game did not make: sizes are checked against the data
// before anything is allocated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/assets/Png.h"
#include "engine/core/Error.h"
#include "tests/engine/assets/AssetFixture.h"

namespace {

using namespace engine;
using ::testing::HasSubstr;

void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A real PNG whose header claims another size (its checksum made to match), as a
// hostile or damaged file would.
std::string ClaimingSize(std::uint32_t width, std::uint32_t height) {
  std::string png = testsupport::assets::EncodePng(1, 1, {Color32{1, 2, 3, 255}});
  // Signature (8), IHDR length (4) and type (4), then width and height.
  PutU32(png, 16, width);
  PutU32(png, 20, height);
  const auto* ihdr = reinterpret_cast<const Bytef*>(png.data() + 12);
  PutU32(png, 29, static_cast<std::uint32_t>(crc32(0, ihdr, 17)));
  return png;
}

TEST(PngTest, ATinyFileClaimingAHugeImageIsRefusedBeforeAllocating) {
  struct Case {
    std::uint32_t width, height;
    const char* message;
  } cases[] = {
      {16384, 16384, "PNG size 16384x16384 out of range"},  // 69 bytes asking for 1 GiB
      {4097, 1, "PNG size 4097x1 out of range (at most 4096 a side)"},
      {1, 4097, "PNG size 1x4097 out of range"},
      {4096, 4096, "PNG data too short for its size"},  // within the cap, but no data for 64 MiB
  };
  for (const Case& c : cases) {
    const std::string png = ClaimingSize(c.width, c.height);
    EXPECT_LT(png.size(), 100u);
    EXPECT_THAT([&] { DecodePng(png, "art/evil.png"); },
                ::testing::ThrowsMessage<Error>(HasSubstr("art/evil.png: " + std::string(c.message))))
        << c.width << "x" << c.height;
  }
}

TEST(PngTest, PicturesUpToTheCapDecode) {
  const std::vector<Color32> row(4096, Color32{9, 8, 7, 255});
  const Texture wide = DecodePng(testsupport::assets::EncodePng(4096, 1, row), "art/wide.png");
  EXPECT_EQ(wide.width(), 4096);
  EXPECT_EQ(wide.GetPixel32(4095, 0), (Color32{9, 8, 7, 255}));
  // A small file of a large flat picture is honest: deflate packs it that well.
  const std::vector<Color32> flat(1024 * 1024, Color32{0, 0, 0, 0});
  const std::string packed = testsupport::assets::EncodePng(1024, 1024, flat);
  EXPECT_LT(packed.size(), 8192u);
  EXPECT_EQ(DecodePng(packed, "art/flat.png").height(), 1024);
}

}  // namespace
