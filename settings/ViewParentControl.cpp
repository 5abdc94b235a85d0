/*
 * Asks a multiplication question and lets the user into the menu on the right answer. Show resets
 * the state, deals a question and slides the gate up; OnClick judges the pressed number once its
 * animation ends. A wrong answer starts IEWrong, which pauses or locks and then deals again, while
 * a right one slides the gate down and runs mDl_onPassed. m_isWaiting and m_isPassed are what make
 * answer presses void.
 */
#include "settings/ViewParentControl.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/SpriteRenderer.h"
#include "settings/ViewPolicyAndTerms.h"
#include "settings/ZelkSetting.h"

namespace Zelk::Setting {

engine::Ref<ViewParentControl> ViewParentControl::mc_this;

namespace {

constexpr std::array<int, 8> kFactors{2, 3, 4, 5, 6, 7, 8, 9};
constexpr int kWrongsToLock = 2;
constexpr int kAnswers = 4;
constexpr int kOtherAnswersBelow = 100;  // the wrong answers are 0..99

}  // namespace

void ButtonParentControl::_answer(int _value) {
  m_answer = _value;
  m_text->text = std::to_string(_value);
}

void ViewParentControl::Init() {
  mc_this = this;
  AView::Init();
  Hide();
}

void ViewParentControl::SetOrientation() {
  // Its exit stands where the main view's does, and shrinks with it.
  if (FitPortrait())
    if (engine::Transform* parent = mh_objButExit->transform().parent())
      parent->SetLocalScale({kExitPortraitScale, kExitPortraitScale, 1});
}

void ViewParentControl::Show() {
  if (ViewPolicyAndTerms* policy = ViewPolicyAndTerms::_get()) policy->Hide();
  m_wrongInRow = 0;
  // A pause left from an earlier showing would otherwise end later and swap the new question for
  // another.
  if (m_wrong) StopRoutine(*m_wrong);
  m_wrong.reset();
  m_isWaiting = false;
  m_isPassed = false;
  SetAnswersLocked(false);
  RND();
  gameObject().SetActive(true);
  SlideUp();
}

void ViewParentControl::RND() {
  engine::Random& random = engine().random();
  // The upper bound of Range must be exclusive here, since the result indexes the array.
  const int a = kFactors[static_cast<std::size_t>(random.Range(0, static_cast<int>(kFactors.size())))];
  const int b = kFactors[static_cast<std::size_t>(random.Range(0, static_cast<int>(kFactors.size())))];
  m_textChar_A->text = std::to_string(a);
  m_textChar_B->text = std::to_string(b);
  m_result = a * b;

  std::vector<int> candidates{m_result};
  // Draws until four different numbers are held. For 7 x 8 the list starts with 56, so a drawn 56
  // is thrown away and cannot appear as a second right answer.
  while (static_cast<int>(candidates.size()) < kAnswers) {
    const int n = random.Range(0, kOtherAnswersBelow);
    if (std::find(candidates.begin(), candidates.end(), n) == candidates.end()) candidates.push_back(n);
  }
  for (auto& button : ml_butAnswer) {
    if (candidates.empty()) break;
    // Each button takes a random number out of the list, so none is dealt twice and the product
    // can land anywhere.
    const auto at = static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())));
    button->_answer(candidates[at]);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
  }
  m_textResult->text = "?";
}

void ViewParentControl::OnClick(Button& _button) {
  switch (_button._eButtonType()) {
    case EButtonType::Answer: {
      auto* answer = dynamic_cast<ButtonParentControl*>(&_button);
      if (!answer) return;
      if (m_isWaiting || m_isPassed) return;
      _button.Click([this, answer = engine::Ref<ButtonParentControl>(answer)] {
        // Checked again because the animation takes time: Click drops repeats only on the same
        // button, so another answer may have been judged meanwhile.
        if (!answer || m_isWaiting || m_isPassed) return;
        const int value = answer->_answer();
        m_textResult->text = std::to_string(value);
        if (value != m_result) {
          ++m_wrongInRow;
          const bool lock = m_wrongInRow >= kWrongsToLock;
          // The count starts over with each lock: wrong answers one and two lock, the third only
          // pauses, the fourth locks again.
          if (lock) m_wrongInRow = 0;
          m_isWaiting = true;
          m_wrong = StartRoutine(IEWrong(lock));
          return;
        }
        m_wrongInRow = 0;
        // Set before the slide, so answers pressed while the gate goes down are ignored.
        m_isPassed = true;
        SlideDown(false);
      });
      break;
    }
    case EButtonType::Exit:
      _button.Click([this] { SlideDown(true); });
      break;
    default:
      break;
  }
}

engine::Routine ViewParentControl::IEWrong(bool _isLock) {
  // The wrong number stays a moment, so a parent sees what was pressed.
  co_await engine::WaitForSeconds(kWrongPause);
  if (_isLock) {
    SetAnswersLocked(true);
    m_textResult->text = "?";
    // The pause already used 1 of the 10 seconds, so 9 remain.
    co_await engine::WaitForSeconds(kLockSeconds - kWrongPause);
    SetAnswersLocked(false);
  }
  RND();
  // Held through the pause and the lock alike, so answers count again only with the new question
  // in place.
  m_isWaiting = false;
}

// Only records the lock and tints the buttons; it is m_isWaiting that makes OnClick refuse them.
void ViewParentControl::SetAnswersLocked(bool _isLocked) {
  m_isLocked = _isLocked;
  // Greyed as the menu greys what cannot be pressed.
  const engine::Color tint = _isLocked ? ZelkSetting::GetColor(false) : engine::Color::White();
  for (auto& button : ml_butAnswer)
    if (button)
      if (auto* sprite = button->gameObject().GetComponent<engine::SpriteRenderer>()) sprite->color = tint;
}

engine::Routine ViewParentControl::IESccrollDown(bool _isExitScena) {
  co_await AViewOthers::IESccrollDown(_isExitScena);
  Hide();
  // Runs after the base slide has let the main view take presses, so a callback that turns them
  // off has the last word. Leaving by the exit skips it.
  if (!_isExitScena && mDl_onPassed) mDl_onPassed();
}

}  // namespace Zelk::Setting
