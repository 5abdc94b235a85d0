// WAV headers of the sound clips.
#include "engine/assets/Wav.h"
#include "engine/core/Error.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::WavLength(fuzz::Text(data, size), "fuzz.wav");
  } catch (const engine::Error&) {
  }
  return 0;
}
