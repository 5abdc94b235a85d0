#pragma once
// What one frame shows, built by the engine from the scene and handed to the backend.
// Coordinates are screen pixels with the origin at the top-left corner, y down (the
// backend's convention); the engine converts from its own bottom-left screen space.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/assets/Color.h"

namespace engine {

class Texture;

struct DrawQuad {
  const Texture* texture = nullptr;  // null: a solid colour quad
  // Texture coordinates 0..1, origin top-left of the texture's picture (v down).
  glm::vec2 uv[4]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Corners in screen pixels: top-left, top-right, bottom-right, bottom-left.
  glm::vec2 corners[4]{};
  Color color = Color::White();
};

enum class TextAlign { Left, Center, Right };

struct DrawText {
  std::string text;
  float fontSize = 24;  // pixels
  bool bold = false;
  Color color = Color::Black();
  glm::vec2 topLeft{0, 0};  // the text's box in screen pixels
  glm::vec2 size{0, 0};
  TextAlign align = TextAlign::Center;
  bool wrap = true;
  float rotationDegrees = 0;  // about the box's centre, clockwise on screen
};

struct DrawCommand {
  enum class Kind { Quad, Text, PushClip, PopClip };
  Kind kind = Kind::Quad;
  DrawQuad quad;
  DrawText text;
  // PushClip: the clip rectangle in screen pixels (intersected with the current one).
  glm::vec2 clipMin{0, 0}, clipMax{0, 0};
};

struct DrawList {
  static constexpr Color kDefaultClear{0.55f, 0.8f, 0.95f, 1};
  glm::ivec2 screen{1280, 720};
  Color clearColor = kDefaultClear;
  std::vector<DrawCommand> commands;

  // Empty again for a new frame, keeping the storage of the commands.
  void Reset(glm::ivec2 size) {
    screen = size;
    clearColor = kDefaultClear;
    commands.clear();
  }

  void Quad(const DrawQuad& q) { commands.push_back({DrawCommand::Kind::Quad, q, {}, {}, {}}); }
  void Text(const DrawText& t) { commands.push_back({DrawCommand::Kind::Text, {}, t, {}, {}}); }
  void PushClip(glm::vec2 min, glm::vec2 max) { commands.push_back({DrawCommand::Kind::PushClip, {}, {}, min, max}); }
  void PopClip() { commands.push_back({DrawCommand::Kind::PopClip, {}, {}, {}, {}}); }
};

}  // namespace engine
