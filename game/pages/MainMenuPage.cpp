#include "game/pages/MainMenuPage.h"

#include "engine/ui/BackKey.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"
#include "sdk/core/Ads.h"

namespace ZelkProject {

using SoundCode = Enumerators::SoundCode;

namespace {
constexpr int kSettingsScene = 1;  // the settings menu's build index
// What the settings menu is opened for by the star: its parental gate, then the rating.
constexpr const char* kToRate = "rate";
}  // namespace

MainMenuPage::~MainMenuPage() {
  // The page object can outlive its scene objects and the other way round.
  if (_play) _play->onClick -= {this, &MainMenuPage::OnPlay};
  if (_rat) _rat->onClick -= {this, &MainMenuPage::OnRat};
  if (_home) _home->onClick -= {this, &MainMenuPage::OnHome};
  if (_exit) _exit->onClick -= {this, &MainMenuPage::OnExit};
}

void MainMenuPage::Init() {
  InstantiatePage();
  _play = Child<engine::Button>("Button_Play");
  _rat = Child<engine::Button>("Button_Rat/Button_Rat");
  _home = Child<engine::Button>("Button_Home/Button_Home");
  _exit = Child<engine::Button>("Button_Exit/Button_Exit");
  _play->onClick += {this, &MainMenuPage::OnPlay};
  _rat->onClick += {this, &MainMenuPage::OnRat};
  _home->onClick += {this, &MainMenuPage::OnHome};
  _exit->onClick += {this, &MainMenuPage::OnExit};
  // The back key on the first page is the question whether to leave.
  _exit->gameObject().AddComponent<engine::BackKey>();
  Hide();
}

void MainMenuPage::Show() {
  UiElement::Show();
  WarmUp(Enumerators::Page::CHOOSE_CAR_PAGE);
}

void MainMenuPage::OnPlay() {
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::CHOOSE_CAR);
  Zelk::Ads::SDK::ZelkSupport::InterstitialShow(nullptr);
}

void MainMenuPage::OnRat() {
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  // Rating is for a grown-up: it goes through the settings' parental gate.
  OpenSettings(kToRate);
}

void MainMenuPage::OnHome() {
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  OpenSettings("");
}

void MainMenuPage::OpenSettings(const char* purpose) {
  // The settings are the grown-ups' page: no banner and no strip behind it there.
  if (Zelk::Ads::SDK::IAds* ads = Zelk::Ads::SDK::ZelkAds::_get()) {
    ads->BackgroundSet(false);
    ads->BannerHide();
  }
  AppManager::Instance().engine().scenes().LoadScene(kSettingsScene, purpose);
}

void MainMenuPage::OnExit() {
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  // The plugin asks whether to quit; "yes" ends the program after the session report.
  if (Zelk::Ads::SDK::IAds* ads = Zelk::Ads::SDK::ZelkAds::_get()) ads->AppQuitTry();
}

}  // namespace ZelkProject
