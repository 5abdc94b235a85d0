/*
 * Runs a real UiManager on top of a StateManager, with fake pages and popups that write their
 * calls into one shared log, so the tests can compare the order and number of calls. The manager
 * is given factories, not elements: nothing is built until the first application state change, so
 * a test has to make that change before it looks into the map of fakes or shows anything. From
 * then on a state change chooses the page, while popups are shown and hidden by direct calls. A
 * scene change drops all elements, and the next state change builds them again from the same
 * factories.
 */
#include "game/shell/UiManager.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "game/shell/StateManager.h"

namespace {

using namespace ZelkProject;
using Page = Enumerators::Page;
using Popup = Enumerators::Popup;
using AppState = Enumerators::AppState;

// Records what the manager does to it.
class FakeElement final : public IUiElement {
 public:
  explicit FakeElement(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  std::shared_ptr<const engine::Template> TemplateObject() override { return nullptr; }
  std::shared_ptr<const engine::Template> GetResources(const std::string&) override { return nullptr; }
  void Init() override { log_->push_back(name_ + ".Init"); }
  // Updates are counted and not logged, so frame ticks never disturb the exact log comparisons.
  void Update() override { ++updates; }
  void Reset() override { log_->push_back(name_ + ".Reset"); }
  void Show() override {
    shown = true;
    log_->push_back(name_ + ".Show");
  }
  void Hide() override {
    shown = false;
    log_->push_back(name_ + ".Hide");
  }
  bool shown = false;
  int updates = 0;

 private:
  std::string name_;
  // Borrowed from the fixture, so the log has to outlive every element.
  std::vector<std::string>* log_;
};

class UiManagerTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the manager goes first, while the log, canvases and
  // states that it and its elements refer to still exist.
  std::vector<std::string> log;
  engine::Harness h;
  engine::Engine& e = h.engine();
  engine::GameObject& canvas = e.CreateObject("Canvas");
  engine::GameObject& canvasPopup = e.CreateObject("CanvasPopup");
  StateManager states;
  // Borrowed pointers: the factory hands ownership to the manager. They go stale when the manager
  // drops its elements, and a rebuild overwrites them under the same names.
  std::map<std::string, FakeElement*> made;
  std::unique_ptr<UiManager> ui;

  void SetUp() override {
    auto page = [this](Page key, std::string name) {
      // The name is captured by value because the factory runs long after this helper's arguments
      // are gone. It also checks that pages are built on the page canvas; the popup factory below
      // checks for the popup canvas.
      return UiManager::PageEntry{key, [this, name](engine::GameObject& c) {
                                    EXPECT_EQ(&c, &canvas);
                                    auto el = std::make_unique<FakeElement>(name, &log);
                                    made[name] = el.get();
                                    return el;
                                  }};
    };
    auto popup = [this](Popup key, std::string name) {
      return UiManager::PopupEntry{key, [this, name](engine::GameObject& c) {
                                     EXPECT_EQ(&c, &canvasPopup);
                                     auto el = std::make_unique<FakeElement>(name, &log);
                                     made[name] = el.get();
                                     return el;
                                   }};
    };
    ui = std::make_unique<UiManager>(
        e, states,
        std::vector<UiManager::PageEntry>{page(Page::MAIN_MENU_PAGE, "main"), page(Page::CHOOSE_CAR_PAGE, "choose"),
                                          page(Page::GAME_PAGE, "game")},
        std::vector<UiManager::PopupEntry>{popup(Popup::COLORS, "colors"), popup(Popup::STICKER, "sticker"),
                                           popup(Popup::GAS_POPUP, "gas")});
    states.Init();
    ui->Init();
  }
};

TEST_F(UiManagerTest, TheFirstStateChangeBuildsEverythingThenShowsTheMainMenu) {
  states.ChangeApplicationState(AppState::MAIN);
  // Everything is initialised in registration order, pages before popups, and only then is a page
  // shown. No Hide comes first, as nothing was visible yet.
  EXPECT_EQ(log, (std::vector<std::string>{"main.Init", "choose.Init", "game.Init", "colors.Init", "sticker.Init", "gas.Init",
                                           "main.Show"}));
  EXPECT_EQ(ui->PageStat(), Page::MAIN_MENU_PAGE);

  log.clear();
  states.ChangeApplicationState(AppState::MAIN);
  EXPECT_EQ(log, (std::vector<std::string>{"main.Hide", "main.Show"})) << "the same state shows its page anew";
  states.SetState(AppState::GAME);
  EXPECT_TRUE(made["main"]->shown) << "writing State changes no page";
  // This popup was never registered, so asking for it throws instead of returning null.
  EXPECT_THROW(ui->Get(Popup::PSI_POPUP), engine::Error);
}

TEST_F(UiManagerTest, ShowingAPageHidesAllOthersAndPopupsSurvive) {
  states.ChangeApplicationState(AppState::MAIN);
  ui->ShowPage(Page::GAME_PAGE);  // not the state's page, shown on top
  ui->ShowPopup(Popup::COLORS);
  // Two pages are visible at this point, main from the state and game from the direct call, and
  // both have to go.
  states.ChangeApplicationState(AppState::CHOOSE_CAR);
  EXPECT_FALSE(made["main"]->shown);
  EXPECT_FALSE(made["game"]->shown);
  EXPECT_TRUE(made["choose"]->shown);
  EXPECT_TRUE(made["colors"]->shown) << "a state change hides pages only";

  log.clear();
  ui->HidePage(Page::GAME_PAGE);
  EXPECT_EQ(log, std::vector<std::string>{"game.Hide"}) << "hiding a page that is not shown still calls Hide";
  made["choose"]->updates = 0;
  ui->Update();
  EXPECT_EQ(made["choose"]->updates, 1);
}

TEST_F(UiManagerTest, PopupUpdatesFollowShowAndHideAndHideAllHidesEveryOne) {
  states.ChangeApplicationState(AppState::MAIN);
  ui->ShowPopup(Popup::GAS_POPUP);
  ui->Update();
  ui->HidePopup(Popup::GAS_POPUP);
  ui->Update();
  EXPECT_EQ(made["gas"]->updates, 1);
  ui->ShowPopup(Popup::GAS_POPUP);
  ui->Update();
  // One update from the first showing plus one from the second makes 2. A popup left registered
  // from the first showing would be ticked twice here and give 3.
  EXPECT_EQ(made["gas"]->updates, 2) << "exactly one tick per frame after showing again";

  log.clear();
  ui->HideAllPopup();
  ui->HideAllPopup();
  // The second call finds no popup open and logs nothing.
  EXPECT_EQ(log, std::vector<std::string>{"gas.Hide"});
  // With three open at once, a hide-all that erased entries while walking them could leave one
  // visible; a single popup would not reveal that.
  ui->ShowPopup(Popup::COLORS);
  ui->ShowPopup(Popup::STICKER);
  ui->ShowPopup(Popup::GAS_POPUP);
  ui->HideAllPopup();
  EXPECT_FALSE(made["colors"]->shown || made["sticker"]->shown || made["gas"]->shown);
}

TEST_F(UiManagerTest, ResetReachesHiddenElementsAndSceneChangeDropsEverything) {
  states.ChangeApplicationState(AppState::MAIN);
  log.clear();
  ui->ResetPage();
  ui->ResetPopup();
  // Only the main page is shown, yet all six elements are reset, pages first.
  EXPECT_EQ(log,
            (std::vector<std::string>{"main.Reset", "choose.Reset", "game.Reset", "colors.Reset", "sticker.Reset", "gas.Reset"}));
  states.SceneChange();
  EXPECT_TRUE(ui->ElementsPage().empty());
  EXPECT_THROW(ui->Get(Popup::COLORS), engine::Error);
  log.clear();
  ui->Init();  // a second start-up subscribes once, not twice
  states.ChangeApplicationState(AppState::MAIN);
  // Two subscriptions would handle this one change twice and log the main page's Show twice.
  EXPECT_EQ(std::count(log.begin(), log.end(), "main.Show"), 1);
}

}  // namespace
