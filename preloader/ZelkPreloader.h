#pragma once
// The logo scene's conductor, on its main camera: plays the logo, starts the ads
// SDK, and once both have said they are done (or 11 s have passed) fades out and
// loads the game scene.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/SpriteRenderer.h"

namespace Zelk::Preloader {

class ZelkPreloader final : public engine::Component {
 public:
  // The scene the preloader hands over to.
  static constexpr int kGameScene = 2;

  engine::Ref<engine::SpriteRenderer> mh_fader;
  engine::Ref<engine::SpriteRenderer> mh_sprLogoType;
  engine::Ref<engine::GameObject> mh_transLogoType;  // the logotype, moved by its transform

  // Starts the SDK, which answers with Done() once. Tests give their own.
  std::function<void(ZelkPreloader&)> startSdk;

  void Start() override;

  // The SDK has been created.
  void Done();
  // One of the two signals (the logo's end, the SDK) has come.
  void OnFinishAnime();

  // Signals still missing before the move on.
  int m_isFinish = 2;
  bool isLoading() const { return loadRoutine_ != 0; }

 private:
  engine::Routine IEShowLogo();
  engine::Routine IETimeout();
  engine::Routine IELoad();
  engine::Routine IEWarmGame();
  void SetAlpha(engine::SpriteRenderer& sprite, float alpha);

  engine::RoutineId logoRoutine_ = 0;
  engine::RoutineId timeoutRoutine_ = 0;
  engine::RoutineId loadRoutine_ = 0;
};

}  // namespace Zelk::Preloader
