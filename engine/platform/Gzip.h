#pragma once
// gzip streams in memory: the servers send some replies gzipped, and tests need to
// make such bodies.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A reply larger than this once inflated is refused: a few kilobytes of hostile gzip
// can otherwise expand to gigabytes.
inline constexpr std::size_t kGunzipDefaultLimit = std::size_t{64} << 20;

// Inflates a gzip stream (one member or several in a row). Empty input is an empty
// stream and gives empty output. Truncated, corrupt or trailing non-gzip data, and
// output beyond maxOutput, fail: `out` is left empty and `error` (if given) says why.
bool Gunzip(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::string* error = nullptr,
            std::size_t maxOutput = kGunzipDefaultLimit);

// Deflates `in` into a single gzip member. `level` is zlib's: -1 default, 0 to 9.
std::vector<std::uint8_t> Gzip(std::span<const std::uint8_t> in, int level = -1);

}  // namespace engine
