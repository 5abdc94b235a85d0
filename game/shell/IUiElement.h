#pragma once
// A page or popup of the game, and the pattern they all follow: made from a template
// by resource path, placed under its canvas keeping its local layout, shown, hidden
// and reset when a car level is torn down.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/shell/Enumerators.h"

namespace engine {
class Warmup;
}

namespace ZelkProject {

class IUiElement {
 public:
  virtual ~IUiElement() = default;
  // The element's template, loaded on first use.
  virtual std::shared_ptr<const engine::Template> TemplateObject() = 0;
  virtual void Init() = 0;
  // A template by resource path; nothing when the path holds none.
  virtual std::shared_ptr<const engine::Template> GetResources(const std::string& path) = 0;
  virtual void Update() = 0;
  virtual void Reset() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// The shared part of every page and popup.
class UiElement : public IUiElement {
 public:
  std::shared_ptr<const engine::Template> TemplateObject() override;
  std::shared_ptr<const engine::Template> GetResources(const std::string& path) override;
  void Update() override {}
  void Reset() override {}
  void Show() override { _page->SetActive(true); }
  // Hiding a page whose scene is gone (the game scene was left) is no error.
  void Hide() override {
    if (_page) _page->SetActive(false);
  }

  engine::GameObject& PageObject() const { return *_page; }
  bool Built() const { return static_cast<bool>(_page); }
  // Queues what the element shows when it opens (see WarmUp below); the page's tree
  // as it stands, unless an element shows parts it keeps hidden until then.
  virtual void WarmUpPictures(engine::Warmup& warmup) const;
  bool IsShown() const { return _page && _page->activeSelf(); }

 protected:
  // Keeps the canvas; creates nothing in the scene.
  UiElement(engine::GameObject& canvas, std::string templatePath);

  // Makes the one instance under the canvas, keeping its local layout.
  engine::GameObject& InstantiatePage();
  // A child of the page by path ("Button_Back/Button_Back"); missing is the engine's error.
  engine::GameObject& Child(std::string_view path) const;
  template <class T>
  T& Child(std::string_view path) const {
    return Child(path).RequireComponent<T>();
  }

  engine::Engine& engine() const { return _canvasTransform->gameObject().engine(); }
  // While the element is shown the back key does this (a popup without a back button
  // of its own closes; one that must not be left does nothing), rather than reach the
  // page below. The element may go before its scene objects: then the key does nothing.
  void OnBackKey(std::function<void()> action);

  engine::Transform* _canvasTransform;
  engine::Ref<engine::GameObject> _page;

 private:
  std::string templatePath_;
  std::shared_ptr<const engine::Template> template_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A page or popup gets its pictures ready a slice per frame (engine::Warmup) while
// something else is on screen, so that it opens without a hitch: the page that
// usually follows the one shown, the popups a car's stages open.
void WarmUp(Enumerators::Page page);
void WarmUp(Enumerators::Popup popup);
// A page's pictures made ready at once, before this returns: what the first frame
// shows when nothing could get it ready ahead.
void PrepareNow(Enumerators::Page page);

}  // namespace ZelkProject
