#pragma once
// What the SDK is deployed with on this machine: its server addresses and the app's
// account (zelk_sdk.json and the environment, see BuildConfig) and the HTTP client it
// talks through, which the program's composition root gives it. An engine module,
// read when the SDK starts, so a test sets its own servers and client before that.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Http.h"
#include "sdk/net/BuildConfig.h"

namespace Zelk::Ads::SDK {

class Deployment final : public engine::EngineModule {
 public:
  // Logs the settings once, as the engine that runs the SDK gets them.
  explicit Deployment(engine::Engine&);

  BuildConfig config;
  // Null: no network at all, every request fails at once (tests of game code).
  std::shared_ptr<engine::HttpClient> http;
};

}  // namespace Zelk::Ads::SDK
