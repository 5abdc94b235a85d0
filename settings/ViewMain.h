#pragma once
// The settings menu's main panel: the music and sound switches, the language button
// with the current language's flag, the privacy policy and terms of use, the maker's
// other games and site, and the way back to the game. It owns the press curve every
// button animates with, opens the secondary views, and leaves the scene with a fade
// to the game. Every time it is shown the parental gate opens over it, and it takes
// no presses until the gate has been answered.
#include <optional>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "settings/AView.h"
#include "settings/Button.h"

namespace Zelk::Setting {

class ViewLanguage;
class ViewPolicyAndTerms;

class ViewMain final : public AView, public IViewMain {
 public:
  // The game's scene by build index.
  static constexpr int kGameScene = 2;

  engine::Ref<AView> mc_parentControl;
  engine::Ref<ViewPolicyAndTerms> mc_policyAndTerms;
  engine::Ref<ViewLanguage> mc_language;
  // The exit button's parent, scaled down with a body fitted to a portrait screen.
  engine::Ref<engine::GameObject> mh_transButExitParent;
  // The language button (greyed and unpressable with nothing to choose) and its flag.
  engine::Ref<engine::GameObject> mh_transLanguage;
  engine::Ref<engine::SpriteRenderer> mh_sprLaguage;
  engine::Ref<ButtonAudio> mc_butMusic;
  engine::Ref<ButtonAudio> mc_butSound;
  // The press curve: a button's scale over animation time 0..1.
  engine::AnimCurve mac_click;

  static IViewMain* _get() { return mc_this.Get(); }
  static ViewMain* _getView() { return mc_this.Get(); }
  bool _isActive() const { return m_isActive; }

  float GetClickTime(float _time) const override;
  void SetActive(bool _isAcctive) override { m_isActive = _isAcctive; }
  void ExitScena() override;
  // New flag on the language button, and the language stored.
  void SetLanguage(int _languageID);

  void Init() override;
  void SetOrientation() override;
  void Show() override;
  void Update() override;
  void OnClick(Button& _button) override;

 protected:
  // The exit back to the game.
  Button* BackButton() override;

 private:
  engine::Routine IEExitScena();
  int LanguageCount() const;

  static engine::Ref<ViewMain> mc_this;
  bool m_isActive = false;
  std::optional<engine::RoutineId> m_exit;
};

}  // namespace Zelk::Setting
