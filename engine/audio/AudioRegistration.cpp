/*
 * Teaches a ComponentRegistry to fill an AudioSource from template fields; each setter runs only
 * when its Read returns true, so the source otherwise keeps its own default, such as full volume,
 * no loop or the Effects group.
 */
#include "engine/audio/AudioRegistration.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
  // Fields: "clip" (resource path), "loop", "volume", "group" (Music, Effects), "playOnAwake".
  registry.Register<AudioSource>("AudioSource", [](AudioSource& s, FieldReader& f) {
    std::shared_ptr<const AudioClip> clip;
    if (f.Read("clip", clip)) s.SetClip(std::move(clip));
    bool flag = false;
    if (f.Read("loop", flag)) s.SetLoop(flag);
    if (f.Read("playOnAwake", flag)) s.SetPlayOnAwake(flag);
    float volume = 1;
    if (f.Read("volume", volume)) s.SetVolume(volume);
    AudioGroup group = AudioGroup::Effects;
    if (f.Read("group", group, {{"Music", AudioGroup::Music}, {"Effects", AudioGroup::Effects}})) s.SetGroup(group);
  });
}

}  // namespace engine
