#pragma once
// Makes the component type "ParticleSystem" available to templates.
namespace engine {

class ComponentRegistry;

void RegisterFxComponents(ComponentRegistry& registry);

}  // namespace engine
