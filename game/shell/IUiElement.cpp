#include "game/shell/IUiElement.h"

#include "engine/assets/Resources.h"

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

}  // namespace ZelkProject
