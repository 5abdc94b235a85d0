#pragma once
// The primary pointer (mouse or first touch), the few keys the app answers and the
// abstract input stream that backends and scripts feed. Screen coordinates are
// pixels, origin at the bottom-left corner, y up.
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The keys anything in the app reacts to; the backends leave every other key out.
enum class Key : std::uint8_t { Escape, F11, Enter };

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Quit, KeyDown };
  Type type = Type::PointerMove;
  glm::vec2 position{0, 0};
  Key key = Key::Escape;  // KeyDown
  bool alt = false;       // KeyDown: an Alt key was held
  // KeyDown: taken by an engine module (a back button pressed), so the scenes do not
  // see it as well.
  bool handled = false;
};

// A key by the name scripts use ("escape", "f11", "enter"; any case); nothing for others.
std::optional<Key> KeyNamed(std::string_view name);

class Input final {
 public:
  // Went down this frame / is held / was released this frame.
  bool PointerDown() const { return down_; }
  bool PointerHeld() const { return held_; }
  bool PointerUp() const { return up_; }
  glm::vec2 PointerPosition() const { return position_; }
  // Movement of the pointer since the previous frame.
  glm::vec2 PointerDelta() const { return position_ - previous_; }
  // The key went down this frame (and nothing in the engine took it).
  bool KeyDown(Key key) const { return (keysDown_ & Bit(key)) != 0; }

  // Loop side.
  void BeginFrame() {
    down_ = up_ = false;
    keysDown_ = 0;
    previous_ = position_;
  }
  // Forgets a held pointer, as if it had been lifted off screen: nothing that follows
  // sees a press still under way.
  void Clear() {
    down_ = up_ = held_ = false;
    keysDown_ = 0;
  }
  void Apply(const InputEvent& e) {
    if (e.type == InputEvent::Type::Quit) return;
    if (e.type == InputEvent::Type::KeyDown) {
      keysDown_ |= Bit(e.key);
      return;
    }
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
  static unsigned Bit(Key key) { return 1u << static_cast<unsigned>(key); }

  bool down_ = false;
  bool held_ = false;
  unsigned keysDown_ = 0;
  bool up_ = false;
  glm::vec2 position_{0, 0};
  glm::vec2 previous_{0, 0};
};

}  // namespace engine
