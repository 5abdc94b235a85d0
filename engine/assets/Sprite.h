#pragma once
// A rectangle of a texture drawn as one picture: the pixel rectangle, the pivot the
// picture is placed and turned about, the border kept unstretched by sliced drawing,
// and how many texture pixels make one world unit.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Texture.h"
#include "engine/core/Rect.h"

namespace engine {

struct Sprite {
  std::string name;
  // Shared with Resources' cache: code that paints copies the texture first and
  // makes a sprite of its own over the copy.
  std::shared_ptr<const Texture> texture;
  Rect rect;                     // texture pixels, origin bottom-left
  glm::vec2 pivot{0.5f, 0.5f};   // normalised within rect
  glm::vec4 border{0, 0, 0, 0};  // left, bottom, right, top, in pixels
  float pixelsPerUnit = 1;

  // The whole texture (or `rect` of it), pivot at the centre unless given.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, std::optional<Rect> rect = {},
                                        glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 1);
  // Size in world units.
  glm::vec2 size() const { return glm::vec2(rect.width, rect.height) / pixelsPerUnit; }
};

}  // namespace engine
