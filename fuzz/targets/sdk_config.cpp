// The SDK's deployment file ("zelk_sdk.json"), read as the program reads it: from a
// file, with no environment.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "sdk/net/BuildConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  static const std::string path = "/tmp/zelk-fuzz-sdk-" + std::to_string(getpid()) + ".json";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const Zelk::Ads::SDK::BuildConfig config = Zelk::Ads::SDK::BuildConfig::Load(path, nullptr);
  (void)config.Describe();
  return 0;
}
