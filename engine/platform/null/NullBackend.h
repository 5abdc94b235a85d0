#pragma once
// The headless backend: no window, a test-driven pointer, a simulated audio clock
// (a source plays exactly for its clip's length, or for ever when looped) and the
// last frame's draw list kept for inspection.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Device.h"
#include "engine/platform/DrawList.h"

namespace engine {

class NullAudioMixer final : public AudioMixer {
 public:
  Voice Play(const AudioClip& clip, float volume, bool loop, AudioGroup group) override;
  void Stop(Voice voice) override { voices_.erase(voice); }
  bool IsPlaying(Voice voice) const override;
  void SetVolume(Voice voice, float volume) override;
  void SetGroupMuted(AudioGroup group, bool muted) override { muted_[static_cast<int>(group)] = muted; }
  bool IsGroupMuted(AudioGroup group) const override { return muted_[static_cast<int>(group)]; }
  void Advance(double seconds) override { clock_ += seconds; }

  struct VoiceState {
    AudioClip clip;
    float volume;
    bool loop;
    AudioGroup group;
    double startedAt;
  };
  // Every Play so far, in order (tests check what was played).
  std::vector<std::string> played;
  const std::map<Voice, VoiceState>& voices() const { return voices_; }

 private:
  double clock_ = 0;
  Voice next_ = 1;
  std::map<Voice, VoiceState> voices_;
  bool muted_[2] = {false, false};
};

class NullDevice final : public Device {
 public:
  void Quit() override { quitCalled = true; }
  // Every link that passed the check, in order.
  std::vector<std::string> openedUrls;
  bool quitCalled = false;

 protected:
  bool Open(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }
};

class NullBackend final : public Backend {
 public:
  glm::ivec2 ScreenSize() const override { return screen; }
  void PollEvents(std::vector<InputEvent>& out) override;
  void Present(const DrawList& list) override { lastFrame = list; }
  AudioMixer& Audio() override { return audio; }
  Device& GetDevice() override { return device; }
  glm::vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth) override;
  double Now() override { return now; }
  bool fullscreen() const override { return isFullscreen; }
  void SetFullscreen(bool on) override { isFullscreen = on; }

  // Test side.
  void Push(InputEvent e) { pending_.push_back(e); }

  glm::ivec2 screen{1280, 720};
  double now = 0;
  bool isFullscreen = false;
  DrawList lastFrame;
  NullAudioMixer audio;
  NullDevice device;

 private:
  std::vector<InputEvent> pending_;
};

}  // namespace engine
