#pragma once
// The one seam to the outside world: window, renderer, input, audio, clock.
// sdl/ is the real backend, null/ the headless one tests run on.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/platform/Input.h"

namespace engine {

struct DrawList;
class AudioMixer;
class Device;

class Backend {
 public:
  virtual ~Backend() = default;
  // Drawable size in pixels.
  virtual glm::ivec2 ScreenSize() const = 0;
  // Appends the input that arrived since the last call.
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  virtual void Present(const DrawList& list) = 0;
  virtual AudioMixer& Audio() = 0;
  virtual Device& GetDevice() = 0;
  // Size in pixels of a text as drawn (wrapped at wrapWidth when > 0).
  virtual glm::vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth) = 0;
  // Monotonic seconds.
  virtual double Now() = 0;
  // Gets a picture ready to be drawn (decoded, and uploaded where the renderer keeps a
  // copy of its own) ahead of its first draw.
  virtual void Prepare(const Texture& texture) {
    if (!texture.released()) texture.Decode();
  }
  // Whether the window fills the screen; switching does nothing where there is no window.
  virtual bool fullscreen() const { return false; }
  virtual void SetFullscreen(bool /*on*/) {}
  // Writes the last presented frame as PNG; false when the backend cannot.
  virtual bool SaveScreenshot(const std::string& /*path*/) { return false; }
};

}  // namespace engine
