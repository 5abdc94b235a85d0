#pragma once
// The privacy policy or the terms of use as a long text shipped with the app
// ("db/Privacy", "db/Terms"), scrolled by dragging, with a link under it to the full
// page on the maker's site. The view handles the pointer itself: the text moves at a
// speed proportional to how far the finger is from where it went down, and stops
// when the link has risen into view or the text is back at its top.
#include "engine/ui/Text.h"
#include "settings/AView.h"
#include "settings/Button.h"

namespace Zelk::Setting {

class ViewPolicyAndTerms final : public AViewOthers {
 public:
  engine::Ref<engine::Text> mh_textScroll;
  engine::Ref<engine::GameObject> mh_transScrollLink;
  engine::Ref<engine::Text> mh_textScrollLink;

  static ViewPolicyAndTerms* _get() { return mc_this.Get(); }

  void Init() override;
  // The body is 80 % of the visible width, a little left of the centre.
  void SetOrientation() override;
  // Shows the policy (Privacy) or the terms (Terms).
  void SetType(EButtonType _eButtonType);
  // Puts the link just under a text of that height.
  void SetHeightTextScroll(float _height);
  void Show() override;
  void Update() override;
  engine::Routine IESccrollDown(bool _isExitScena) override;

  // Where the link goes: the maker's site + "/policy" or "/terms".
  std::string LinkAddress() const;

 private:
  static engine::Ref<ViewPolicyAndTerms> mc_this;
  EButtonType me_buttonType = EButtonType::Privacy;
  bool m_isMoving = false;
  bool _isScrollMoving = false;
  float _pointDownY = 0;
  float _deltaY = 0;
};

}  // namespace Zelk::Setting
