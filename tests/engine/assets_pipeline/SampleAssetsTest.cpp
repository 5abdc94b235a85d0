// The engine's sample scene art and sounds, as the build's asset pipeline
// leaves them in the asset tree: pictures at the size they are drawn at,
// sounds soft, unclipped and free of clicks, the music a seamless loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Wav.h"

namespace {

using testsupport::ReadFile;
using testsupport::ReadWav;
using testsupport::Wav;

std::filesystem::path AssetRoot() {
  const char* root = std::getenv("ZELK_ASSET_ROOT");
  return root ? std::filesystem::path(root) : std::filesystem::path();
}

double Db(double amplitude) { return 20 * std::log10(amplitude / 32767.0); }

TEST(SampleAssets, PicturesComeOutAtTheSizeTheyAreDrawnAt) {
  struct Case {
    const char* file;
    uint32_t width, height;
  };
  const Case cases[] = {
      {"sample/background.png", 1280, 720}, {"sample/car.png", 320, 200},   {"sample/star.png", 96, 96},
      {"sample/button.png", 200, 120},      {"sample/panel.png", 400, 260}, {"sample/spark.png", 32, 32},
  };
  ASSERT_FALSE(AssetRoot().empty()) << "ZELK_ASSET_ROOT is not set";
  // The art scale of the build multiplies every picture alike.
  const std::vector<unsigned char> bg = ReadFile(AssetRoot() / cases[0].file);
  ASSERT_GE(bg.size(), 24u) << "missing " << cases[0].file;
  const double scale = ((bg[16] << 24 | bg[17] << 16 | bg[18] << 8 | bg[19]) & 0xffffffffu) / 1280.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<unsigned char> png = ReadFile(AssetRoot() / c.file);
    ASSERT_GE(png.size(), 24u) << "missing or truncated";
    ASSERT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    ASSERT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    const uint32_t w = uint32_t(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19]);
    const uint32_t h = uint32_t(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23]);
    EXPECT_EQ(w, uint32_t(std::lround(c.width * scale)));
    EXPECT_EQ(h, uint32_t(std::lround(c.height * scale)));
  }
}

TEST(SampleAssets, SoundsAreSoftUnclippedAndClickFree) {
  struct Case {
    const char* file;
    bool loops;
    double minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"sample/click.wav", false, 0.02, 0.5},
      {"sample/tada.wav", false, 0.5, 4},
      {"sample/music.wav", true, 8, 16},
  };
  ASSERT_FALSE(AssetRoot().empty()) << "ZELK_ASSET_ROOT is not set";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Wav w = ReadWav(AssetRoot() / c.file);
    ASSERT_EQ(w.rate, 44100);
    ASSERT_EQ(w.bits, 16);
    ASSERT_TRUE(w.channels == 1 || w.channels == 2);
    const double seconds = double(w.Frames()) / w.rate;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);

    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LE(Db(peak), -2.5) << "too close to clipping";
    EXPECT_GE(Db(peak), -12.0) << "nearly silent";

    for (int ch = 0; ch < w.channels; ++ch) {
      // A harsh edge is a jump between neighbouring samples far beyond
      // what a soft sound ever makes.
      int steepest = 0;
      for (size_t i = 1; i < w.Frames(); ++i) steepest = std::max(steepest, std::abs(w.At(i, ch) - w.At(i - 1, ch)));
      EXPECT_LE(steepest, 32767 / 5) << "harsh edge in channel " << ch;
      if (c.loops) {
        // Played end to start, the join must be no rougher than the
        // roughest point of the 5 ms on either side of it (bends
        // measured as second differences: a jump shows up as a spike).
        const size_t half = 220, n = w.Frames();
        ASSERT_GT(n, 2 * half);
        std::vector<int> y;
        for (size_t i = n - half; i < n; ++i) y.push_back(w.At(i, ch));
        for (size_t i = 0; i < half; ++i) y.push_back(w.At(i, ch));
        int join = 0, around = 0;
        for (size_t i = 1; i + 1 < y.size(); ++i) {
          const int bend = std::abs(y[i + 1] - 2 * y[i] + y[i - 1]);
          int& worst = (i == half - 1 || i == half) ? join : around;
          worst = std::max(worst, bend);
        }
        EXPECT_LE(join, around) << "the loop clicks at its join, channel " << ch;
      } else {
        EXPECT_LE(std::abs(w.At(0, ch)), 32767 / 100) << "starts with a click, channel " << ch;
        EXPECT_LE(std::abs(w.At(w.Frames() - 1, ch)), 32767 / 100) << "ends with a click, channel " << ch;
      }
    }
  }
}

}  // namespace
