#pragma once
// The pointer as a player moves it, for the tool tests: every step is one frame, and
// the hand remembers where it is, so letting go happens there.
#include <glm/glm.hpp>

#include "engine/testing/Harness.h"

namespace testsupport::game {

class PlayerHand {
 protected:
  explicit PlayerHand(engine::Harness& harness) : hand_(harness) {}

  void Press(glm::vec2 p) {
    pointer_ = p;
    hand_.Press(p);
    hand_.Frame();
  }
  void MoveTo(glm::vec2 p) {
    pointer_ = p;
    hand_.Move(p);
    hand_.Frame();
  }
  void LetGo() {
    hand_.Release(pointer_);
    hand_.Frame();
  }
  // Presses at `from` and carries it to `to` in a few moves, as a drag does.
  void CarryFrom(glm::vec2 from, glm::vec2 to) {
    Press(from);
    for (int k = 1; k <= 4; ++k) MoveTo(from + (to - from) * (k / 4.0f));
  }
  // Frames until the condition holds; false if it never does.
  template <class Condition>
  bool FramesUntil(Condition done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      hand_.Frame();
    }
    return false;
  }

  glm::vec2 pointer_{0, 0};

 private:
  engine::Harness& hand_;
};

}  // namespace testsupport::game
