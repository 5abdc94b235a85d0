/*
 * Pairs each page and popup code with a factory for its class, so that the page manager can build
 * the screens without knowing their types. The tables hold functions: making a table creates no
 * page, and the canvas comes in when a factory is called.
 */
#include "game/pages/PageTable.h"

#include "game/design/PalitraColor.h"
#include "game/design/StikerPopup.h"
#include "game/design/SubstitutionDiscPopup.h"
#include "game/pages/ChooseCarPage.h"
#include "game/pages/FinishPage.h"
#include "game/pages/FinishPopup.h"
#include "game/pages/MainMenuPage.h"
#include "game/pages/StartPage.h"
#include "game/repair/GamePage.h"
#include "game/tools/DisplayScanPopup.h"
#include "game/tools/GasPopup.h"

namespace ZelkProject {

namespace {

// T must derive from IUiElement and have a constructor that takes the canvas; the caller owns the
// element through the returned pointer.
template <class T>
std::unique_ptr<IUiElement> Make(engine::GameObject& canvas) {
  return std::make_unique<T>(canvas);
}

}  // namespace

std::vector<UiManager::PageEntry> GamePageTable() {
  using Page = Enumerators::Page;
  return {
      {Page::MAIN_MENU_PAGE, Make<MainMenuPage>}, {Page::CHOOSE_CAR_PAGE, Make<ChooseCarPage>},
      {Page::START_PAGE, Make<StartPage>},        {Page::GAME_PAGE, Make<GamePage>},
      {Page::FINISH_PAGE, Make<FinishPage>},
  };
}

std::vector<UiManager::PopupEntry> GamePopupTable() {
  using Popup = Enumerators::Popup;
  return {
      {Popup::COLORS, Make<PalitraColor>},
      {Popup::STICKER, Make<StikerPopup>},
      {Popup::SUBSTITITION_DISC, Make<SubstitutionDiscPopup>},
      {Popup::FINISH_POPUP, Make<FinishPopup>},
      {Popup::DISPLAY_SCAN_POPUP, Make<DisplayScanPopup>},
      {Popup::GAS_POPUP, Make<GasPopup>},
  };
}

}  // namespace ZelkProject
