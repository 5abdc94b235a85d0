#include "game/shell/IUiElement.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Warmup.h"
#include "game/shell/AppManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

UiElement::UiElement(engine::GameObject& canvas, std::string templatePath)
    : _canvasTransform(&canvas.transform()), templatePath_(std::move(templatePath)) {}

std::shared_ptr<const engine::Template> UiElement::GetResources(const std::string& path) {
  return engine().Module<engine::Resources>().Load<engine::Template>(path);
}

std::shared_ptr<const engine::Template> UiElement::TemplateObject() {
  if (!template_) template_ = GetResources(templatePath_);
  if (!template_) throw engine::Error("no template '" + templatePath_ + "'");
  return template_;
}

engine::GameObject& UiElement::InstantiatePage() {
  _page = engine::Instantiate(*TemplateObject(), *_canvasTransform, false);
  return *_page;
}

engine::GameObject& UiElement::Child(std::string_view path) const { return _page->RequireChild(path); }

void UiElement::WarmUp(Enumerators::Page next) const {
  IUiManager& ui = AppManager::UiManager();
  if (!ui.Has(next)) return;
  if (auto* page = dynamic_cast<UiElement*>(&ui.Get(next)); page && page->_page)
    engine().Module<engine::Warmup>().AddObject(*page->_page);
}

}  // namespace ZelkProject
