// Resizing a picture once for the renderer: plain colours stay exact, clear pixels lend
// no colour to their opaque neighbours, shrinking averages what a pixel covers, and a
// band at a time gives the same picture as all at once.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "engine/platform/sdl/PictureResize.h"

namespace {

using namespace engine;

struct Argb {
  int a, r, g, b;
};
Argb At(const std::vector<std::uint32_t>& px, int w, int x, int y) {
  std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
          static_cast<int>(p & 255)};
}

std::vector<std::uint32_t> Resize(const std::vector<Color32>& in, int w, int h, int outW, int outH) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(outW) * outH, 0xdeadbeef);
  PictureResize(w, h, outW, outH).RunAll(in, out.data(), outW);
  return out;
}

TEST(PictureResizeTest, APlainColourStaysExactGrowingAndShrinking) {
  std::vector<Color32> in(40 * 30, Color32{10, 200, 30, 255});
  for (auto [outW, outH] : {std::pair{55, 41}, {27, 20}, {9, 7}, {40, 30}}) {
    auto out = Resize(in, 40, 30, outW, outH);
    for (std::uint32_t p : out) ASSERT_EQ(p, 0xff0ac81eu) << outW << "x" << outH;
  }
}

TEST(PictureResizeTest, ClearPixelsLendNoColourAndRowsComeOutTopFirst) {
  // Bottom half (engine rows 0..3) opaque red, top half clear green.
  std::vector<Color32> in(8 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) in[static_cast<std::size_t>(y) * 8 + x] = y < 4 ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 0};
  auto out = Resize(in, 8, 8, 6, 6);
  for (int x = 0; x < 6; ++x) {
    Argb top = At(out, 6, x, 0), bottom = At(out, 6, x, 5), middle = At(out, 6, x, 3);
    EXPECT_EQ(top.a, 0) << "the clear half is on top";
    EXPECT_EQ(bottom.a, 255);
    EXPECT_EQ(bottom.r, 255);
    EXPECT_GT(middle.a, 0) << "the edge is partly covered";
    EXPECT_LT(middle.a, 255);
    EXPECT_EQ(middle.r, 255) << "and red, not darkened by the clear pixels' colour";
    EXPECT_EQ(middle.g, 0);
  }
}

TEST(PictureResizeTest, ShrinkingAveragesWhatAPixelCovers) {
  // A one-pixel checker of black and white: to half its size, every pixel is grey
  // (a filter that only picked pixels would keep black and white).
  std::vector<Color32> in(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      in[static_cast<std::size_t>(y) * 16 + x] = (x + y) % 2 ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 255};
  auto out = Resize(in, 16, 16, 8, 8);
  for (int y = 1; y < 7; ++y)
    for (int x = 1; x < 7; ++x) {
      Argb p = At(out, 8, x, y);
      EXPECT_NEAR(p.r, 128, 20) << x << "," << y;
      EXPECT_EQ(p.a, 255);
    }
}

TEST(PictureResizeTest, BandsGiveTheSamePictureAsAllAtOnce) {
  std::vector<Color32> in(37 * 23);
  for (std::size_t i = 0; i < in.size(); ++i)
    in[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 3),
             static_cast<std::uint8_t>(i % 5 == 0 ? 0 : 255)};
  auto whole = Resize(in, 37, 23, 29, 31);
  std::vector<std::uint32_t> banded(whole.size(), 0);
  PictureResize r(37, 23, 29, 31);
  while (!r.Done()) r.Run(in, banded.data(), 29, 4);
  EXPECT_EQ(banded, whole);

  // Each band into a buffer of its own rows only (a locked band of a texture), wider
  // than the picture.
  std::vector<std::uint32_t> pieced(whole.size(), 0);
  PictureResize p(37, 23, 29, 31);
  while (!p.Done()) {
    int from = p.rowsDone(), to = std::min(31, from + 4), top = 31 - to;
    std::vector<std::uint32_t> band(static_cast<std::size_t>(to - from) * 40, 0xdeadbeef);
    p.Run(in, band.data(), 40, 4, top);
    for (int y = 0; y < to - from; ++y) std::copy_n(band.begin() + y * 40, 29, pieced.begin() + (top + y) * 29);
  }
  EXPECT_EQ(pieced, whole);
}

}  // namespace
