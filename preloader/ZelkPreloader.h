#pragma once
// The logo scene's conductor, on its main camera: plays the logo, starts the ads
// SDK, and once both have said they are done (or 11 s have passed) fades out and
// loads the game scene.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/SpriteRenderer.h"
#include "sdk/core/AdsCallbacks.h"

namespace Zelk::Preloader {

class ZelkPreloader final : public engine::Component, public Zelk::Ads::IOnZelkAdsCreate {
 public:
  // The scene the preloader hands over to.
  static constexpr int kGameScene = 2;

  engine::Ref<engine::SpriteRenderer> mh_fader;
  engine::Ref<engine::SpriteRenderer> mh_sprLogoType;
  engine::Ref<engine::GameObject> mh_transLogoType;  // the logotype, moved by its transform

  // Starts the SDK, which answers with Done() once: ZelkAds::Create unless a test
  // gives its own.
  std::function<void(ZelkPreloader&)> startSdk;

  // What the next scene reads when it starts, run one step a frame while the logo
  // plays (see the scene's builder).
  std::vector<std::function<void(engine::Engine&)>> warmSteps;

  void Start() override;

  // The SDK has been created.
  void Done() override;
  // One of the two signals (the logo's end, the SDK) has come.
  void OnFinishAnime();

  // Signals still missing before the move on.
  int m_isFinish = 2;
  bool isLoading() const { return loadRoutine_ != 0; }

 private:
  engine::Routine IEShowLogo();
  engine::Routine IETimeout();
  engine::Routine IELoad();
  engine::Routine IEWarmNextScene();
  void SetAlpha(engine::SpriteRenderer& sprite, float alpha);

  engine::RoutineId logoRoutine_ = 0;
  engine::RoutineId timeoutRoutine_ = 0;
  engine::RoutineId loadRoutine_ = 0;
};

}  // namespace Zelk::Preloader
