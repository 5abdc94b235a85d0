/*
 * Moves the car body along x by smooth damping and turns the other objects, one step per frame.
 * Update picks the entry of Animations that fits StatAnimation. Each entry keeps its own positions
 * and speed, and a missing entry leaves the car as it is.
 */
#include "game/repair/AnimationControllCar.h"

#include "engine/core/Engine.h"
#include "engine/core/SmoothDamp.h"

namespace ZelkProject {

void AnimationCar::SmoothTo(float target, float smoothTime, float deltaTime) {
  engine::Transform& body = Objects.at(0)->transform();
  glm::vec3 p = body.position();
  // yVelocity carries the speed along x from frame to frame; both targets in Start share it, so
  // the car keeps its speed when the target changes.
  p.x = engine::SmoothDamp(p.x, target, yVelocity, smoothTime, deltaTime);
  body.SetPosition(p);
}

void AnimationCar::Spin(float deltaTime) {
  for (std::size_t i = 1; i < Objects.size(); ++i)
    if (Objects[i]) {
      engine::Transform& t = Objects[i]->transform();
      // With a Rotation of 1 and a frame of 0.02 seconds the angle grows by 1 * 100 * 0.02 = 2.
      t.SetLocalEulerAngles(t.localEulerAngles() + Rotation * 100.0f * deltaTime);
    }
}

void AnimationCar::Idle() {
  if (!Objects.empty() && Objects[0]) Objects[0]->transform().SetPosition(StartPosition);
}

void AnimationCar::Start(float deltaTime, bool stopFlag) {
  if (Objects.empty() || !Objects[0]) return;
  float x = Objects[0]->transform().position().x;
  // From x = -10 the body eases toward StartPosition; from -4 on it heads for EndPosition if
  // stopFlag is set, and otherwise stands while the wheels turn.
  if (x < -4)
    SmoothTo(StartPosition.x, 0.8f, deltaTime);
  else if (stopFlag && x < 300)
    SmoothTo(EndPosition.x, 0.5f, deltaTime);
  Spin(deltaTime);
}

void AnimationCar::Finish(float deltaTime) {
  if (Objects.empty() || !Objects[0]) return;
  if (Objects[0]->transform().position().x < 300) SmoothTo(EndPosition.x, 1.0f, deltaTime);
  Spin(deltaTime);
}

void AnimationControllCar::Update() {
  float dt = engine().time().deltaTime();
  using A = Enumerators::AnimationCar;
  switch (StatAnimation) {
    case A::IDLE:
      if (Animations.size() > 0) Animations[0].Idle();
      break;
    case A::START:
      if (Animations.size() > 1) Animations[1].Start(dt, StartStop);
      break;
    case A::FINISH:
      if (Animations.size() > 2) Animations[2].Finish(dt);
      break;
    case A::NONE:
      break;
  }
}

}  // namespace ZelkProject
