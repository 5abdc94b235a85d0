#pragma once
// The settings scene's root component and the menu's settings store: music, sound
// and language in the engine's persistent key-value store, the two switch colours,
// and the visible width of the scene. When the scene starts it makes sure a language
// is stored and shows the main view (which opens behind the parental gate).
//
// The store is reached through the engine that runs the caller (there is no
// process-wide engine), so the getters and setters take it.
#include "engine/assets/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/SpriteRenderer.h"

namespace engine {
class Engine;
}

namespace Zelk::Setting {

class AView;

class ZelkSetting final : public engine::Component {
 public:
  static constexpr const char* mk_music = "mk_musicZelkSetting";
  static constexpr const char* mk_sound = "mk_soundZelkSetting";
  static constexpr const char* mk_language = "mk_languageZelkSetting";
  // The purpose the game's star loads the menu with (SceneManager::LoadScene): the gate,
  // then the rating, then back to the game.
  static constexpr const char* kOpenedToRate = "rate";
  // The engine's system-language number of an unknown language.
  static constexpr int kUnknownLanguage = 42;

  // The main view.
  engine::Ref<AView> mc_main;
  // Full-screen fader used when leaving the menu.
  engine::Ref<engine::SpriteRenderer> mh_fader;

  // The running instance; null outside the settings scene.
  static ZelkSetting* _get() { return mc_this.Get(); }
  engine::SpriteRenderer& _fader() const { return *mh_fader; }
  // Visible width of the scene in scene units, computed when the scene starts.
  static float _widthF() { return m_widthF; }

  void Start() override;

  // On unless switched off; a first read stores "on".
  static bool GetMusic(engine::Engine& _engine);
  static bool GetSound(engine::Engine& _engine);
  static void SetMusic(engine::Engine& _engine, bool _status);
  static void SetSound(engine::Engine& _engine, bool _status);
  // The stored language; a first read chooses one from the language list: the
  // system language's entry if the list has one (and it is not "unknown"), else the
  // list's first entry, else unknown (42).
  static int GetLanguage(engine::Engine& _engine);
  static void SetLanguage(engine::Engine& _engine, int _languageID);

  // Green for on, grey for off (and for a button that cannot be pressed).
  static engine::Color GetColor(bool _status);

 private:
  static engine::Ref<ZelkSetting> mc_this;
  static float m_widthF;
};

}  // namespace Zelk::Setting
