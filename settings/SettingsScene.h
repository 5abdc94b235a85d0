#pragma once
// The settings scene (build index 1), made from its template "Settings/SettingsScene":
// an orthographic camera showing two units of height, the main view, the parental
// gate, the language grid, the policy and terms view, and the fader.
namespace engine {
class ComponentRegistry;
class Scene;
}  // namespace engine

namespace Zelk::Setting {

// The settings components by the names the templates use ("Zelk.Setting.ViewMain").
void RegisterSettingComponents(engine::ComponentRegistry& registry);
void BuildSettingsScene(engine::Scene& scene);

}  // namespace Zelk::Setting
