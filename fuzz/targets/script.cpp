// Scripted runs: the parser of the script files.
#include "engine/testing/Script.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    engine::Script::Parse(fuzz::Text(data, size), "fuzz.script");
  } catch (const engine::ScriptError&) {
  }
  return 0;
}
