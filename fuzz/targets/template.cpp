// Templates: parsed as a file of the asset tree (nested templates resolve against the
// game's own source assets) and built into a detached object tree, every field read
// by the game's and the engine's component readers. Errors are fine; crashes, hangs
// and leaks are not.
#include "engine/assets/Template.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiation.h"
#include "engine/assets/Resources.h"
#include "engine/testing/Harness.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameRegistration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  static engine::Harness* harness = [] {
    auto* h = new engine::Harness();
    h->engine().resources().SetRoot(ZELK_SOURCE_ASSETS);
    ZelkProject::RegisterGameComponents(h->engine().Module<engine::ComponentRegistry>());
    return h;
  }();
  engine::Engine& engine = harness->engine();
  try {
    auto t = engine::Template::Parse(engine.resources(), "fuzz/input", std::string(fuzz::Text(data, size)));
    engine::Instantiation(engine, *t).Build();
  } catch (const engine::Error&) {
  }
  return 0;
}
