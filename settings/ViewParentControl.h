#pragma once
// The parental gate: every time the menu opens it slides up over the main view with
// a small multiplication and four answer buttons. The right answer slides it down
// and unlocks the main view; a wrong one shows a moment, then a new question comes;
// two wrong answers in a row lock the answers for a while, so tapping at random does
// not get a child through. Its exit button leaves the menu.
#include <functional>
#include <optional>
#include <vector>

#include "engine/ui/Text.h"
#include "settings/AView.h"
#include "settings/Button.h"

namespace Zelk::Setting {

class ButtonParentControl final : public Button {
 public:
  ButtonParentControl() { me_buttonType = EButtonType::Answer; }

  engine::Ref<engine::Text> m_text;

  int _answer() const { return m_answer; }
  // Also shows the number.
  void _answer(int _value);

 private:
  int m_answer = 0;
};

class ViewParentControl final : public AViewOthers {
 public:
  // The answer buttons; the question needs four.
  std::vector<engine::Ref<ButtonParentControl>> ml_butAnswer;
  engine::Ref<engine::Text> m_textChar_A;
  engine::Ref<engine::Text> m_textChar_B;
  engine::Ref<engine::Text> m_textResult;

  // How long a wrong answer shows before the next question, and how long two wrong
  // answers in a row lock the answers.
  static constexpr float kWrongPause = 1.0f;
  static constexpr float kLockSeconds = 10.0f;

  static ViewParentControl* _get() { return mc_this.Get(); }
  int _result() const { return m_result; }
  // A wrong answer is showing or the answers are locked: presses on them do nothing.
  bool _isWaiting() const { return m_isWaiting; }
  bool _isLocked() const { return m_isLocked; }
  // Called once the right answer has slid the gate down (the menu opened to rate the
  // app goes on from there).
  std::function<void()> mDl_onPassed;

  void Init() override;
  void SetOrientation() override;
  void Show() override;
  void OnClick(Button& _button) override;
  engine::Routine IESccrollDown(bool _isExitScena) override;

 private:
  // A new question: two factors from 2 to 9 (no 0 or 1, whose products are given
  // away), the right product on a random button and three other numbers from 0 to
  // 99 on the rest, all four different.
  void RND();
  // After a wrong answer: the pause (or the lock), then a new question.
  engine::Routine IEWrong(bool _isLock);
  void SetAnswersLocked(bool _isLocked);

  static engine::Ref<ViewParentControl> mc_this;
  int m_result = 0;
  int m_wrongInRow = 0;
  bool m_isWaiting = false;
  bool m_isLocked = false;
  bool m_isPassed = false;
  std::optional<engine::RoutineId> m_wrong;
};

}  // namespace Zelk::Setting
