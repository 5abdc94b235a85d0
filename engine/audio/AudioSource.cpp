#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

// A source freed without its object being torn down (never attached, or the engine
// going away) still gives its voice back.
AudioSource::~AudioSource() { Stop(); }

AudioMixer& AudioSource::Mixer() const { return engine().backend().Audio(); }

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_ && mixer_) mixer_->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  Stop();
  if (!clip_) return;
  mixer_ = &Mixer();
  voice_ = mixer_->Play(*clip_, volume_, loop_, group_);
}

void AudioSource::Stop() {
  if (voice_ && mixer_) mixer_->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ && mixer_ && mixer_->IsPlaying(voice_); }

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
