/*
 * Compresses and expands whole gzip buffers in memory through zlib's streaming interface. Both
 * directions loop over the same steps: top up the input, run zlib into a 64 KiB stack buffer,
 * append what came out. Expanding reports failure through its return value and an optional
 * message, while compressing throws.
 */
#include "engine/platform/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "engine/core/Error.h"

namespace engine {
namespace {

// windowBits 15 plus 16 selects the gzip wrapper (not raw deflate, not zlib).
constexpr int kGzipWindowBits = 15 + 16;
constexpr std::size_t kChunk = 64 * 1024;

// zlib counts input in uInt; hand it at most that much at a time.
void FeedInput(z_stream& zs, const std::uint8_t*& next, std::size_t& left) {
  // Input zlib has not consumed yet must not be replaced, so this waits until it is used up. With
  // a 32-bit uInt, 5,000,000,000 bytes go in as 4,294,967,295 and then 705,032,705.
  if (zs.avail_in != 0 || left == 0) return;
  const std::size_t n = std::min<std::size_t>(left, UINT_MAX);
  zs.next_in = const_cast<Bytef*>(next);
  zs.avail_in = static_cast<uInt>(n);
  next += n;
  left -= n;
}

// Clearing the output means a caller never sees partly inflated data after a failure.
bool Fail(std::vector<std::uint8_t>& out, std::string* error, const std::string& why) {
  out.clear();
  if (error) *error = why;
  return false;
}

}  // namespace

bool Gunzip(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::string* error, std::size_t maxOutput) {
  out.clear();
  if (in.empty()) return true;

  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) return Fail(out, error, "gunzip: out of memory");

  const std::uint8_t* next = in.data();
  std::size_t left = in.size();
  std::uint8_t buffer[kChunk];
  bool ok = false;
  std::string why;
  for (;;) {
    FeedInput(zs, next, left);
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - zs.avail_out;
    // The size check comes before the append, so out never exceeds maxOutput and the subtraction
    // cannot wrap. With a limit of 100,000, a first round of 65,536 leaves room for 34,464.
    if (produced > maxOutput - out.size()) {
      why = "gunzip: inflated size exceeds the limit of " + std::to_string(maxOutput) + " bytes";
      break;
    }
    out.insert(out.end(), buffer, buffer + produced);
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0 && left == 0) {
        ok = true;
        break;
      }
      // Another member follows; anything that is not gzip fails in the next round.
      inflateReset(&zs);
      continue;
    }
    if (rc == Z_OK) continue;
    // Each round offers an empty output buffer, so no progress with all input used means the data
    // ended early.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && left == 0) {
      why = "gunzip: stream is truncated";
    } else {
      why = std::string("gunzip: ") + (zs.msg ? zs.msg : "corrupt stream");
    }
    break;
  }
  inflateEnd(&zs);
  return ok ? true : Fail(out, error, why);
}

std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> in, int level) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw Error("gzip: cannot start the compressor (level " + std::to_string(level) + ")");
  }
  std::vector<std::uint8_t> out;
  const std::uint8_t* next = in.data();
  std::size_t left = in.size();
  std::uint8_t buffer[kChunk];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    FeedInput(zs, next, left);
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    // Once the last input is handed over, left stays 0 and every further call passes Z_FINISH, as
    // zlib requires until it reports the stream's end. Empty input finishes at once and still
    // yields a valid gzip stream.
    rc = deflate(&zs, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&zs);
      throw Error("gzip: compressor failed");
    }
    out.insert(out.end(), buffer, buffer + (sizeof buffer - zs.avail_out));
  }
  deflateEnd(&zs);
  return out;
}

}  // namespace engine
