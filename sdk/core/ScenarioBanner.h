#pragma once
// The banner scenario: the banner strip shown on request (or as soon as one loads,
// when the configuration says so) for its rule's show time, then the next one.
#include <memory>

#include "sdk/core/ScenarioOnScreen.h"

namespace Zelk::Ads::SDK {

class ScenarioBanner final : public ScenarioOnScreen {
 public:
  explicit ScenarioBanner(ScenarioServices _services);

  // The process-wide banner scenario; later calls do nothing.
  static void Create(ScenarioServices _services);
  // Null before Create.
  static ScenarioBanner* _get();
  // Ends the process-wide instance (tests, a restarted SDK).
  static void Release();

  // The base walk, loading with show-on-load while start-awake is set or not paused.
  void RunLoadNextAdUnit() override;

 protected:
  void TimerSetHide() override;
  EGravity Gravity() const override;

 private:
  static std::unique_ptr<ScenarioBanner> mc_this;
};

}  // namespace Zelk::Ads::SDK
