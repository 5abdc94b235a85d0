#pragma once
// The parental gate: every time the menu opens it slides up over the main view with
// a small multiplication and four answer buttons. The right answer slides it down
// and unlocks the main view; a wrong one asks anew; its exit button leaves the menu.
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

  static ViewParentControl* _get() { return mc_this.Get(); }
  int _result() const { return m_result; }

  void Init() override;
  void SetOrientation() override;
  void Show() override;
  void OnClick(Button& _button) override;
  engine::Routine IESccrollDown(bool _isExitScena) override;

 private:
  // A new question: two factors from 1 to 9, the right product on a random button
  // and three other numbers from 0 to 99 on the rest, all four different.
  void RND();

  static engine::Ref<ViewParentControl> mc_this;
  int m_result = 0;
};

}  // namespace Zelk::Setting
