// The tool sounds as the asset pipeline leaves them, against the music they play
// over: at the volumes the game plays them, each one's loudest 50 ms stands at
// least 8 dB above the loudest 50 ms of the music (at 0.3), and none clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Wav.h"

namespace {

struct Level {
  double peak;     // dBFS
  double loudest;  // dBFS, RMS over the loudest 50 ms
};

Level Measure(const testsupport::Wav& w) {
  const std::size_t window = static_cast<std::size_t>(w.rate) / 20;
  double peak = 0, sum = 0, best = 0;
  std::vector<double> power(w.Frames());
  for (std::size_t i = 0; i < w.Frames(); ++i) {
    double p = 0;
    for (int c = 0; c < w.channels; ++c) {
      const double s = w.At(i, c) / 32768.0;
      peak = std::max(peak, std::abs(s));
      p += s * s / w.channels;
    }
    power[i] = p;
    sum += p;
    if (i >= window) sum -= power[i - window];
    best = std::max(best, sum);
  }
  const double frames = static_cast<double>(std::min(window, w.Frames()));
  return {20 * std::log10(peak), 10 * std::log10(best / frames)};
}

TEST(SoundLevels, EveryToolSoundStandsClearlyAboveTheMusicWithoutClipping) {
  const char* root = std::getenv("ZELK_ASSET_ROOT");
  ASSERT_NE(root, nullptr) << "ZELK_ASSET_ROOT is not set";
  const std::filesystem::path sounds = std::filesystem::path(root) / "Sounds";
  const testsupport::Wav musicWav = testsupport::ReadWav(sounds / "00_BACKGROUND_1.wav");
  ASSERT_GT(musicWav.Frames(), 0u);
  const double music = Measure(musicWav).loudest + 20 * std::log10(0.3);

  // The tool sounds and the volumes the game plays them at.
  struct Case {
    const char* file;
    double volume;
  };
  const Case cases[] = {
      {"08_FIXED_CRASH_1", 0.8}, {"09_GET_TOOL", 0.8},           {"10_USE_MOLOTOK", 0.8},        {"11_USE_GPL", 0.8},
      {"12_USE_RAG", 0.8},       {"13_USE_WRENCH", 0.8},         {"14_USE_SPRAY_WITH_OIL", 0.8}, {"15_USE_METAL_BRUSH", 0.8},
      {"16_USE_PAINTING", 0.8},  {"17_USE_PAINT_STICKERS", 1.0}, {"18_USE_SUBSTITUTION", 0.8},   {"19_USE_TOOL_PUMP", 0.8},
      {"20_USE_TOOL_GAS", 0.8},  {"21_USE_WIRE", 0.8},           {"22_COMPLICT_WIRE", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const testsupport::Wav w = testsupport::ReadWav(sounds / (std::string(c.file) + ".wav"));
    ASSERT_GT(w.Frames(), 0u) << "missing or unreadable";
    const Level level = Measure(w);
    EXPECT_LE(level.peak, -0.9) << "too close to clipping";
    EXPECT_GE(level.loudest + 20 * std::log10(c.volume) - music, 8.0) << "drowned by the music";
  }
}

}  // namespace
