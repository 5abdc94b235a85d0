#pragma once
// The game scene's entry component: builds the service locator and its services once,
// enters the main menu, starts the music, and ticks the services every frame and
// fixed step; from its first frame it starts the ads SDK and shows the banner. A
// second entry component while the first lives changes nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/core/AdsCallbacks.h"

namespace ZelkProject {

class Main final : public engine::Component, public Zelk::Ads::IOnZelkAdsCreate {
 public:
  // The live entry component (absent once its scene is gone).
  static engine::Ref<Main> Instance;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // The application ends: the car texture of a level in play is put back.
  void OnApplicationQuit();
  // The ads SDK has started: the banner shows, with its background strip.
  void Done() override;

 private:
  bool isEntry_ = false;
};

}  // namespace ZelkProject
