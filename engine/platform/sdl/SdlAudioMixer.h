#pragma once
// Sound through SDL2_mixer. Every Play gets a mixer channel of its own (more channels
// are allocated when all are busy), so sources never cut each other off. Music and
// effects are two groups: muting one sets its channels' volume to zero and keeps them
// playing, so music comes back where it would have been.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

class SdlAudioMixer final : public AudioMixer {
 public:
  // Opens the audio device. Without one (no sound card, no server) the mixer stays
  // silent: Play returns 0 and the game goes on.
  SdlAudioMixer();
  ~SdlAudioMixer() override;
  SdlAudioMixer(const SdlAudioMixer&) = delete;
  SdlAudioMixer& operator=(const SdlAudioMixer&) = delete;

  Voice Play(const AudioClip& clip, float volume, bool loop, AudioGroup group) override;
  void Stop(Voice voice) override;
  bool IsPlaying(Voice voice) const override;
  void SetVolume(Voice voice, float volume) override;
  void SetGroupMuted(AudioGroup group, bool muted) override;
  bool IsGroupMuted(AudioGroup group) const override { return muted_[Index(group)]; }

  bool available() const { return open_; }
  // The volume the channel of a voice is mixed at now (0..1): its own volume, or 0
  // while its group is muted. 0 for a voice that is not playing.
  float EffectiveVolume(Voice voice) const;
  int channelCount() const { return channels_; }

 private:
  struct Playing {
    int channel;
    float volume;
    AudioGroup group;
  };
  struct Chunks;
  static int Index(AudioGroup g) { return g == AudioGroup::Music ? 0 : 1; }
  int FreeChannel();
  void Apply(const Playing& p) const;
  const Playing* Find(Voice voice) const;

  bool open_ = false;
  int channels_ = 0;
  Voice next_ = 1;
  std::unordered_map<Voice, Playing> voices_;
  std::vector<Voice> channelVoice_;  // the voice each channel was last given (0: none)
  std::unique_ptr<Chunks> chunks_;
  bool muted_[2] = {false, false};
};

}  // namespace engine
