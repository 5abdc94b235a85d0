#pragma once
// An orthographic camera looking down the z axis. Screen points are pixels with the
// origin at the bottom-left corner, y up; the camera's position is the world point at
// the screen centre and its orthographic size half the visible height in world units.
#include <glm/glm.hpp>

#include "engine/assets/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Camera final : public Component {
 public:
  // 360 shows the 1280x720 reference layout one world unit per pixel.
  float orthographicSize = 360;
  // When above 0, the least width the camera shows, in world units: on a screen
  // narrower than that width and 2 x orthographicSize the view grows upwards and
  // downwards instead of losing its sides (the canvases' FitReference rule, for a
  // world laid out in reference units).
  float referenceWidth = 0;
  // Whether referenceWidth holds on a portrait screen too; a scene whose layouts fit
  // themselves across a portrait screen (the settings) keeps the height rule there.
  bool referenceWidthInPortrait = true;
  // The camera the scene is seen through (the one Camera::main returns).
  bool isMain = false;
  Color backgroundColor{0.55f, 0.8f, 0.95f, 1};

  // The first enabled main camera of the loaded scenes, in the order they were
  // enabled; null when there is none.
  static Camera* main(Engine& engine);

  glm::vec3 ScreenToWorldPoint(glm::vec2 screen) const;
  glm::vec2 WorldToScreenPoint(glm::vec3 world) const;
  // Screen pixels per world unit.
  float pixelsPerUnit() const;
  // Half the visible width in world units.
  float halfWidth() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec2 ScreenSize() const;
};

}  // namespace engine
