#pragma once
// Owns every screen of the game: one page per application state on "Canvas", popups
// over it on "CanvasPopup". Builds them all at the first page request, swaps pages on
// state changes and ticks what is shown every frame.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "game/shell/Enumerators.h"
#include "game/shell/IService.h"
#include "game/shell/IUiElement.h"

namespace ZelkProject {

class IStateManager;

// Tables that iterate in insertion order.
template <class Key>
using ElementTable = std::vector<std::pair<Key, std::unique_ptr<IUiElement>>>;

class UiElementControllerBase {
 protected:
  ElementTable<Enumerators::Page> Elements;
  std::vector<IUiElement*> ActiveElements;
  ElementTable<Enumerators::Popup> ElementsPopup;
  std::vector<IUiElement*> ActiveElementsPopup;
};

class IUiManager {
 public:
  virtual ~IUiManager() = default;
  virtual engine::GameObject& Canvas() = 0;
  virtual engine::GameObject& CanvasPopup() = 0;
  virtual Enumerators::Page PageStat() const = 0;
  virtual void SetPageStat(Enumerators::Page page) = 0;
  virtual IUiElement& ShowPage(Enumerators::Page page) = 0;
  virtual IUiElement& ShowPopup(Enumerators::Popup popup) = 0;
  virtual void HidePage(Enumerators::Page page) = 0;
  virtual void HidePopup(Enumerators::Popup popup) = 0;
  virtual void HideAllPopup() = 0;
  virtual const ElementTable<Enumerators::Page>& ElementsPage() const = 0;
  virtual IUiElement& Get(Enumerators::Page page) = 0;
  virtual IUiElement& Get(Enumerators::Popup popup) = 0;
  // True when the table holds the page or popup (they exist only once built).
  virtual bool Has(Enumerators::Page page) const = 0;
  virtual bool Has(Enumerators::Popup popup) const = 0;
  virtual void ResetPopup() = 0;
  virtual void ResetPage() = 0;
};

class UiManager final : public UiElementControllerBase, public IUiManager, public IService {
 public:
  // What builds each page and popup, in table order; filled by the game's composition.
  struct PageEntry {
    Enumerators::Page key;
    std::function<std::unique_ptr<IUiElement>(engine::GameObject& canvas)> make;
  };
  struct PopupEntry {
    Enumerators::Popup key;
    std::function<std::unique_ptr<IUiElement>(engine::GameObject& canvas)> make;
  };

  UiManager(engine::Engine& engine, IStateManager& states, std::vector<PageEntry> pages, std::vector<PopupEntry> popups);

  engine::GameObject& Canvas() override;
  engine::GameObject& CanvasPopup() override;
  Enumerators::Page PageStat() const override { return PageStat_; }
  void SetPageStat(Enumerators::Page page) override { PageStat_ = page; }
  IUiElement& ShowPage(Enumerators::Page uiPage) override;
  IUiElement& ShowPopup(Enumerators::Popup uiPopup) override;
  void HidePage(Enumerators::Page uiPage) override;
  void HidePopup(Enumerators::Popup uiPopup) override;
  void HideAllPopup() override;
  const ElementTable<Enumerators::Page>& ElementsPage() const override { return Elements; }
  IUiElement& Get(Enumerators::Page page) override;
  IUiElement& Get(Enumerators::Popup popup) override;
  bool Has(Enumerators::Page page) const override;
  bool Has(Enumerators::Popup popup) const override;
  void ResetPopup() override;
  void ResetPage() override;

  void Init() override;
  void Update() override;
  void FixedUpdate() override {}

  void ChangeState(Enumerators::AppState state);
  void ChangeScene();

 private:
  void InitPages(Enumerators::Page elementPage);
  void InitPopup();

  engine::Engine& engine_;
  IStateManager& states_;
  std::vector<PageEntry> pageTable_;
  std::vector<PopupEntry> popupTable_;
  Enumerators::Page _currentPage = Enumerators::Page::NONE;
  engine::Ref<engine::GameObject> _canvas;
  engine::Ref<engine::GameObject> _canvasPopup;
  Enumerators::AppState _appState = Enumerators::AppState::NONE;
  Enumerators::Page PageStat_ = Enumerators::Page::NONE;
};

}  // namespace ZelkProject
