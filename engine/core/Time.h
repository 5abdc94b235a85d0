#pragma once
// Frame time as the game sees it. The loop advances it; everything else reads it.

namespace engine {

class Time final {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  // A long frame advances the game by at most this much, so nothing jumps.
  static constexpr float kMaximumDeltaTime = 0.1f;

  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  // Scaled game clock since start.
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  // Wall-clock seconds since start, advanced by real frame time.
  double realtimeSinceStartup() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  long frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Loop side.
  void BeginFrame(float realDelta) {
    realtime_ += realDelta;
    unscaledDeltaTime_ = realDelta > kMaximumDeltaTime ? kMaximumDeltaTime : realDelta;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;
    ++frameCount_;
    fixedAccumulator_ += deltaTime_;
  }
  // True while another fixed step is due this frame; consumes it.
  bool TakeFixedStep() {
    if (fixedAccumulator_ + 1e-6 < kFixedDeltaTime) return false;
    fixedAccumulator_ -= kFixedDeltaTime;
    return true;
  }
  void SetInFixedStep(bool v) { inFixedStep_ = v; }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double realtime_ = 0;
  float timeScale_ = 1;
  long frameCount_ = 0;
  double fixedAccumulator_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
