/*
 * Moves a strip of cars one place at a time and keeps the scroll position, the middle car's index
 * and the arrows in agreement. An arrow or swipe leads to OnLastCar or OnNextCar, which picks the
 * new index and target; Update then eases the strip there. Two timers finish the move:
 * StopAmimation ends the car's animation and frees the arrows, and StopMove later lets a new move
 * begin. A tap on a car can bring the first of these forward.
 */
#include "game/pages/ChooseCarPage.h"

#include <algorithm>
#include <string>

#include "engine/ui/BackKey.h"
#include "game/repair/PointButton.h"
#include "game/shell/AppManager.h"
#include "game/shell/SoundManager.h"
#include "game/shell/StateManager.h"

namespace ZelkProject {

using Level = Enumerators::Level;
using SoundCode = Enumerators::SoundCode;

ChooseCarPage::ChooseCarPage(engine::GameObject& canvas) : UiElement(canvas, "UI/Page/ChooseCarPage") {}

ChooseCarPage::~ChooseCarPage() {
  if (_back) _back->onClick -= {this, &ChooseCarPage::OnBack};
  for (auto& swipe : _swipes)
    if (swipe) swipe->onSwipe -= {this, &ChooseCarPage::OnSwipe};
  // The names cross over: the "next" arrows are bound to OnLastCar and the "last" arrows to
  // OnNextCar. Removal has to use the same pairs as Init.
  for (auto* b : {&_nextCar, &_nextCarAlt})
    if (*b) (*b)->onClick -= {this, &ChooseCarPage::OnLastCar};
  for (auto* b : {&_lastCar, &_lastCarAlt})
    if (*b) (*b)->onClick -= {this, &ChooseCarPage::OnNextCar};
  for (auto& [level, car] : _levels)
    if (car->ButtonHandle) car->ButtonHandle->OnCkick -= {this, &ChooseCarPage::OnCarTapped};
  AppManager::StopTimersOf(this);
}

void ChooseCarPage::Init() {
  InstantiatePage();
  _scrollRect = Child<engine::ScrollRect>("Scroll");
  _back = Child<engine::Button>("Button_MainMenu");
  _nextCar = Child<engine::Button>("Button_Next_Car/Button_Next_Car");
  _lastCar = Child<engine::Button>("Button_Last_Car/Button_Last_Car");
  _nextCarAlt = Child<engine::Button>("Button_Next_Car_Alt");
  _lastCarAlt = Child<engine::Button>("Button_Last_Car_Alt");

  _back->onClick += {this, &ChooseCarPage::OnBack};
  _back->gameObject().AddComponent<engine::BackKey>();
  _nextCar->onClick += {this, &ChooseCarPage::OnLastCar};
  _nextCarAlt->onClick += {this, &ChooseCarPage::OnLastCar};
  _lastCar->onClick += {this, &ChooseCarPage::OnNextCar};
  _lastCarAlt->onClick += {this, &ChooseCarPage::OnNextCar};
  for (const char* area : {"Scroll", "Button_Next_Car_Alt", "Button_Last_Car_Alt"}) {
    _swipes.emplace_back(Child<StripSwipe>(area));
    _swipes.back()->onSwipe += {this, &ChooseCarPage::OnSwipe};
  }

  // The strip starts at its right end, matching the initial _index of 11 and positionScroll of 1,
  // so there is nothing further for the "last" arrows to reach.
  SetArrowsShown(_lastCar, _lastCarAlt, false);
  _scrollRect->SetHorizontalNormalizedPosition(1);

  for (int k = 0; k < Enumerators::LevelCount; ++k) {
    auto& button = Child<PointButton>("Scroll/List/Item_" + std::to_string(k));
    auto car = std::make_unique<CarButton>(button, static_cast<Level>(k));
    // The CarButton is built before this subscription because OnCarTapped relies on the car's own
    // tap handler having run.
    button.OnCkick += {this, &ChooseCarPage::OnCarTapped};
    button.SetEnabled(false);
    _levels.emplace(static_cast<Level>(k), std::move(car));
  }
  _levels.at(Level::CAR_12)->ButtonHandle->SetEnabled(true);
  Hide();
}

void ChooseCarPage::Show() {
  for (auto& [level, car] : _levels) car->SetIsActiv(false);
  UiElement::Show();
  WarmUp(Enumerators::Page::START_PAGE);
}

void ChooseCarPage::Hide() {
  // The active flag makes a car ignore taps, so setting it on all cars blocks them while the page
  // is hidden; Show clears it again.
  for (auto& [level, car] : _levels) car->SetIsActiv(true);
  UiElement::Hide();
}

void ChooseCarPage::Update() {
  if (!_isMove) return;
  float p = _scrollRect->horizontalNormalizedPosition();
  // Covers a share of the remaining distance per frame: at 0.02 s the factor is 0.2, so a gap of
  // 0.091 shrinks to about 0.073. The clamp prevents overshoot when a frame lasts longer than 0.1
  // s.
  float t = std::clamp(engine().time().deltaTime() * 10, 0.0f, 1.0f);
  _scrollRect->SetHorizontalNormalizedPosition(p + (positionScroll - p) * t);
}

void ChooseCarPage::OnLastCar() {
  if (_isMove) return;
  engine().time().SetTimeScale(0.5f);
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  // The old middle car must be disabled before _index changes; BeginMove then enables the car at
  // the new index.
  CarAt(_index).ButtonHandle->SetEnabled(false);
  --_index;
  float p = _scrollRect->horizontalNormalizedPosition();
  float target = p - kCarStep;
  // Easing may leave the strip slightly off its target, so the end has a tolerance. From about
  // 0.091 the step gives roughly 0, which snaps to exactly 0 and hides the arrows leading further.
  if (target < 0.01f) {
    positionScroll = 0;
    SetArrowsShown(_nextCar, _nextCarAlt, false);
  } else {
    positionScroll = target;
  }
  BeginMove();
  CarAt(_index).OnAnimationRun();
  AppManager::TimerManager().AddTimer({this, &ChooseCarPage::StopAmimation}, {}, 0.2f, false);
  AppManager::TimerManager().AddTimer({this, &ChooseCarPage::StopMove}, {}, 0.65f, false);
  SetArrowsShown(_lastCar, _lastCarAlt, true);
}

void ChooseCarPage::OnNextCar() {
  if (_isMove) return;
  engine().time().SetTimeScale(0.5f);
  CarAt(_index).ButtonHandle->SetEnabled(false);
  ++_index;
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
  float p = _scrollRect->horizontalNormalizedPosition();
  float target = p + kCarStep;
  // The mirror of the test in OnLastCar: from about 0.91 the step gives 1.001, which snaps to 1.
  if (target > 0.91f) {
    positionScroll = 1;
    SetArrowsShown(_lastCar, _lastCarAlt, false);
  } else {
    positionScroll = target;
  }
  BeginMove();
  CarAt(_index).OnAnimationBack();
  // The arrows become interactable again after this shorter timer, but presses are still ignored
  // until StopMove clears _isMove.
  AppManager::TimerManager().AddTimer({this, &ChooseCarPage::StopAmimation}, {}, 0.2f, false);
  AppManager::TimerManager().AddTimer({this, &ChooseCarPage::StopMove}, {}, 0.65f, false);
  SetArrowsShown(_nextCar, _nextCarAlt, true);
}

void ChooseCarPage::OnSwipe(int direction) {
  // The touch that became a swipe chose no car, even when the strip cannot move.
  CarAt(_index).CancelPlayingLevel();
  // Checking one arrow of the pair is enough, since SetArrowsShown switches both together. A
  // hidden arrow marks the end of the strip, which keeps _index within the map that CarAt looks
  // up.
  engine::Ref<engine::Button>& arrow = direction > 0 ? _nextCar : _lastCar;
  if (_isMove || !arrow->gameObject().activeSelf()) return;
  if (direction > 0)
    OnLastCar();
  else
    OnNextCar();
}

void ChooseCarPage::BeginMove() {
  _isMove = true;
  SetArrowsInteractable(false);
  CarAt(_index).ButtonHandle->SetEnabled(true);
}

void ChooseCarPage::OnBack() {
  AppManager::StateManager().ChangeApplicationState(Enumerators::AppState::MAIN);
  AppManager::SoundManager().PlaySound(SoundCode::CLICK_1, false, 0.5f);
}

void ChooseCarPage::StopAmimation(const Utilites::TimerParameters&) {
  engine().time().SetTimeScale(0.8f);
  CarAt(_index).OnStopAnimation();
  SetArrowsInteractable(true);
}

void ChooseCarPage::OnCarTapped() {
  // The tap has set normal speed for the level; a move's pending step back to 0.8
  // would slow the whole level down. Its other work is done now instead.
  Utilites::ITimeManager& timers = AppManager::TimerManager();
  // A handler built from the same object and method identifies the pending timer. StopMove is left
  // running, so _isMove still clears in its own time.
  Utilites::OnTimerHandler step(this, &ChooseCarPage::StopAmimation);
  if (!IsShown() || !timers.FindTimer(step)) return;
  timers.StopTimer(step);
  CarAt(_index).OnStopAnimation();
  SetArrowsInteractable(true);
}

void ChooseCarPage::StopMove(const Utilites::TimerParameters&) { _isMove = false; }

void ChooseCarPage::SetArrowsInteractable(bool interactable) {
  for (auto* b : {&_nextCar, &_lastCar, &_nextCarAlt, &_lastCarAlt}) (*b)->interactable = interactable;
}

void ChooseCarPage::SetArrowsShown(engine::Ref<engine::Button>& a, engine::Ref<engine::Button>& b, bool shown) {
  a->gameObject().SetActive(shown);
  b->gameObject().SetActive(shown);
}

}  // namespace ZelkProject
