/*
 * Builds the colour popup, pops its buttons in and hands the picked colour to the active design
 * tool. Init pairs the buttons with handler objects and must run before Show, which pauses the
 * design stage and starts a repeating timer that grows the buttons. A click runs the handler,
 * which hides the popup, lifting the pause, and then passes its colour on.
 */
#include "game/design/PalitraColor.h"

#include "game/design/DesignCar.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

using Colors = Enumerators::Colors;

namespace {

// Init takes this number of children from the button group, so the group needs at least twelve.
constexpr int kColorCount = 12;

}  // namespace

const std::map<Colors, engine::Color32>& PalitraColor::ColorTable() {
  static const std::map<Colors, engine::Color32> table = {
      {Colors::COLOR_1, {207, 17, 17, 255}},   {Colors::COLOR_2, {0, 216, 235, 255}},   {Colors::COLOR_3, {255, 38, 172, 255}},
      {Colors::COLOR_4, {68, 83, 179, 255}},   {Colors::COLOR_5, {175, 214, 0, 255}},   {Colors::COLOR_6, {77, 144, 45, 255}},
      {Colors::COLOR_7, {235, 202, 202, 255}}, {Colors::COLOR_8, {48, 124, 255, 255}},  {Colors::COLOR_9, {181, 107, 255, 255}},
      {Colors::COLOR_10, {26, 175, 255, 255}}, {Colors::COLOR_11, {255, 84, 246, 255}}, {Colors::COLOR_12, {255, 102, 0, 255}},
  };
  return table;
}

// The colour is looked up once here, so the palette's table must already be filled.
ButtonColor::ButtonColor(Colors color, PalitraColor& palitraColor)
    : _color(palitraColor.GeColor(color)), _palitraColor(palitraColor) {}

void ButtonColor::SetColor() {
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::CLICK_2, false, 0.5f);
  // Straight to the popup: the page manager still lists it as shown.
  _palitraColor.Hide();
  // With no active design stage or tool, the popup still closes and the choice is dropped.
  if (DesignCar* design = DesignCar::Active())
    if (IObjectScenThird* tool = design->ActiveTool()) tool->SelectContent(_color);
}

PalitraColor::PalitraColor(engine::GameObject& canvas) : UiElement(canvas, "UI/Popup/Colors_Popup"), _color32s(ColorTable()) {}

// The buttons may hold callbacks into handlers_, so these are removed before the handlers are
// freed; a button that is already gone is skipped.
PalitraColor::~PalitraColor() {
  for (std::size_t i = 0; i < _buttonsColor.size() && i < handlers_.size(); ++i)
    if (_buttonsColor[i])
      _buttonsColor[i]->RequireComponent<engine::Button>().onClick -= {handlers_[i].get(), &ButtonColor::SetColor};
  AppManager::StopTimersOf(this);
}

engine::Color PalitraColor::GeColor(Colors color) const {
  auto it = _color32s.find(color);
  // For example, COLOR_12 {255, 102, 0, 255} becomes (1, 0.4, 0, 1).
  return it == _color32s.end() ? engine::Color::White() : engine::Color::From32(it->second);
}

void PalitraColor::Init() {
  InstantiatePage();
  _groupButtonColor = Child("Colors_Popup");
  _buttonsColor.clear();
  handlers_.clear();
  engine::Transform& group = _groupButtonColor->transform();
  for (int i = 0; i < kColorCount; ++i) {
    engine::GameObject& button = group.GetChild(i).gameObject();
    // Child i gets the enum value i, so the order of the children decides which colour a button
    // gives. Handlers live on the heap because the click callback keeps their address while the
    // vector grows.
    handlers_.push_back(std::make_unique<ButtonColor>(static_cast<Colors>(i), *this));
    button.RequireComponent<engine::Button>().onClick += {handlers_.back().get(), &ButtonColor::SetColor};
    _buttonsColor.emplace_back(button);
  }
  for (auto& button : _buttonsColor) button->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
  _page->SetActive(false);
  _groupButtonColor->SetActive(false);
  // The back key closes the palette without a choice, as one closes a popup.
  OnBackKey([] { AppManager::UiManager().HidePopup(Enumerators::Popup::COLORS); });
}

void PalitraColor::Show() {
  _page->SetActive(true);
  // Painting stops while the popup is open.
  if (DesignCar* design = DesignCar::Active()) design->IsPause = true;
  _groupButtonColor->SetActive(true);
  // 0.001 s: in effect one step per frame.
  AppManager::TimerManager().AddTimer({this, &PalitraColor::ShowScale}, {}, 0.001f, true);
}

// One growth step: from 0.1 after Init, or 0 after Hide, the scale rises by 0.05 until it reaches
// 1, in about 18 or 20 steps. The first button speaks for the rest, as they are scaled together.
void PalitraColor::ShowScale(const Utilites::TimerParameters&) {
  if (!_buttonsColor.empty() && _buttonsColor.front()->transform().localScale().x < 1) {
    for (auto& button : _buttonsColor) button->transform().SetLocalScale(button->transform().localScale() + glm::vec3(0.05f));
  } else {
    AppManager::TimerManager().StopTimer({this, &PalitraColor::ShowScale});
  }
}

void PalitraColor::Hide() {
  if (DesignCar* design = DesignCar::Active()) design->IsPause = false;
  for (auto& button : _buttonsColor)
    if (button) button->transform().SetLocalScale({0, 0, 0});
  UiElement::Hide();
}

}  // namespace ZelkProject
