/*
 * Runs the repair screen: it shows the tools of the current stage, marks finished ones and turns
 * "next" and "back" into level changes. Init builds the page and fills the tool lists and check
 * marks that the other methods use, so it has to run before them. SetActiveTools then switches
 * bars, backgrounds and animator flags by stage. Both navigation buttons first slide the bars out
 * and start a timer, and only the timer's callback reaches GameManager, which moves the level on
 * or tears it down.
 */
#include "game/repair/GamePage.h"

#include "engine/ui/BackKey.h"
#include "game/design/DesignCar.h"
#include "game/repair/GameCar.h"
#include "game/repair/GameManager.h"
#include "game/repair/PointButton.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"
#include "game/shell/UiManager.h"
#include "game/tools/ClickPoint.h"
#include "game/tools/ClickTool.h"
#include "game/tools/ControllTools.h"
#include "sdk/core/Ads.h"

namespace ZelkProject {

using Popup = Enumerators::Popup;
using SoundCode = Enumerators::SoundCode;
using StateRepair = Enumerators::StateRepair;
using ToolsThird = Enumerators::ToolsThird;

namespace {

// The order of the rows matters: Init fills the tool lists row by row, and ConmlictQuest uses the
// same index for the table and the list.
struct ToolButton {
  const char* button;
  const char* tool;  // the tool's name, which keys its check mark
};

// The buttons of each bar in list position order, below the page.
constexpr ToolButton kFirst[] = {
    {"Scen_1/Background_button_tool_1/Tool_Button_1_1", "MOLOTOK"},
    {"Scen_1/Background_button_tool_2/Tool_Button_2_1", "RAG"},
    {"Scen_1/Background_button_tool_3/Tool_Button_3_1", "GPL"},
    {"Scen_1/Background_button_tool_5/Tool_Button_5_1", "GAS"},
};
constexpr ToolButton kSecond[] = {
    {"Scen_2/Background_button_tool_1/Tool_Button_1_2", "WRENCH"},
    {"Scen_2/Background_button_tool_2/Tool_Button_2_2", "SPRAY_WITH_OIL"},
    {"Scen_2/Background_button_tool_3/Tool_Button_3_2", "METAL_BRUSH"},
    {"Scen_2/Background_button_tool_4/Tool_Button_4_2", "WIRE"},
};
// No tool names here, since third-stage tools get no check mark; their PointButton carries the
// tool value instead.
constexpr const char* kThird[] = {
    "Scen_3/Background_button_tool_1/Tool_Button_1_3",
    "Scen_3/Background_button_tool_2/Tool_Button_2_3",
    "Scen_3/Background_button_tool_3/Tool_Button_3_3",
};

// The check mark beside a button: "OK" in the button's slot.
std::string CheckMarkPath(const char* button) {
  // Cuts the last path part and puts "/OK" in its place:
  // "Scen_1/Background_button_tool_5/Tool_Button_5_1" becomes
  // "Scen_1/Background_button_tool_5/OK". A path without a slash would be kept whole, with "/OK"
  // added.
  std::string path(button);
  return path.substr(0, path.rfind('/')) + "/OK";
}

void SetScenes(engine::Animator& animator, bool one, bool two, bool three) {
  animator.SetBool("isScen1", one);
  animator.SetBool("isScen2", two);
  animator.SetBool("isScen3", three);
}

}  // namespace

GamePage::GamePage(engine::GameObject& canvas) : UiElement(canvas, "UI/Page/GamePage") {}

// The buttons hold delegates to this page, so they are taken off before it goes. Each reference is
// tested first because it is empty when Init never ran or the button is already gone.
GamePage::~GamePage() {
  if (_back) _back->onClick -= {this, &GamePage::OnBack};
  if (_next) _next->onClick -= {this, &GamePage::OnNext};
  for (auto& button : _buttonThird)
    if (button) button->OnClick -= {this, &GamePage::OnToolThird};
  // A pending "next" or "back" must not reach a page that is gone.
  AppManager::StopTimersOf(this);
}

void GamePage::Init() {
  InstantiatePage();
  _controllTools = _page->RequireComponent<ControllTools>();
  _animator = _page->RequireComponent<engine::Animator>();
  _back = Child<engine::Button>("Button_Back/Button_Back");
  _next = Child<engine::Button>("Button_Next/Button_Next");
  BackgroundImage1 = Child<engine::Image>("Background_1");
  BackgroundImage2 = Child<engine::Image>("Background_2");

  BackgroundImage2->SetEnabled(false);
  _next->gameObject().SetActive(false);
  _back->onClick += {this, &GamePage::OnBack};
  _back->gameObject().AddComponent<engine::BackKey>();
  _next->onClick += {this, &GamePage::OnNext};

  // The lists are emptied before filling, so that running Init again would not leave old entries
  // in front and shift the indexes away from the tables.
  _toolFirst.clear();
  _toolSecond.clear();
  _toolThird.clear();
  _objectscomplict.clear();
  for (const ToolButton& b : kFirst) {
    _toolFirst.emplace_back(Child(b.button));
    _objectscomplict[b.tool] = Child(CheckMarkPath(b.button));
  }
  for (const ToolButton& b : kSecond) {
    _toolSecond.emplace_back(Child(b.button));
    _objectscomplict[b.tool] = Child(CheckMarkPath(b.button));
  }
  for (const char* b : kThird) _toolThird.emplace_back(Child(b));
  // Every mark starts hidden; ConmlictQuest shows them one at a time as tools are finished.
  for (auto& [tool, mark] : _objectscomplict) mark->SetActive(false);

  _buttonThird.clear();
  for (auto& o : _toolThird) _buttonThird.emplace_back(o->RequireComponent<PointButton>());
  for (std::size_t i = 0; i < 3 && i < _buttonThird.size(); ++i) _buttonThird[i]->OnClick += {this, &GamePage::OnToolThird};

  // Hidden only once all children are looked up and wired; the page stays out of sight until it is
  // shown.
  Hide();
  _controllTools->OnRaycastTarget();
}

// Undoes what ConmlictQuest did for each tool of the first two stages. Before Init there is no
// page and nothing to undo.
void GamePage::Reset() {
  if (!_page) return;
  for (auto& o : _toolFirst)
    if (o) o->RequireComponent<ClickPoint>().SetEnabled(true);
  for (auto& o : _toolSecond)
    if (o) o->RequireComponent<ClickTool>().SetEnabled(true);
  for (auto& [tool, mark] : _objectscomplict)
    if (mark) mark->SetActive(false);
}

engine::GameObject* GamePage::CheckMark(const std::string& tool) const {
  auto it = _objectscomplict.find(tool);
  return it == _objectscomplict.end() ? nullptr : it->second.Get();
}

// The parent slot is switched along with the button, so the slot's background and its "OK" mark
// appear and vanish with the tool. With setUp each object must carry a ClickTool, which is why
// only the second-stage list is passed with it.
void GamePage::SetActivTools(const std::vector<engine::Ref<engine::GameObject>>& tools, bool isActiv, bool setUp) {
  for (auto& o : tools) {
    o->SetActive(isActiv);
    if (engine::GameObject* parent = o->parentObject()) parent->SetActive(isActiv);
    // Shown again for a new level, a second-stage tool binds to that level.
    if (setUp) o->RequireComponent<ClickTool>().Setup();
  }
}

// Each stage shows its own list and switches the other two off, so the result does not depend on
// which stage came before. The second stage alone uses the second background. START changes no
// bar.
void GamePage::SetActiveTools(StateRepair repair) {
  _controllTools->OnRaycastTarget();
  switch (repair) {
    case StateRepair::First:
      SetActivTools(_toolFirst, true);
      SetActivTools(_toolSecond, false);
      SetActivTools(_toolThird, false);
      BackgroundImage1->SetEnabled(true);
      BackgroundImage2->SetEnabled(false);
      _animator->SetBool("isScen1", true);
      break;
    case StateRepair::Second:
      SetActivTools(_toolFirst, false);
      // The third argument runs Setup on each ClickTool after its object has been made active.
      SetActivTools(_toolSecond, true, true);
      SetActivTools(_toolThird, false);
      BackgroundImage1->SetEnabled(false);
      BackgroundImage2->SetEnabled(true);
      SetScenes(*_animator, false, true, false);
      break;
    case StateRepair::Third:
      SetActivTools(_toolFirst, false);
      SetActivTools(_toolSecond, false);
      SetActivTools(_toolThird, true);
      BackgroundImage1->SetEnabled(true);
      BackgroundImage2->SetEnabled(false);
      SetScenes(*_animator, false, false, true);
      break;
    case StateRepair::Finish:
      SetActivTools(_toolFirst, false);
      SetActivTools(_toolSecond, false);
      SetActivTools(_toolThird, false);
      SetScenes(*_animator, false, false, false);
      // The application state moves to FINISH before the popup is shown, so the popup comes up
      // with the new state already set.
      AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::FINISH);
      AppManager::UiManager().ShowPopup(Popup::FINISH_POPUP);
      break;
    case StateRepair::START:
      break;
  }
}

void GamePage::OnActivButtonNext(bool isActiv) {
  // The old visibility has to be read before SetActive below overwrites it, or the sound could not
  // tell a first showing from a repeated one.
  if (isActiv && !_next->gameObject().activeSelf()) AppManager::SoundManager().PlaySound(SoundCode::BUTTON_NEXT, false, 0.5f);
  _next->gameObject().SetActive(isActiv);
}

bool GamePage::ButtonActiv() const { return _next->gameObject().activeSelf(); }

// Looks the name up in both tables and disables the matching button's component, leaving the
// object visible. "RAG" is row 1 of kFirst, so _toolFirst[1] loses its ClickPoint and the mark
// stored under "RAG" appears. A name found nowhere changes nothing.
void GamePage::ConmlictQuest(const std::string& tool) {
  for (std::size_t i = 0; i < _toolFirst.size(); ++i)
    if (tool == kFirst[i].tool) _toolFirst[i]->RequireComponent<ClickPoint>().SetEnabled(false);
  for (std::size_t i = 0; i < _toolSecond.size(); ++i)
    if (tool == kSecond[i].tool) _toolSecond[i]->RequireComponent<ClickTool>().SetEnabled(false);
  if (engine::GameObject* mark = CheckMark(tool)) mark->SetActive(true);
}

// Keeps at most one of the three design popups open by hiding the other two before showing its
// own. NONE leaves the popups alone, yet the active car's design is still told of the change.
void GamePage::OnToolThird(ToolsThird tool) {
  IUiManager& ui = AppManager::UiManager();
  switch (tool) {
    case ToolsThird::PAINTING:
      ui.HidePopup(Popup::SUBSTITITION_DISC);
      ui.HidePopup(Popup::STICKER);
      ui.ShowPopup(Popup::COLORS);
      break;
    case ToolsThird::PAINT_STICKERS:
      ui.HidePopup(Popup::SUBSTITITION_DISC);
      ui.HidePopup(Popup::COLORS);
      ui.ShowPopup(Popup::STICKER);
      break;
    case ToolsThird::SUBSTITUTION:
      ui.HidePopup(Popup::COLORS);
      ui.HidePopup(Popup::STICKER);
      ui.ShowPopup(Popup::SUBSTITITION_DISC);
      break;
    case ToolsThird::NONE:
      break;
  }
  if (GameCar* car = AppManager::GameManager().GetGameCarActiv())
    if (DesignCar* design = car->RepairsThird()) design->ChangeStateTool(tool);
}

void GamePage::SlideOut() { SetScenes(*_animator, false, false, false); }

// The button hides at once, so it cannot be pressed again while the timer runs, and the level
// itself moves on only in NextTimer. The car is read now because its stage is still the one being
// left.
void GamePage::OnNext() {
  SlideOut();
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  _next->gameObject().SetActive(false);
  GameCar* car = AppManager::GameManager().GetGameCarActiv();
  // Leaving the underside is the one "next" that asks for an interstitial.
  if (car && car->StateRepair() == Enumerators::StateRepair::Second) Zelk::Ads::SDK::ZelkSupport::InterstitialShow(nullptr);
  if (car) car->OffAnimatoinRepairFirst();
  AppManager::TimerManager().AddTimer({this, &GamePage::NextTimer}, {}, 2.0f, false);
  AppManager::UiManager().HideAllPopup();
}

// NextState throws when no level is active, so this callback relies on the level still being
// played when the timer fires.
void GamePage::NextTimer(const Utilites::TimerParameters&) { AppManager::GameManager().Get().NextState(); }

void GamePage::OnBack() {
  // While a repair is being worked on the press is dropped entirely: no slide, no timer, no
  // interstitial.
  if (AppManager::QuestManager().isWorking()) return;
  SlideOut();
  AppManager::TimerManager().AddTimer({this, &GamePage::BackTimer}, {}, 0.3f, false);
  Zelk::Ads::SDK::ZelkSupport::InterstitialShow(nullptr);
}

// The level is torn down before the state becomes CHOOSE_CAR, so the car choice starts with no
// active game. The background music is started last.
void GamePage::BackTimer(const Utilites::TimerParameters&) {
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  AppManager::GameManager().Get().DistroyGame();
  AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::CHOOSE_CAR);
  AppManager::SoundManager().PlaySound(SoundCode::BACKGROUND_1, true, 0.3f);
}

}  // namespace ZelkProject
