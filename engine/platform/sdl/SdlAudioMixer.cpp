/*
 * Maps voice numbers to SDL_mixer channels. Play loads or reuses the decoded sound, takes an idle
 * channel and records the pair twice: voices_ leads from voice to channel, channelVoice_ back
 * again. The two must change together, or a stale voice would act on a channel that now plays
 * another sound. Voice 0 means nothing was started; without an audio device voices_ stays empty,
 * so the calls that look up a voice find nothing to do.
 */
#include "engine/platform/sdl/SdlAudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 16;
}

// Decoded sounds by file path; kept for the mixer's life since a channel may still
// be playing one.
struct SdlAudioMixer::Chunks {
  // These chunks are owned here and freed with the struct, which has to happen before SDL_mixer is
  // closed.
  std::unordered_map<std::string, Mix_Chunk*> byPath;
  std::unordered_map<std::string, bool> failed;  // reported once per file
  ~Chunks() {
    for (auto& [path, chunk] : byPath) Mix_FreeChunk(chunk);
  }
};

SdlAudioMixer::SdlAudioMixer() : chunks_(std::make_unique<Chunks>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound: ") + SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("no sound: ") + Mix_GetError());
    // Released here because the destructor returns early while open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  channels_ = Mix_AllocateChannels(kFirstChannels);
  channelVoice_.assign(channels_, 0);
}

SdlAudioMixer::~SdlAudioMixer() {
  if (!open_) return;
  // The order matters: channels stop before their chunks are freed, and chunks are freed while
  // SDL_mixer is still open.
  Mix_HaltChannel(-1);
  chunks_.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioMixer::FreeChannel() {
  for (int c = 0; c < channels_; ++c)
    if (!Mix_Playing(c)) return c;
  // With 16 busy channels this asks for 32 and hands out channel 16, the first new one. If the
  // count does not grow, the caller gets -1.
  int grown = Mix_AllocateChannels(channels_ * 2);
  if (grown <= channels_) return -1;
  int first = channels_;
  channels_ = grown;
  channelVoice_.resize(channels_, 0);
  return first;
}

AudioMixer::Voice SdlAudioMixer::Play(const AudioClip& clip, float volume, bool loop, AudioGroup group) {
  if (!open_ || clip.path.empty()) return 0;
  // A reference into the map, so the loaded chunk is cached by the assignment below. A failed load
  // erases the entry: the next Play tries the file again, but its failure is logged only once.
  Mix_Chunk*& chunk = chunks_->byPath[clip.path];
  if (!chunk) {
    chunk = Mix_LoadWAV(clip.path.c_str());
    if (!chunk) {
      chunks_->byPath.erase(clip.path);
      if (!chunks_->failed[clip.path]) Log::Error("cannot play '" + clip.path + "': " + Mix_GetError());
      chunks_->failed[clip.path] = true;
      return 0;
    }
  }
  int channel = FreeChannel();
  if (channel < 0) return 0;
  // The finished voice that had this channel no longer owns it.
  if (Voice old = channelVoice_[channel]) voices_.erase(old);
  Voice v = next_++;
  Playing p{channel, std::clamp(volume, 0.0f, 1.0f), group};
  Apply(p);  // before it starts, so the first samples already have the right volume
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log::Error("cannot play '" + clip.path + "': " + Mix_GetError());
    channelVoice_[channel] = 0;
    return 0;
  }
  voices_[v] = p;
  channelVoice_[channel] = v;
  return v;
}

const SdlAudioMixer::Playing* SdlAudioMixer::Find(Voice voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  return &it->second;
}

void SdlAudioMixer::Stop(Voice voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Mix_HaltChannel(it->second.channel);
  channelVoice_[it->second.channel] = 0;
  voices_.erase(it);
}

// Play drops the old voice when it reuses a channel, so a finished voice never reports its
// successor's sound as its own.
bool SdlAudioMixer::IsPlaying(Voice voice) const {
  const Playing* p = Find(voice);
  return p && Mix_Playing(p->channel) != 0;
}

void SdlAudioMixer::Apply(const Playing& p) const {
  float v = muted_[Index(p.group)] ? 0.0f : p.volume;
  // Scales 0..1 to SDL_mixer's range: 0.5 becomes 64 of 128. The stored volume is untouched by
  // muting, so unmuting can restore it.
  Mix_Volume(p.channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlAudioMixer::SetVolume(Voice voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.volume = std::clamp(volume, 0.0f, 1.0f);
  Apply(it->second);
}

void SdlAudioMixer::SetGroupMuted(AudioGroup group, bool muted) {
  muted_[Index(group)] = muted;
  for (auto& [voice, p] : voices_)
    if (p.group == group) Apply(p);
}

float SdlAudioMixer::EffectiveVolume(Voice voice) const {
  if (!IsPlaying(voice)) return 0;
  // A volume of -1 asks SDL_mixer for the current value without changing it.
  return static_cast<float>(Mix_Volume(Find(voice)->channel, -1)) / MIX_MAX_VOLUME;
}

}  // namespace engine
