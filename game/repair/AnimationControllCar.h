#pragma once
// The driving car: every frame plays one of three code-driven movements — idle at the
// start position, start (ease in, and on to the end when StartStop is set), finish
// (ease to the end) — spinning the wheels in every movement but idle.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/shell/Enumerators.h"

namespace ZelkProject {

struct AnimationCar {
  std::string Name;
  // Element 0 is the body that moves; the others spin.
  std::vector<engine::Ref<engine::GameObject>> Objects;
  glm::vec3 StartPosition{0, 0, 0};
  glm::vec3 EndPosition{0, 0, 0};
  // Spin per frame-second, scaled by 100.
  glm::vec3 Rotation{0, 0, 0};
  float yVelocity = 0;

  void Idle();
  void Start(float deltaTime, bool stopFlag);
  void Finish(float deltaTime);

 private:
  void SmoothTo(float target, float smoothTime, float deltaTime);
  void Spin(float deltaTime);
};

class AnimationControllCar final : public engine::Component {
 public:
  Enumerators::AnimationCar StatAnimation = Enumerators::AnimationCar::NONE;
  // 0 idle, 1 start, 2 finish.
  std::vector<AnimationCar> Animations;
  bool StartStop = false;

  void Update() override;
};

}  // namespace ZelkProject
