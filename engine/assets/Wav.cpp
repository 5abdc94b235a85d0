#include "engine/assets/Wav.h"

#include <cstdint>

#include "engine/core/Error.h"

namespace engine {
namespace {

std::uint32_t U32(std::string_view b, std::size_t at) {
  auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
  auto u = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
  return static_cast<std::uint16_t>(u(0) | u(1) << 8);
}

}  // namespace

float WavLength(std::string_view b, const std::string& file) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") throw Error(file + ": not a WAV file");
  std::uint32_t byteRate = 0;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    std::size_t size = U32(b, at + 4);
    std::size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > b.size()) throw Error(file + ": WAV format chunk is too short");
      byteRate = U32(b, body + 8);
      if (byteRate == 0 || U16(b, body + 2) == 0) throw Error(file + ": WAV format has no sample rate");
    } else if (id == "data") {
      if (byteRate == 0) throw Error(file + ": WAV data comes before its format");
      // Streamed files may declare more data than they hold; count what is there.
      std::size_t held = b.size() - body;
      return static_cast<float>(static_cast<double>(size < held ? size : held) / byteRate);
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  throw Error(file + ": WAV file has no sound data");
}

}  // namespace engine
