#include "engine/assets/Wav.h"

#include <cstdint>
#include <fstream>

#include "engine/core/Error.h"
#include "engine/platform/OutsideFiles.h"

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

// Walks the chunks up to the sound data. `read(at, n)` gives the n bytes at `at`, or
// fewer at the end of the file; `size` is the file's length.
template <class Read>
float Length(Read read, std::uint64_t size, const std::string& file) {
  std::string head = read(0, 12);
  if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") throw Error(file + ": not a WAV file");
  std::uint32_t byteRate = 0;
  std::uint64_t at = 12;
  while (at + 8 <= size) {
    std::string chunk = read(at, 8);
    if (chunk.size() < 8) break;
    std::string_view id = std::string_view(chunk).substr(0, 4);
    std::uint64_t length = U32(chunk, 4);
    std::uint64_t body = at + 8;
    if (id == "fmt ") {
      std::string format = read(body, 16);
      if (length < 16 || format.size() < 16) throw Error(file + ": WAV format chunk is too short");
      byteRate = U32(format, 8);
      if (byteRate == 0 || U16(format, 2) == 0) throw Error(file + ": WAV format has no sample rate");
    } else if (id == "data") {
      if (byteRate == 0) throw Error(file + ": WAV data comes before its format");
      // Streamed files may declare more data than they hold; count what is there.
      std::uint64_t held = size - body;
      return static_cast<float>(static_cast<double>(length < held ? length : held) / byteRate);
    }
    at = body + length + (length & 1);  // chunks are padded to even sizes
  }
  throw Error(file + ": WAV file has no sound data");
}

}  // namespace

float WavLength(std::string_view b, const std::string& file) {
  return Length([&](std::uint64_t at, std::size_t n) { return at >= b.size() ? std::string() : std::string(b.substr(at, n)); },
                b.size(), file);
}

float WavFileLength(const std::filesystem::path& disk, const std::string& file) {
  // Opening a FIFO in the tree would wait for a writer.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(disk, ec)) throw Error(file + ": cannot be read (" + DescribeFileKind(disk) + ")");
  std::ifstream in(disk, std::ios::binary);
  std::uint64_t size = std::filesystem::file_size(disk, ec);
  if (!in || ec) throw Error(file + ": cannot be read");
  // Only the chunk headers are read, never the sound itself.
  return Length(
      [&](std::uint64_t at, std::size_t n) {
        std::string out(n, '\0');
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(out.data(), static_cast<std::streamsize>(n));
        out.resize(static_cast<std::size_t>(in.gcount()));
        return out;
      },
      size, file);
}

}  // namespace engine
