#pragma once
// Marks what the back key (Esc; a phone's back button) acts on. The event system
// takes the topmost active mark, a dialog or popup before the page under it: a mark
// on a button presses it when it is interactable and not covered where it is drawn
// (a tap at its centre would reach it); a mark with onBack (a popup that closes
// without a button of its own) calls that. When no mark acts, the key goes on to the
// scenes (Input::KeyDown).
#include <functional>

#include "engine/core/Component.h"

namespace engine {

class BackKey final : public Component {
 public:
  // Instead of a button on the same object.
  std::function<void()> onBack;
};

}  // namespace engine
