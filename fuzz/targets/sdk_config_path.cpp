// The SDK's deployment file by the path the program finds it at (ZELK_SDK_CONFIG),
// whatever lies there (see fuzz::PlaceFile): the SDK must start with what it can use.
#include "fuzz/FuzzSupport.h"
#include "sdk/net/BuildConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::filesystem::path dir = fuzz::FreshFolder("sdk-config");
  const std::string path = (dir / "zelk_sdk.json").string();
  fuzz::PlaceFile(path, fuzz::Text(data, size));
  const Zelk::Ads::SDK::BuildConfig::Environment environment = [&](const char* name) -> const char* {
    return std::string_view(name) == "ZELK_SDK_CONFIG" ? path.c_str() : nullptr;
  };
  const auto config = Zelk::Ads::SDK::BuildConfig::Load(Zelk::Ads::SDK::BuildConfig::DefaultFile(environment), environment);
  (void)config.Describe();
  return 0;
}
