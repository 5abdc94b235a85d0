#pragma once
// Makes the component type "AudioSource" available to templates.
namespace engine {

class ComponentRegistry;

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
