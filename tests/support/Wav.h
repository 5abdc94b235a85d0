#pragma once
// Reading the 16-bit PCM WAVs the asset pipeline makes, for tests that check how the
// sounds come out (levels, clicks, loops). Walks the RIFF chunks as any player does,
// rather than assuming a 44-byte header; an unreadable file gives an empty Wav.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
  int16_t At(size_t frame, int channel) const { return samples[frame * size_t(channels) + size_t(channel)]; }
};

inline uint32_t Le(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + size_t(i));
  return v;
}

inline Wav ReadWav(const std::filesystem::path& path) {
  const std::vector<unsigned char> b = ReadFile(path);
  Wav w;
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return w;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
    const size_t size = Le(b, at + 4, 4);
    const size_t body = at + 8;
    if (body + size > b.size()) return Wav{};
    if (id == "fmt " && Le(b, body, 2) == 1) {
      w.channels = int(Le(b, body + 2, 2));
      w.rate = int(Le(b, body + 4, 4));
      w.bits = int(Le(b, body + 14, 2));
    } else if (id == "data") {
      for (size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(int16_t(Le(b, body + i, 2)));
    }
    at = body + size + (size & 1);
  }
  return w;
}

}  // namespace testsupport
