#include "game/pages/FinishPage.h"

#include "game/shell/AppManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

void FinishPage::Init() {
  InstantiatePage();
  Hide();
}

void FinishPage::Show() {
  AppManager::UiManager().HideAllPopup();
  UiElement::Show();
}

}  // namespace ZelkProject
