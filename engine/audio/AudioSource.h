#pragma once
// Plays one audio clip through the backend's mixer, on a voice of its own. A source
// without a clip plays silence. Stopping, deactivating or destroying the object ends
// its sound.
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // Takes effect at the next Play.
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  // 0..1; a sound already playing follows at once.
  void SetVolume(float volume);
  AudioGroup group() const { return group_; }
  void SetGroup(AudioGroup group) { group_ = group; }
  // Plays each time the object becomes active.
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // From the start, cutting off what this source was playing.
  void Play();
  void Stop();
  bool isPlaying() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioMixer& Mixer() const;

  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  AudioGroup group_ = AudioGroup::Effects;
  bool playOnAwake_ = true;
  AudioMixer::Voice voice_ = 0;
  AudioMixer* mixer_ = nullptr;  // the mixer voice_ belongs to
};

}  // namespace engine
