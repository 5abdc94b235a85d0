#pragma once
// The sound output the engine plays AudioSources through. Each playing source has a
// voice of its own; music and effects are two groups a setting can silence.
#include <string>

namespace engine {

struct AudioClip {
  std::string name;
  std::string path;  // file the backend decodes (WAV)
  float length = 0;  // seconds
};

enum class AudioGroup { Music, Effects };

class AudioMixer {
 public:
  using Voice = int;
  virtual ~AudioMixer() = default;
  // Starts the clip on a voice of its own; 0 when it cannot be played.
  virtual Voice Play(const AudioClip& clip, float volume, bool loop, AudioGroup group) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual bool IsPlaying(Voice voice) const = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  virtual void SetGroupMuted(AudioGroup group, bool muted) = 0;
  virtual bool IsGroupMuted(AudioGroup group) const = 0;
  // Advances a simulated audio clock (the null backend); real devices ignore it.
  virtual void Advance(double /*seconds*/) {}
};

}  // namespace engine
