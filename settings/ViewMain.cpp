/*
 * Runs the main panel: it sets up the secondary views, turns each press into an action and fades
 * out to the game scene. Show starts with presses off and opens the gate; the gate's slide down
 * turns them on again through SetActive. Most actions are handed to Button::Click and so run after
 * the press animation. ExitScena is the common way out, for the exit button, the gate's exit and
 * the end of a rating.
 */
#include "settings/ViewMain.h"

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "settings/Links.h"
#include "settings/ViewLanguage.h"
#include "settings/ViewParentControl.h"
#include "settings/ViewPolicyAndTerms.h"
#include "settings/ZelkSetting.h"

namespace Zelk::Setting {

engine::Ref<ViewMain> ViewMain::mc_this;

namespace {

constexpr float kFadeSpeed = 0.89f;  // about 1.12 s

}  // namespace

// Without a curve the scale stays at 1, so a button keeps its size while its press runs.
float ViewMain::GetClickTime(float _time) const { return mac_click.times.empty() ? 1 : mac_click.Evaluate(_time); }

int ViewMain::LanguageCount() const { return mc_language ? mc_language->_dbLanguageDataCount() : 0; }

void ViewMain::Init() {
  // The secondary views reach this one through mc_this when their slides end.
  mc_this = this;
  mc_parentControl->Init();
  mc_policyAndTerms->Init();
  mc_language->Init();
  mc_butMusic->Init(ZelkSetting::GetMusic(engine()));
  mc_butSound->Init(ZelkSetting::GetSound(engine()));
  // The count comes from mc_language, so it is read only after that view's Init.
  if (LanguageCount() <= 1) {
    // Nothing to choose: the button is greyed and takes no press.
    if (auto* sprite = mh_transLanguage->GetComponent<engine::SpriteRenderer>()) sprite->color = ZelkSetting::GetColor(false);
    if (auto* collider = mh_transLanguage->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
  }
  AView::Init();
}

void ViewMain::SetOrientation() {
  if (FitPortrait()) mh_transButExitParent->transform().SetLocalScale({kExitPortraitScale, kExitPortraitScale, 1});
}

void ViewMain::Show() {
  // Clears what an earlier showing left, so no press gets through before the gate is answered.
  m_isActive = false;
  gameObject().SetActive(true);
  mh_sprLaguage->sprite = mc_language->GetLanguageIcon(ZelkSetting::GetLanguage(engine()));
  // Opened from the game's star: past the gate comes the rating, then back to the game.
  if (engine().scenes().loadPurpose() == ZelkSetting::kOpenedToRate)
    if (ViewParentControl* gate = dynamic_cast<ViewParentControl*>(mc_parentControl.Get()))
      gate->mDl_onPassed = [self = engine::Ref<ViewMain>(this)] {
        // The callback outlives this call, so it holds a Ref and checks it instead of relying on a
        // bare this.
        if (!self) return;
        // The menu takes no press under the rate dialog.
        self->SetActive(false);
        // ExitScena waits for the rating to be over, so the fade does not start under the dialog.
        RateApp([self] {
          if (self) self->ExitScena();
        });
      };
  mc_parentControl->Show();
}

void ViewMain::Update() {
  // Skipping the base Update also skips the back key, so Escape does not leave the menu while
  // another view is on top.
  if (m_isActive) AView::Update();
}

Button* ViewMain::BackButton() {
  if (!mh_transButExitParent) return nullptr;
  for (Button* button : mh_transButExitParent->GetComponentsInChildren<Button>())
    if (button->_eButtonType() == EButtonType::Exit) return button;
  return nullptr;
}

void ViewMain::SetLanguage(int _languageID) {
  mh_sprLaguage->sprite = mc_language->GetLanguageIcon(_languageID);
  ZelkSetting::SetLanguage(engine(), _languageID);
}

void ViewMain::OnClick(Button& _button) {
  const EButtonType type = _button._eButtonType();
  switch (type) {
    case EButtonType::Exit:
      _button.Click([this] { ExitScena(); });
      break;
    case EButtonType::Music: {
      // The target is fixed at the press but stored only when the animation ends. A second press
      // meanwhile still reads the old setting, aims at the same state and is dropped by the
      // pending Click.
      const bool state = !ZelkSetting::GetMusic(engine());
      mc_butMusic->Click([this, state] { ZelkSetting::SetMusic(engine(), state); }, state);
      break;
    }
    case EButtonType::Sound: {
      const bool state = !ZelkSetting::GetSound(engine());
      mc_butSound->Click([this, state] { ZelkSetting::SetSound(engine(), state); }, state);
      break;
    }
    case EButtonType::Privacy:
    case EButtonType::Terms:
      _button.Click([this, type] {
        mc_policyAndTerms->SetType(type);
        mc_policyAndTerms->Show();
      });
      break;
    case EButtonType::Language:
      if (LanguageCount() >= 2) _button.Click([this] { mc_language->Show(); });
      break;
    case EButtonType::MoreGame:
      // At once: the store opens over the app, so there is nothing to animate.
      Zelk::Setting::MoreGames();
      break;
    case EButtonType::GoToSite:
      _button.Click([this] { OpenLink(engine(), SiteAddress()); });
      break;
    default:
      break;
  }
}

void ViewMain::ExitScena() {
  // Both exits end here; a second call while fading would load the game twice.
  if (m_exit && IsRoutineRunning(*m_exit)) return;
  m_exit = StartRoutine(IEExitScena());
}

engine::Routine ViewMain::IEExitScena() {
  ZelkSetting* setting = ZelkSetting::_get();
  if (!setting) throw engine::Error("the settings scene has no ZelkSetting to fade with");
  engine::SpriteRenderer& fader = setting->_fader();
  float alpha = 0;
  // Made transparent before it is activated, so alpha left from an earlier fade never shows.
  fader.color.a = alpha;
  fader.gameObject().SetActive(true);
  while (true) {
    // Progress follows elapsed time, not frames: after half a second alpha is about 0.45.
    alpha += engine().time().deltaTime() * kFadeSpeed;
    if (alpha >= 1) break;
    fader.color.a = alpha;
    co_await engine::NextFrame();
  }
  fader.color.a = 1;
  // Loaded only once the fader is opaque, which hides the change of scene.
  engine().scenes().LoadScene(kGameScene);
}

}  // namespace Zelk::Setting
