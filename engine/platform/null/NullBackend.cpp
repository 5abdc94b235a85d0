/*
 * Stands in for sound, input and text measurement without hardware. Play stamps each voice with
 * the mixer's own clock, and IsPlaying compares that stamp with the clock, which moves only
 * through Advance. Pushed events wait in a queue until PollEvents appends them to the caller's
 * list and empties the queue.
 */
#include "engine/platform/null/NullBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::Voice NullAudioMixer::Play(const AudioClip& clip, float volume, bool loop, AudioGroup group) {
  Voice v = next_++;
  voices_[v] = VoiceState{clip, volume, loop, group, clock_};
  played.push_back(clip.name);
  return v;
}

bool NullAudioMixer::IsPlaying(Voice voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  const VoiceState& s = it->second;
  // A 2 s clip started at 1.0 plays until the clock reaches 3.0; its entry stays in the map after
  // that.
  return s.loop || clock_ - s.startedAt < s.clip.length;
}

void NullAudioMixer::SetVolume(Voice voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullBackend::PollEvents(std::vector<InputEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

glm::vec2 NullBackend::MeasureText(std::string_view text, float fontSize, bool, float wrapWidth) {
  // A fixed advance per character is enough for layout tests.
  float advance = fontSize * 0.55f;
  float lineHeight = fontSize * 1.2f;
  float width = 0, lineWidth = 0;
  int lines = text.empty() ? 0 : 1;
  for (char ch : text) {
    // With fontSize 20 the advance is 11, so at wrapWidth 30 "abc" breaks before the c (33 > 30)
    // and measures 22 by 48.
    if (ch == '\n' || (wrapWidth > 0 && lineWidth + advance > wrapWidth)) {
      width = std::max(width, lineWidth);
      lineWidth = 0;
      ++lines;
      if (ch == '\n') continue;
    }
    lineWidth += advance;
  }
  width = std::max(width, lineWidth);
  return {width, lines * lineHeight};
}

}  // namespace engine
