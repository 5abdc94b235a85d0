#pragma once
// Makes every component type of the game available to templates (the pages' own,
// the repair game's, the tools'), with the fields each template may set.
namespace engine {
class ComponentRegistry;
}

namespace ZelkProject {

void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace ZelkProject
