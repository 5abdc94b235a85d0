#pragma once
// The primary pointer (mouse or first touch) and the abstract input stream that
// backends and scripts feed. Screen coordinates are pixels, origin at the
// bottom-left corner, y up.
#include <glm/glm.hpp>
#include <vector>

namespace engine {

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Quit };
  Type type = Type::PointerMove;
  glm::vec2 position{0, 0};
};

class Input final {
 public:
  // Went down this frame / is held / was released this frame.
  bool PointerDown() const { return down_; }
  bool PointerHeld() const { return held_; }
  bool PointerUp() const { return up_; }
  glm::vec2 PointerPosition() const { return position_; }
  // Movement of the pointer since the previous frame.
  glm::vec2 PointerDelta() const { return position_ - previous_; }

  // Loop side.
  void BeginFrame() {
    down_ = up_ = false;
    previous_ = position_;
  }
  void Apply(const InputEvent& e) {
    if (e.type == InputEvent::Type::Quit) return;
    position_ = e.position;
    if (e.type == InputEvent::Type::PointerDown) {
      down_ = true;
      held_ = true;
    } else if (e.type == InputEvent::Type::PointerUp) {
      up_ = true;
      held_ = false;
    }
  }

 private:
  bool down_ = false;
  bool held_ = false;
  bool up_ = false;
  glm::vec2 position_{0, 0};
  glm::vec2 previous_{0, 0};
};

}  // namespace engine
