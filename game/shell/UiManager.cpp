/*
 * Turns each application state into one visible page and keeps raw lists of the pages and popups
 * now shown, which the per-frame tick walks. Init hooks ChangeState and ChangeScene to the state
 * machine; ChangeState hides the old page, and ShowPage builds the tables on first use. The tables
 * own the elements, so the active lists must drop their pointers before the tables are cleared, as
 * ChangeScene does. Get, HidePage and HidePopup throw for a key that is not built yet.
 */
#include "game/shell/UiManager.h"

#include <algorithm>

#include "game/shell/StateManager.h"

namespace ZelkProject {

using AppState = Enumerators::AppState;
using Page = Enumerators::Page;
using Popup = Enumerators::Popup;

namespace {

// A missing key throws instead of giving null, so callers use the reference unchecked. It stays
// good while the table grows, because the element lives behind a unique_ptr.
template <class Key>
IUiElement& Lookup(ElementTable<Key>& table, Key key) {
  for (auto& [k, e] : table)
    if (k == key) return *e;
  throw engine::Error("no element " + std::string(Enumerators::Name(key)) + " in the table");
}

void RemoveOne(std::vector<IUiElement*>& list, IUiElement* element) {
  // An element that is not listed is ignored, so hiding a hidden page leaves the list as it was.
  auto it = std::find(list.begin(), list.end(), element);
  if (it != list.end()) list.erase(it);
}

}  // namespace

UiManager::UiManager(engine::Engine& engine, IStateManager& states, std::vector<PageEntry> pages, std::vector<PopupEntry> popups)
    : engine_(engine), states_(states), pageTable_(std::move(pages)), popupTable_(std::move(popups)) {}

engine::GameObject& UiManager::Canvas() {
  if (!_canvas) _canvas = engine_.FindRequired("Canvas");
  return *_canvas;
}

engine::GameObject& UiManager::CanvasPopup() {
  if (!_canvasPopup) _canvasPopup = engine_.FindRequired("CanvasPopup");
  return *_canvasPopup;
}

void UiManager::Init() {
  // Only the concrete state machine is listened to. A second start-up (the game scene
  // loaded again) must not subscribe twice: equal delegates are removed first.
  if (auto* sm = dynamic_cast<StateManager*>(&states_)) {
    engine::Delegate<void(AppState)> onState(this, &UiManager::ChangeState);
    engine::Delegate<void()> onScene(this, &UiManager::ChangeScene);
    sm->OnStateChange -= onState;
    sm->OnSceneChange -= onScene;
    sm->OnStateChange += onState;
    sm->OnSceneChange += onScene;
  }
}

void UiManager::ChangeState(AppState state) {
  _appState = state;
  // With empty tables, before the first build or after a scene change, HidePage would throw for
  // the old page.
  if (!Elements.empty()) HidePage(_currentPage);
  Page page;
  switch (state) {
    case AppState::LOADER:
      page = Page::LOADING_PAGE;
      break;
    case AppState::MAIN:
      page = Page::MAIN_MENU_PAGE;
      break;
    case AppState::CHOOSE_CAR:
      page = Page::CHOOSE_CAR_PAGE;
      break;
    case AppState::START:
      page = Page::START_PAGE;
      break;
    case AppState::GAME:
      page = Page::GAME_PAGE;
      break;
    case AppState::FINISH:
      page = Page::FINISH_PAGE;
      break;
    default:
      // A state without a page of its own keeps the current one, which was hidden above and has to
      // be shown again.
      ShowPage(_currentPage);
      return;
  }
  _currentPage = page;
  ShowPage(page);
}

IUiElement& UiManager::ShowPage(Page uiPage) {
  while (!ActiveElements.empty()) {
    IUiElement* first = ActiveElements.front();
    first->Hide();
    ActiveElements.erase(ActiveElements.begin());
  }
  if (Elements.empty()) InitPages(uiPage);
  IUiElement& page = Lookup(Elements, uiPage);
  page.Show();
  ActiveElements.push_back(&page);
  return page;
}

void UiManager::HidePage(Page uiPage) {
  IUiElement& page = Lookup(Elements, uiPage);
  page.Hide();
  RemoveOne(ActiveElements, &page);
}

IUiElement& UiManager::ShowPopup(Popup uiPopup) {
  if (ElementsPopup.empty()) InitPopup();
  IUiElement& popup = Lookup(ElementsPopup, uiPopup);
  popup.Show();
  ActiveElementsPopup.push_back(&popup);
  return popup;
}

void UiManager::HidePopup(Popup uiPopup) {
  IUiElement& popup = Lookup(ElementsPopup, uiPopup);
  popup.Hide();
  RemoveOne(ActiveElementsPopup, &popup);
}

void UiManager::HideAllPopup() {
  // The list is emptied before the first Hide, so a popup that calls HidePopup while hiding cannot
  // disturb this loop.
  auto shown = std::move(ActiveElementsPopup);
  ActiveElementsPopup.clear();
  for (IUiElement* p : shown) p->Hide();
}

IUiElement& UiManager::Get(Page page) { return Lookup(Elements, page); }
IUiElement& UiManager::Get(Popup popup) { return Lookup(ElementsPopup, popup); }

bool UiManager::Has(Page page) const {
  return std::any_of(Elements.begin(), Elements.end(), [&](auto& e) { return e.first == page; });
}

bool UiManager::Has(Popup popup) const {
  return std::any_of(ElementsPopup.begin(), ElementsPopup.end(), [&](auto& e) { return e.first == popup; });
}

void UiManager::ResetPopup() {
  for (auto& [key, e] : ElementsPopup) e->Reset();
}

void UiManager::ResetPage() {
  for (auto& [key, e] : Elements) e->Reset();
}

void UiManager::Update() {
  // Copies: an element may show or hide popups, itself included, during its tick.
  auto pages = ActiveElements;
  auto popups = ActiveElementsPopup;
  for (IUiElement* e : pages) e->Update();
  for (IUiElement* e : popups) e->Update();
}

void UiManager::InitPages(Page elementPage) {
  // Pages are built only in these three states; in another one the table stays empty. All are made
  // before the first Init, so a page's Init can already find the other pages.
  if (_appState == AppState::MAIN || _appState == AppState::CHOOSE_CAR || _appState == AppState::GAME)
    for (auto& entry : pageTable_) Elements.emplace_back(entry.key, entry.make(Canvas()));
  PageStat_ = elementPage;
  for (auto& [key, e] : Elements) e->Init();
  InitPopup();
}

void UiManager::InitPopup() {
  // ShowPopup may have built the popups before the first page; building again would add a second
  // set.
  if (!ElementsPopup.empty()) return;
  for (auto& entry : popupTable_) ElementsPopup.emplace_back(entry.key, entry.make(CanvasPopup()));
  for (auto& [key, e] : ElementsPopup) e->Init();
}

void UiManager::ChangeScene() {
  HideAllPopup();
  while (!ActiveElements.empty()) {
    ActiveElements.front()->Hide();
    ActiveElements.erase(ActiveElements.begin());
  }
  Elements.clear();
  ElementsPopup.clear();
  // Forgetting both canvases makes the next build look them up in the scene then loaded.
  _canvas = nullptr;
  _canvasPopup = nullptr;
}

}  // namespace ZelkProject
