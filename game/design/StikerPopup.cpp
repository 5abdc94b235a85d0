/*
 * Fills a palette of ten buttons, gives each a handler object carrying its sticker value, and
 * grows the buttons with a repeating timer. Init must run before Show, which uses the page and
 * group found there. A click runs through ButtonStiker::SetStiker to the active design tool and
 * then to Hide. Show and Hide switch the stage's IsPause flag on and off, while ShowScale raises
 * the scale and ends its own timer.
 */
#include "game/design/StikerPopup.h"

#include "engine/ui/Button.h"
#include "game/design/DesignCar.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

using Stiker = Enumerators::Stiker;

void ButtonStiker::SetStiker() {
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::CLICK_2, false, 0.5f);
  // The value travels in a std::any, so the tool has to cast it back to exactly
  // Enumerators::Stiker. With no active stage or tool the choice is dropped, yet the popup still
  // closes.
  if (DesignCar* design = DesignCar::Active())
    if (IObjectScenThird* tool = design->ActiveTool()) tool->SelectContent(_stik);
  // Straight to the popup: the page manager still lists it as shown.
  _stikerPopup.Hide();
}

StikerPopup::~StikerPopup() {
  for (std::size_t i = 0; i < _buttonStiker.size() && i < handlers_.size(); ++i)
    if (_buttonStiker[i])
      _buttonStiker[i]->RequireComponent<engine::Button>().onClick -= {handlers_[i].get(), &ButtonStiker::SetStiker};
  AppManager::StopTimersOf(this);
}

void StikerPopup::Init() {
  InstantiatePage();
  _groupButtonStiker = Child("Sticker_Popup");
  _buttonStiker.clear();
  handlers_.clear();
  engine::Transform& group = _groupButtonStiker->transform();
  int position = 0;
  for (int k = static_cast<int>(Stiker::STIKER_1); k <= static_cast<int>(Stiker::STIKER_10); ++k) {
    engine::GameObject& button = group.GetChild(position++).gameObject();
    // The click delegate keeps the handler's raw address; the unique_ptr holds that address fixed
    // while the vector grows.
    handlers_.push_back(std::make_unique<ButtonStiker>(static_cast<Stiker>(k), *this));
    button.RequireComponent<engine::Button>().onClick += {handlers_.back().get(), &ButtonStiker::SetStiker};
    _buttonStiker.emplace_back(button);
  }
  for (auto& button : _buttonStiker) button->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
  _page->SetActive(false);
  _groupButtonStiker->SetActive(false);
  // The back key closes the palette without a choice, as one closes a popup.
  OnBackKey([] { AppManager::UiManager().HidePopup(Enumerators::Popup::STICKER); });
}

void StikerPopup::Show() {
  _page->SetActive(true);
  // Rubbing stops while the popup is open.
  if (DesignCar* design = DesignCar::Active()) design->IsPause = true;
  _groupButtonStiker->SetActive(true);
  // 0.001 s: in effect one step per frame.
  AppManager::TimerManager().AddTimer({this, &StikerPopup::ShowScale}, {}, 0.001f, true);
}

void StikerPopup::ShowScale(const Utilites::TimerParameters&) {
  // The buttons grow in step, so the first one speaks for all. From the 0.1 set in Init, steps of
  // 0.05 reach full size after about 18 calls.
  if (!_buttonStiker.empty() && _buttonStiker.front()->transform().localScale().x < 1) {
    for (auto& button : _buttonStiker) button->transform().SetLocalScale(button->transform().localScale() + glm::vec3(0.05f));
  } else {
    AppManager::TimerManager().StopTimer({this, &StikerPopup::ShowScale});
  }
}

void StikerPopup::Hide() {
  if (DesignCar* design = DesignCar::Active()) design->IsPause = false;
  for (auto& button : _buttonStiker)
    if (button) button->transform().SetLocalScale({0, 0, 0});
  if (_groupButtonStiker) _groupButtonStiker->SetActive(false);
  UiElement::Hide();
}

}  // namespace ZelkProject
