/*
 * Turns the children of the disc group into a palette whose choices are the pictures the buttons
 * themselves display. Init pairs each button with a ButtonDisc that holds its sprite, and must run
 * before Show. A click hands that sprite to the active design tool and hides the popup. The
 * stage's IsPause flag is set in Show and cleared in Hide, and a repeating timer drives the growth
 * of the buttons.
 */
#include "game/design/SubstitutionDiscPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/design/DesignCar.h"
#include "game/shell/AppManager.h"
#include "game/shell/Enumerators.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UiManager.h"

namespace ZelkProject {

namespace {

// One button per member of Disc.
constexpr int kDiscCount = static_cast<int>(Enumerators::Disc::DISC_10) + 1;

}  // namespace

void ButtonDisc::SetDisc() {
  AppManager::SoundManager().PlaySound(Enumerators::SoundCode::CLICK_2, false, 0.5f);
  // The std::any holds a std::shared_ptr<const engine::Sprite>, the exact type SubstitutionDiscCar
  // expects; a pointer to a non-const Sprite would count as a different type.
  if (DesignCar* design = DesignCar::Active())
    if (IObjectScenThird* tool = design->ActiveTool()) tool->SelectContent(_disc);
  // Straight to the popup: the page manager still lists it as shown.
  _substitutionDiscPopup.Hide();
}

SubstitutionDiscPopup::~SubstitutionDiscPopup() {
  // The handlers are destroyed with this popup, so their delegates must be removed first. Checking
  // both sizes covers an Init that stopped after adding a handler but before adding its button.
  for (std::size_t i = 0; i < _buttonsDisk.size() && i < handlers_.size(); ++i)
    if (_buttonsDisk[i])
      _buttonsDisk[i]->RequireComponent<engine::Button>().onClick -= {handlers_[i].get(), &ButtonDisc::SetDisc};
  AppManager::StopTimersOf(this);
}

void SubstitutionDiscPopup::Init() {
  InstantiatePage();
  _buttonsDisk.clear();
  handlers_.clear();
  _groupButtonDisk = Child("Disc_Popup");
  engine::Transform& group = _groupButtonDisk->transform();
  for (int i = 0; i < kDiscCount; ++i) {
    engine::GameObject& button = group.GetChild(i).gameObject();
    handlers_.push_back(std::make_unique<ButtonDisc>(button.RequireComponent<engine::Image>().sprite, *this));
    button.RequireComponent<engine::Button>().onClick += {handlers_.back().get(), &ButtonDisc::SetDisc};
    _buttonsDisk.emplace_back(button);
  }
  for (auto& button : _buttonsDisk) button->transform().SetLocalScale({0, 0, 0});
  _page->SetActive(false);
  _groupButtonDisk->SetActive(false);
  // The back key closes the palette without a choice, as one closes a popup.
  OnBackKey([] { AppManager::UiManager().HidePopup(Enumerators::Popup::SUBSTITITION_DISC); });
}

void SubstitutionDiscPopup::Show() {
  if (DesignCar* design = DesignCar::Active()) design->IsPause = true;
  _page->SetActive(true);
  _groupButtonDisk->SetActive(true);
  // 0.001 s: in effect one step per frame.
  AppManager::TimerManager().AddTimer({this, &SubstitutionDiscPopup::ShowScale}, {}, 0.001f, true);
}

void SubstitutionDiscPopup::ShowScale(const Utilites::TimerParameters&) {
  // From scale 0, steps of 0.05 need about 20 calls to reach 1. The empty test comes first because
  // front() on an empty vector is undefined.
  if (!_buttonsDisk.empty() && _buttonsDisk.front()->transform().localScale().x < 1) {
    for (auto& button : _buttonsDisk) button->transform().SetLocalScale(button->transform().localScale() + glm::vec3(0.05f));
  } else {
    AppManager::TimerManager().StopTimer({this, &SubstitutionDiscPopup::ShowScale});
  }
}

void SubstitutionDiscPopup::Hide() {
  if (DesignCar* design = DesignCar::Active()) design->IsPause = false;
  for (auto& button : _buttonsDisk)
    if (button) button->transform().SetLocalScale({0, 0, 0});
  if (_groupButtonDisk) _groupButtonDisk->SetActive(false);
  UiElement::Hide();
}

}  // namespace ZelkProject
