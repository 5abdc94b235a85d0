/*
 * Shared groundwork for pages and popups: it loads an element's template, builds its object under
 * a canvas and looks up children by path. InstantiatePage has to come before Child, OnBackKey or
 * WarmUpPictures, since they all work on the built object. The free functions at the end find an
 * element through the UiManager and hand it to the engine's warm-up.
 */
#include "game/shell/IUiElement.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Warmup.h"
#include "engine/ui/BackKey.h"
#include "game/shell/AppManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

UiElement::UiElement(engine::GameObject& canvas, std::string templatePath)
    : _canvasTransform(&canvas.transform()), templatePath_(std::move(templatePath)) {}

std::shared_ptr<const engine::Template> UiElement::GetResources(const std::string& path) {
  return engine().Module<engine::Resources>().Load<engine::Template>(path);
}

std::shared_ptr<const engine::Template> UiElement::TemplateObject() {
  // Loaded on first use and kept, so later calls return the same template. A failed load is not
  // remembered: it throws, and the next call tries again.
  if (!template_) template_ = GetResources(templatePath_);
  if (!template_) throw engine::Error("no template '" + templatePath_ + "'");
  return template_;
}

engine::GameObject& UiElement::InstantiatePage() {
  _page = engine::Instantiate(*TemplateObject(), *_canvasTransform, false);
  return *_page;
}

engine::GameObject& UiElement::Child(std::string_view path) const { return _page->RequireChild(path); }

// Reuses a BackKey already on the page, so a second call replaces the action instead of adding
// another component.
void UiElement::OnBackKey(std::function<void()> action) {
  engine::BackKey* mark = _page->GetComponent<engine::BackKey>();
  if (!mark) mark = &_page->AddComponent<engine::BackKey>();
  // The callback lives on the page object and may outlast this element; the weak pointer lets it
  // notice that and skip the action.
  mark->onBack = [alive = std::weak_ptr<bool>(alive_), action = std::move(action)] {
    if (!alive.expired() && action) action();
  };
}

namespace {

// Calls `with` with the element and the warm-up, when the element is built.
template <class Key, class F>
void WithElement(Key key, F&& with) {
  // Does nothing when the key is not registered, the entry is not a UiElement or its object is not
  // built yet, so callers need no checks of their own.
  IUiManager& ui = AppManager::UiManager();
  if (!ui.Has(key)) return;
  if (auto* element = dynamic_cast<UiElement*>(&ui.Get(key)); element && element->Built())
    with(*element, element->PageObject().engine().Module<engine::Warmup>());
}

}  // namespace

void UiElement::WarmUpPictures(engine::Warmup& warmup) const { warmup.AddObject(*_page); }

void WarmUp(Enumerators::Page page) {
  WithElement(page, [](UiElement& e, engine::Warmup& w) { e.WarmUpPictures(w); });
}
void WarmUp(Enumerators::Popup popup) {
  WithElement(popup, [](UiElement& e, engine::Warmup& w) { e.WarmUpPictures(w); });
}
// Passes the page object straight to PrepareNow instead of going through WarmUpPictures.
void PrepareNow(Enumerators::Page page) {
  WithElement(page, [](UiElement& e, engine::Warmup& w) { w.PrepareNow(e.PageObject()); });
}

}  // namespace ZelkProject
