#pragma once
// The real backend over SDL2: a resizable window with an accelerated renderer (the
// software renderer when there is none, or when asked), mouse and first touch as the
// primary pointer, text with SDL2_ttf and the DejaVu fonts, sound with SDL2_mixer.
// Only this folder sees SDL; this header shows none of its types.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/platform/Backend.h"

namespace engine {

class SdlAudioMixer;
class SdlDevice;

struct SdlBackendOptions {
  int width = 1280;  // window size in screen points; the drawable may be larger (high DPI)
  int height = 720;
  bool fullscreen = false;  // the desktop's resolution, no mode switch
  bool software = false;    // skip the accelerated renderer (scripted runs, tests, benchmarks)
  bool vsync = true;
  bool hidden = false;  // make no visible window (tests, benchmarks)
  // What the renderer's copies of pictures not drawn lately may hold (SdlRenderer).
  long long keptPictureBytes = 64LL << 20;
  std::string title = "Carfix";
};

// A frame's pixels, top row first (as SDL and PNG files hold them).
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;
  // Pixel (x, y) from the top-left corner.
  Color32 At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class SdlBackend final : public Backend {
 public:
  // Opens the window, renderer, fonts and sound. Throws engine::Error with SDL's
  // reason when there is no video or no usable renderer; missing sound only warns.
  explicit SdlBackend(const SdlBackendOptions& options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  glm::ivec2 ScreenSize() const override;
  void PollEvents(std::vector<InputEvent>& out) override;
  void Present(const DrawList& list) override;
  void Prepare(const Texture& texture) override;
  AudioMixer& Audio() override;
  Device& GetDevice() override;
  glm::vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth) override;
  double Now() override;
  bool fullscreen() const override;
  void SetFullscreen(bool on) override;
  // The window's icon from a PNG file; false (and a warning) when it cannot be read.
  bool SetIcon(const std::string& pngPath);
  // The last presented frame, drawn again off screen (what the window shows, whatever
  // the renderer did with its buffers after presenting).
  bool SaveScreenshot(const std::string& path) override;

  FrameImage CaptureFrame();
  // What the window's buffer holds now. Only the software renderer keeps the frame
  // there after presenting; tests compare it with CaptureFrame.
  FrameImage ReadWindow();

  // A point in window coordinates (what mouse events carry: points, origin top-left)
  // as an engine screen point (drawable pixels, origin bottom-left, y up).
  glm::vec2 WindowToScreen(glm::vec2 windowPoint) const;

  SdlAudioMixer& mixer();
  SdlDevice& device();
  // The window was closed or Device::Quit was called.
  bool quitRequested() const;
  // Presenting waits for the display (never assumed of the software renderer).
  bool vsync() const;
  bool software() const;
  // The window is minimized or hidden: presenting may not wait for anything.
  bool minimized() const;
  // The window has the keyboard focus (another window taking it may be the step
  // before the system ends the app).
  bool focused() const;
  std::string rendererName() const;
  std::string videoDriver() const;
  // Texture pixels uploaded by the last Present.
  long long uploadedPixels() const;
  std::size_t cachedTextures() const;
  // Screen pixels per reference unit as the renderer learnt it from the draws (0 before).
  float displayScale() const;
  // What to expect of it until the draws tell (the canvas's rule for the window as it
  // opens), so that the pictures of the first page are made at their size at once.
  void SetDisplayScaleHint(float scale);
  // Pictures whose copy is resized to the size they show, and those waiting for it.
  std::size_t resizedTextures() const;
  std::size_t waitingResizes() const;
  // Bytes of the renderer's copies of pictures.
  long long textureBytes() const;
  // Quads the last frame left out, hidden under something opaque.
  int hiddenLastFrame() const;
  int outsideLastFrame() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
