// Every test program runs headless and reads the built asset tree, whoever starts it
// (ctest, a developer, a debugger): SDL's dummy drivers and the build's assets unless
// the environment already names others (a run under Xvfb, say).
#include <cstdlib>

namespace {

const bool kTestEnvironment = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ZELK_ASSET_ROOT", ZELK_TEST_ASSET_ROOT, 0);
  return true;
}();

}  // namespace
