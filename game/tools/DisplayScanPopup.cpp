/*
 * Opens and closes a popup wire puzzle whose animation is stepped by repeating timers. Show binds
 * a randomly drawn layout, marks the game busy and starts ShowScale, which enables the back button
 * once full size is reached. The colour setters collect three flags, and CheckComplict reports to
 * Handle when all are true. Hide, after a delay, and OnBack, at once, both lead to HideScale,
 * which hides the page, restores the wires and clears the busy mark. Init has to run first, since
 * it creates the page and records the resting position.
 */
#include "game/tools/DisplayScanPopup.h"

#include <string>

#include "engine/assets/Warmup.h"
#include "game/repair/QuestManager.h"
#include "game/shell/AppManager.h"
#include "game/tools/CarDnoHandle.h"

namespace ZelkProject {

namespace {

// Below the layout, in the order the screen keeps them.
constexpr const char* kEnds[] = {"Red_1/Image", "Red_2/Image", "Green_1/Image", "Green_2/Image", "Blu_1/Image", "Blu_2/Image"};
// The colour order differs from kEnds: index 0 is blue here but red there, so an index cannot be
// shared between the arrays.
constexpr const char* kWires[] = {"Blu_Wire", "Green_Wire", "Red_Wire"};
// The first three entries are one half of each wire and the last three the other, so the halves of
// one colour lie three apart: blue is 0 and 3.
constexpr const char* kDefects[] = {"Blu_Wire/Blu_Wire_defect",         "Green_Wire/Green_Wire_defect",
                                    "Red_Wire/Red_Wire_defect",         "Blu_Wire/Blu_Wire_defect (1)",
                                    "Green_Wire/Green_Wire_defect (1)", "Red_Wire/Red_Wire_defect (1)"};

// Growing from 0.1 to 1 takes about 0.9 / 1.44 = 0.63 s at any frame rate.
constexpr float kGrowRate = 1.44f;  // local scale per second
// Added to z once per step, not scaled by frame time. At 60 frames a second x gains 0.024 a step,
// so 38 steps bring x to 1.012 and z to 1.05.
constexpr float kGrowDepth = 0.025f;
constexpr float kSmall = 0.1f;

}  // namespace

DisplayScanPopup::DisplayScanPopup(engine::GameObject& canvas) : UiElement(canvas, "UI/Popup/ScanDisplay_Popup") {}

// Pending timers hold a pointer to this object, so they must end with it.
DisplayScanPopup::~DisplayScanPopup() {
  if (_back) _back->onClick -= {this, &DisplayScanPopup::OnBack};
  AppManager::StopTimersOf(this);
}

void DisplayScanPopup::Init() {
  InstantiatePage();
  GetCustumWire();
  // Back as its own button does, once that is there (not while the screen grows).
  OnBackKey([this] {
    if (_buttonBack && _buttonBack->activeInHierarchy()) OnBack();
  });
  // Read after GetCustumWire, which sets _display. The position of the layout drawn here serves as
  // the resting place for whichever layout opens later.
  _ofPos = _display->transform().position();
  _page->SetActive(false);
}

void DisplayScanPopup::GetCustumWire() {
  if (_display) _display->SetActive(false);
  _variant = engine().random().Range(1, 4);
  _display = Child("ScanDisplay_" + std::to_string(_variant));
  engine::GameObject& display = *_display;

  _buttonBack = display.RequireChild("Back_Button/Back_Button");
  _back = _buttonBack->RequireComponent<engine::Button>();
  // The same layout can be drawn again, so old handlers are dropped first; otherwise one click
  // would run OnBack twice.
  _back->onClick.Clear();
  _back->onClick += {this, &DisplayScanPopup::OnBack};

  // The member arrays' sizes drive these loops, so each path table needs at least as many entries
  // as its array.
  for (std::size_t i = 0; i < _tuchObject.size(); ++i) _tuchObject[i] = display.RequireChild(kEnds[i]);
  for (std::size_t i = 0; i < _wire.size(); ++i) _wire[i] = display.RequireChild(kWires[i]).RequireComponent<engine::Image>();
  for (std::size_t i = 0; i < _defectWire.size(); ++i)
    _defectWire[i] = display.RequireChild(kDefects[i]).RequireComponent<engine::Image>();

  display.transform().SetLocalScale({kSmall, kSmall, kSmall});
  _buttonBack->transform().SetLocalScale({1, 1, 1});
  _buttonBack->SetActive(false);
  Countt = 0;
}

void DisplayScanPopup::WarmUpPictures(engine::Warmup& warmup) const {
  UiElement::WarmUpPictures(warmup);
  for (int variant = 1; variant <= 3; ++variant) warmup.AddObject(Child("ScanDisplay_" + std::to_string(variant)));
}

void DisplayScanPopup::Show() {
  GetCustumWire();
  _display->SetActive(true);
  _page->SetActive(true);
  AppManager::QuestManager().SetIsWorking(true);
  // Every 0.001 s is in effect once a frame.
  AppManager::TimerManager().AddTimer({this, &DisplayScanPopup::ShowScale}, {}, 0.001f, true);
}

void DisplayScanPopup::Hide() { AppManager::TimerManager().AddTimer({this, &DisplayScanPopup::TimeHide}, {}, 1.0f, false); }

void DisplayScanPopup::TimeHide(const Utilites::TimerParameters&) {
  AppManager::TimerManager().AddTimer({this, &DisplayScanPopup::HideScale}, {}, 0.001f, true);
}

void DisplayScanPopup::OnBack() { AppManager::TimerManager().AddTimer({this, &DisplayScanPopup::HideScale}, {}, 0.001f, true); }

void DisplayScanPopup::SetAtPos(glm::vec3 pos) {
  _atPos = pos;
  if (_display) _display->transform().SetPosition(pos);
}

void DisplayScanPopup::ShowScale(const Utilites::TimerParameters&) {
  if (!_display || !_buttonBack) {
    AppManager::TimerManager().StopTimer({this, &DisplayScanPopup::ShowScale});
    return;
  }
  engine::Transform& display = _display->transform();
  if (display.localScale().x < 1) {
    float step = engine().time().deltaTime() * kGrowRate;
    glm::vec3 grow{step, step, kGrowDepth};
    display.SetLocalScale(display.localScale() + grow);
    _buttonBack->transform().SetLocalScale(_buttonBack->transform().localScale() + grow);
    display.SetPosition(_ofPos + 0.001f * (_atPos - _ofPos));
    return;
  }
  AppManager::TimerManager().StopTimer({this, &DisplayScanPopup::ShowScale});
  _buttonBack->SetActive(true);
}

void DisplayScanPopup::HideScale(const Utilites::TimerParameters&) {
  // The scene the screen was made in may be gone.
  if (!_display || !_buttonBack) {
    AppManager::TimerManager().StopTimer({this, &DisplayScanPopup::HideScale});
    return;
  }
  engine::Transform& display = _display->transform();
  if (display.localScale().x > kSmall) {
    float step = engine().time().deltaTime() * kGrowRate;
    glm::vec3 shrink{step, step, kGrowDepth};
    display.SetLocalScale(display.localScale() - shrink);
    _buttonBack->transform().SetLocalScale(_buttonBack->transform().localScale() - shrink);
    _buttonBack->SetActive(false);
    display.SetPosition(_atPos + 0.001f * (_ofPos - _atPos));
    return;
  }
  // Reached on the step after x has fallen to 0.1 or just below; the overshoot does not build up,
  // because GetCustumWire sets the scale afresh.
  AppManager::TimerManager().StopTimer({this, &DisplayScanPopup::HideScale});
  _page->SetActive(false);
  // Works on the parts bound now, so it has to come before the next Show binds another layout.
  // Show itself does not mend or break wires and relies on this having run.
  ResetWires();
  AppManager::QuestManager().SetIsWorking(false);
}

void DisplayScanPopup::ResetWires() {
  // The flags are written directly, so CheckComplict does not run here.
  _isRed = _isGreen = _isBlue = false;
  for (auto& end : _tuchObject)
    if (end) end->SetActive(true);
  for (auto& defect : _defectWire)
    if (defect) defect->SetEnabled(true);
  for (auto& wire : _wire)
    if (wire) wire->SetEnabled(false);
}

void DisplayScanPopup::SetRedWire(bool mended) {
  _isRed = mended;
  CheckComplict();
}

void DisplayScanPopup::SetGreenWire(bool mended) {
  _isGreen = mended;
  CheckComplict();
}

void DisplayScanPopup::SetBlueWire(bool mended) {
  _isBlue = mended;
  CheckComplict();
}

// Runs after each setter call, so the colours may be mended in any order. It leaves the screen
// open, and without a Handle nothing is reported.
void DisplayScanPopup::CheckComplict() {
  if (_isRed && _isGreen && _isBlue && Handle) Handle->ComplictWire();
}

}  // namespace ZelkProject
