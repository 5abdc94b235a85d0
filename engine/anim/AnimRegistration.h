#pragma once
// Makes animators available to templates: the "animator controller" resource kind
// (files "<path>.controller.json") and the component type "Animator".
namespace engine {

class ComponentRegistry;
class Resources;

void RegisterAnimComponents(ComponentRegistry& registry, Resources& resources);

}  // namespace engine
