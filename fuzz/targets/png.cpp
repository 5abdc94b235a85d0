// PNG pictures of the asset tree.
#include "engine/assets/Png.h"
#include "engine/core/Error.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::DecodePng(fuzz::Text(data, size), "fuzz.png");
  } catch (const engine::Error&) {
  }
  return 0;
}
