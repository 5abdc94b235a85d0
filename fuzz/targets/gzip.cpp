// gzip: any body a server sends is inflated (or refused) within the size limit, and
// what the program packs itself always unpacks to the same bytes.
#include <cstdlib>
#include <vector>

#include "engine/platform/Gzip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> in(data, size);
  std::vector<std::uint8_t> out;
  engine::Gunzip(in, out, nullptr, std::size_t{8} << 20);
  std::vector<std::uint8_t> back;
  if (!engine::Gunzip(engine::Gzip(in), back) || back != std::vector<std::uint8_t>(in.begin(), in.end())) std::abort();
  return 0;
}
