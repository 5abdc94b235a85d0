#pragma once
// Shows its object's Text in the app's language: the text the template gives is the
// English one, looked up in the language's catalogue when the object wakes and again
// whenever the app's language changes while it is on screen.
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry;

class Translated final : public Component {
 public:
  // The English text; taken from the Text when the template leaves it empty. With
  // none at all the component leaves the Text to whoever sets it.
  std::string english;

  void Awake() override;
  void OnEnable() override { Apply(); }
  void LateUpdate() override;
  // Puts the translation into the Text now.
  void Apply();

 private:
  unsigned generation_ = 0;
  bool applied_ = false;
};

// Registers "Translated" with the engine's component types.
void RegisterLocaleComponents(ComponentRegistry& registry);

}  // namespace engine
