// The plugin's fill file (ZELK_PLUGIN_FILLS), read as the plugin reads it, then used
// for a few loads' draws the way the ad units use it.
#include "engine/core/Error.h"
#include "fuzz/FuzzSupport.h"
#include "plugin/FillConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  try {
    const plugin::FillConfig config = plugin::FillConfig::Parse(fuzz::Text(data, size), "fuzz");
    plugin::FillDraws draws(config.seed);
    for (const char* network : {"admob", "unity_ads", "cross_promotion"}) {
      const plugin::NetworkFill& fill = config.For(network);
      for (const plugin::LevelFill& level : fill.levels)
        if (!draws.Fills(level.fill)) (void)draws.FailCode(fill.failCodes);
    }
  } catch (const engine::Error&) {
  }
  return 0;
}
