// Sound recipes, as sfxsynth reads them before it renders anything.
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "tools/sfxsynth/Recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in{std::string(fuzz::Text(data, size))};
  try {
    sfxsynth::Parse(in);
  } catch (const sfxsynth::RecipeError&) {
  }
  return 0;
}
