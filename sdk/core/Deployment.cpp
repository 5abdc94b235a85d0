/*
 * Loads the deployment settings as the module is made and logs them.
 */
#include "sdk/core/Deployment.h"

#include "engine/core/Log.h"

namespace Zelk::Ads::SDK {

Deployment::Deployment(engine::Engine&) : config(BuildConfig::FromDeployment()) {
  engine::Log::Info("sdk settings: " + config.Describe());
}

}  // namespace Zelk::Ads::SDK
