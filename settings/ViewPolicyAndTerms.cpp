/*
 * Lays out a column of text with a link below it, fills it from a text asset and scrolls it while
 * a finger holds it. SetType stores the chosen kind and loads the text; Show and LinkAddress later
 * read that kind, so it should be set before the view is shown. Update carries a drag across
 * frames in two flags, and IESccrollDown rewinds the column once the view has slid out.
 */
#include "settings/ViewPolicyAndTerms.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "settings/Links.h"
#include "settings/SceneSpace.h"

namespace Zelk::Setting {

engine::Ref<ViewPolicyAndTerms> ViewPolicyAndTerms::mc_this;

namespace {

constexpr float kBodyShare = 0.8f;
constexpr float kBodyOffset = -0.053050395f;
constexpr float kLinkGap = 0.21f;
// A press counts as a drag once it has moved this far.
constexpr float kDragThreshold = 0.021f;
// Scroll speed per unit of finger distance from the press point, units per second.
constexpr float kScrollSpeed = 1.34f;
// The link stops rising here; the text stops falling at its top.
constexpr float kLinkHighest = -0.55f;
constexpr float kBodyRest = 1;

}  // namespace

void ViewPolicyAndTerms::Init() {
  mc_this = this;
  AView::Init();
  mh_objButExit->SetActive(false);
  SetOrientation();
}

void ViewPolicyAndTerms::SetOrientation() {
  // With scene x = 0 at mid-screen, a left edge at -5 gives w = 10, a body 8 wide and an offset of
  // about -0.53.
  const float w = -2 * ScreenToScene(engine(), {0, 0}).x;
  engine::Transform& body = mh_transBody->transform();
  // The text block, a little below the body's top edge, is as wide as the body.
  for (engine::GameObject* o : {mh_transBody.Get(), &mh_textScroll->gameObject()})
    if (auto* rect = o->GetComponent<engine::RectTransform>()) rect->sizeDelta.x = kBodyShare * w;
  glm::vec3 p = body.localPosition();
  body.SetLocalPosition({kBodyOffset * w, p.y, p.z});
}

void ViewPolicyAndTerms::SetType(EButtonType _eButtonType) {
  me_buttonType = _eButtonType;
  const std::string path = "db/" + std::string(Name(_eButtonType));
  auto asset = engine().resources().Load<engine::TextAsset>(path);
  if (!asset) engine::Log::Error("ViewPolicyAndTerms.SetType: the text " + path + " is missing");
  // A failed load clears the text, so the previous document cannot stay under the new kind.
  mh_textScroll->text = asset ? asset->text : std::string();
  // Measured after the text is assigned, since the height depends on it; a height of 5 puts the
  // link at local y -5.21.
  SetHeightTextScroll(mh_textScroll->preferredHeight());
}

void ViewPolicyAndTerms::SetHeightTextScroll(float _height) {
  engine::Transform& link = mh_transScrollLink->transform();
  glm::vec3 p = link.localPosition();
  link.SetLocalPosition({p.x, -kLinkGap - _height, p.z});
}

void ViewPolicyAndTerms::Show() {
  SetFonAlpha(0);
  mh_textScrollLink->text = me_buttonType == EButtonType::Privacy ? "Privacy policy to link" : "Terms of use to link";
  gameObject().SetActive(true);
  SlideUp();
}

std::string ViewPolicyAndTerms::LinkAddress() const {
  return SiteAddress() + (me_buttonType == EButtonType::Privacy ? "/policy" : "/terms");
}

void ViewPolicyAndTerms::Update() {
  engine::Input& input = engine().input();
  const float y = PointerScene(engine()).y;
  if (BackKeyButton()) {
    SlideDown(false);
    return;
  }
  if (input.PointerDown()) {
    Button* button = PressedButton();
    if (!button) return;
    switch (button->_eButtonType()) {
      case EButtonType::ToLinkPolicyAndTerms:
        button->Click([this] { OpenLink(engine(), LinkAddress()); });
        break;
      case EButtonType::ScrollMoving:
        _pointDownY = y;
        m_isMoving = true;
        break;
      case EButtonType::Exit:
        SlideDown(false);
        break;
      default:
        break;
    }
    return;
  }
  if (!m_isMoving) return;
  if (input.PointerHeld() && !_isScrollMoving) {
    // The frame that crosses the threshold just raises the flag; the text starts to move on the
    // next held frame.
    if (std::abs(_pointDownY - y) > kDragThreshold) _isScrollMoving = true;
  } else if (input.PointerHeld()) {
    _deltaY = y - _pointDownY;
    // Each direction tests its own limit, so text stopped at one end can still move back. A finger
    // 0.5 above the press point gives 0.67 units per second.
    const bool room = _deltaY > 0 ? mh_transScrollLink->transform().position().y < kLinkHighest
                                  : mh_transBody->transform().position().y > kBodyRest;
    if (room) {
      engine::Transform& body = mh_transBody->transform();
      body.SetLocalPosition(body.localPosition() + glm::vec3(0, _deltaY * engine().time().deltaTime() * kScrollSpeed, 0));
    }
  }
  // Both flags drop together, so the next press has to cross the threshold again.
  if (input.PointerUp()) {
    m_isMoving = false;
    _isScrollMoving = false;
  }
}

engine::Routine ViewPolicyAndTerms::IESccrollDown(bool _isExitScena) {
  // The slide is awaited first: rewinding earlier would make the text jump while the view is still
  // moving.
  co_await AViewOthers::IESccrollDown(_isExitScena);
  engine::Transform& body = mh_transBody->transform();
  glm::vec3 p = body.localPosition();
  body.SetLocalPosition({p.x, 0, p.z});
  Hide();
}

}  // namespace Zelk::Setting
