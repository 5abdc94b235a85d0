#pragma once
// `--frame-stats FILE`: the time of every frame, from the start of its input to the end
// of its presenting, written as text when the program ends. It wraps the backend the
// engine draws through, so it sees exactly the engine's own frame and nothing of what
// a script does between frames (screenshots, pixel checks).
#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"

namespace app {

class FrameStatsBackend final : public engine::Backend {
 public:
  // `programStart`: when main() began; frame ends are counted from it.
  FrameStatsBackend(engine::Backend& inner, std::chrono::steady_clock::time_point programStart);

  glm::ivec2 ScreenSize() const override { return inner_.ScreenSize(); }
  engine::Rect SafeArea() const override { return inner_.SafeArea(); }
  void PollEvents(std::vector<engine::InputEvent>& out) override;
  void Present(const engine::DrawList& list) override;
  void Prepare(const engine::Texture& texture) override { inner_.Prepare(texture); }
  engine::AudioMixer& Audio() override { return inner_.Audio(); }
  engine::Device& GetDevice() override { return inner_.GetDevice(); }
  glm::vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth) override {
    return inner_.MeasureText(text, fontSize, bold, wrapWidth);
  }
  double Now() override { return inner_.Now(); }
  bool SaveScreenshot(const std::string& path) override { return inner_.SaveScreenshot(path); }

  // One line per frame: its index, its end in ms since the program started, its own
  // length in ms and the processor time the program's main thread spent in it, in ms
  // (which other programs on a busy machine do not inflate); two comment lines first
  // say so and give the start on the system's monotonic clock (so another process can
  // relate the two), and a comment line for each scene loaded names the frame that
  // first showed it ("# scene 2 first shown in frame 231"). False when the file cannot
  // be written.
  bool Write(const std::string& path) const;
  // Notes that a scene was loaded: its first picture is the frame presented next.
  void MarkScene(int buildIndex) { scenes_.push_back({buildIndex, frames_.size()}); }

 private:
  struct Frame {
    double endMs;
    double lengthMs;
    double cpuMs;
  };
  engine::Backend& inner_;
  std::chrono::steady_clock::time_point programStart_;
  std::chrono::steady_clock::time_point frameStart_{};
  double frameCpuStart_ = 0;
  bool inFrame_ = false;
  std::vector<Frame> frames_;
  struct SceneMark {
    int buildIndex;
    std::size_t firstFrame;
  };
  std::vector<SceneMark> scenes_;
};

}  // namespace app
