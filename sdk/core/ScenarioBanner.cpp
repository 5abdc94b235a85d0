/*
 * Plugs the banner into the shared on-screen walk: the process-wide instance supplies type,
 * start-awake flag, gravity and timer access, while show, hide and pause stay in the base.
 */
#include "sdk/core/ScenarioBanner.h"

#include "sdk/core/ThreadTimer.h"

namespace Zelk::Ads::SDK {

std::unique_ptr<ScenarioBanner> ScenarioBanner::mc_this;

// The services are copied, not moved: the same call still reads adsGet from them.
ScenarioBanner::ScenarioBanner(ScenarioServices _services)
    : ScenarioOnScreen(EAdUnitType::E::_BANNER, _services, _services.adsGet._bannerStartAwake()) {}

void ScenarioBanner::Create(ScenarioServices _services) {
  if (!mc_this) mc_this = std::make_unique<ScenarioBanner>(std::move(_services));
}

ScenarioBanner* ScenarioBanner::_get() { return mc_this.get(); }

void ScenarioBanner::Release() { mc_this.reset(); }

void ScenarioBanner::RunLoadNextAdUnit() { LoadFirstUsableRule(ShowOnLoad()); }

void ScenarioBanner::TimerSetHide() {
  if (ThreadTimer* timer = ThreadTimer::_get()) timer->BannerSetHide();
}

EGravity ScenarioBanner::Gravity() const { return AdsGet()._eBannerGravity(); }

}  // namespace Zelk::Ads::SDK
