#pragma once
// Sits on the logo animation's object: the animation's last event tells the
// preloader on the main camera that the logo has played.
#include "engine/core/Component.h"

namespace Zelk::Preloader {

class OnAnimeEvent final : public engine::Component {
 public:
  void Awake() override;
  void OnFinishAnime();
};

}  // namespace Zelk::Preloader
