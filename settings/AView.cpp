/*
 * Finds the button a press is meant for, shrinks a wide body on a portrait screen, and slides
 * secondary views over the main one. Update passes at most one button per frame to the virtual
 * OnClick. The slides are routines that move the view, fade its backdrop in step and finish by
 * telling the main view whether to take presses. m_routine holds the current slide and keeps a
 * second one from starting.
 */
#include "settings/AView.h"

#include "engine/core/Engine.h"
#include "engine/physics2d/Physics2D.h"
#include "settings/Button.h"
#include "settings/SceneSpace.h"
#include "settings/ViewMain.h"
#include "settings/ZelkSetting.h"

namespace Zelk::Setting {

namespace {

constexpr float kPortraitShare = 0.8f;
constexpr float kSlideUpSpeed = 2.33f;   // about 0.43 s
constexpr float kSlideDownSpeed = 3.4f;  // about 0.29 s
constexpr float kDownY = -1;
constexpr float kUpY = 1;

void SetY(engine::Transform& t, float y) {
  glm::vec3 p = t.position();
  t.SetPosition({p.x, y, p.z});
}

void SetLocalY(engine::Transform& t, float y) {
  glm::vec3 p = t.localPosition();
  t.SetLocalPosition({p.x, y, p.z});
}

void SetMainActive(bool active) {
  if (IViewMain* main = ViewMain::_get()) main->SetActive(active);
}

}  // namespace

void AView::Init() {
  // Must come before SetOrientation, whose overrides call FitPortrait, which reads this flag.
  m_isPortabled = IsPortraitScreen(engine());
  SetOrientation();
}

void AView::Show() { gameObject().SetActive(true); }

void AView::Hide() { gameObject().SetActive(false); }

void AView::Update() {
  // The back key wins over a pointer press that lands in the same frame.
  if (Button* back = BackKeyButton()) {
    OnClick(*back);
    return;
  }
  if (Button* button = PressedButton()) OnClick(*button);
}

Button* AView::BackKeyButton() { return engine().input().KeyDown(engine::Key::Escape) ? BackButton() : nullptr; }

Button* AView::PressedButton() {
  if (!engine().input().PointerDown()) return nullptr;
  m_collider2D = engine::Physics2D::OverlapPoint(engine(), glm::vec2(PointerScene(engine())));
  return m_collider2D ? m_collider2D->gameObject().GetComponent<Button>() : nullptr;
}

bool AView::FitPortrait() {
  const float fit = kPortraitShare * ZelkSetting::_widthF();
  if (!m_isPortabled || m_widthBodyF <= fit) return false;
  // With a visible width of 1.0 the fit is 0.8, so a body 1.6 wide gets scale 0.5.
  const float s = fit / m_widthBodyF;
  mh_transBodyF->transform().SetLocalScale({s, s, 1});
  return true;
}

Button* AViewOthers::BackButton() {
  if (!mh_objButExit || !mh_objButExit->activeInHierarchy()) return nullptr;
  return mh_objButExit->GetComponent<Button>();
}

bool AViewOthers::IsSliding() const { return m_routine && IsRoutineRunning(*m_routine); }

void AViewOthers::SlideUp() {
  if (!IsSliding()) m_routine = StartRoutine(IESccrollUp());
}

void AViewOthers::SlideDown(bool _isExitScena) {
  if (!IsSliding()) m_routine = StartRoutine(IESccrollDown(_isExitScena));
}

void AViewOthers::SetFonAlpha(float alpha) { mh_sprFon->color.a = alpha; }

void AViewOthers::SetFonActive(bool active) {
  if (active) mh_objFon->SetActive(true);
  if (auto* box = mh_objFon->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(active);
  if (!active) mh_objFon->SetActive(false);
}

engine::Routine AViewOthers::IESccrollUp() {
  SetFonActive(true);
  engine::Transform& slide = mh_trans->transform();
  float s = 0;
  SetY(slide, kDownY);
  while (true) {
    s += engine().time().deltaTime() * kSlideUpSpeed;
    if (s >= 1) break;
    // Maps progress 0..1 to y -1..1: at s = 0.25 the view is at -0.5 and the backdrop's alpha is
    // 0.25.
    SetY(slide, 2 * s - 1);
    SetFonAlpha(s);
    co_await engine::NextFrame();
  }
  SetY(slide, kUpY);
  SetFonAlpha(1);
  mh_objButExit->SetActive(true);
  // Cleared by hand: this routine is still running here, so IsSliding would go on refusing a new
  // slide.
  m_routine.reset();
  // While a secondary view is up the main view ignores presses.
  SetMainActive(false);
}

engine::Routine AViewOthers::IESccrollDown(bool _isExitScena) {
  mh_objButExit->SetActive(false);
  engine::Transform& slide = mh_trans->transform();
  const float y0 = slide.localPosition().y;
  float s = 1;
  while (true) {
    s -= engine().time().deltaTime() * kSlideDownSpeed;
    if (s <= 0) break;
    // Runs from y0 at s = 1 to -1 at s = 0; with y0 = 1, s = 0.75 gives 0.5.
    SetLocalY(slide, s - 1 + s * y0);
    SetFonAlpha(s);
    co_await engine::NextFrame();
  }
  SetY(slide, kDownY);
  SetFonAlpha(0);
  SetFonActive(false);
  m_routine.reset();
  // When the menu is being left, the main view stays deaf to presses during the fade.
  SetMainActive(!_isExitScena);
  if (_isExitScena)
    if (IViewMain* main = ViewMain::_get()) main->ExitScena();
}

}  // namespace Zelk::Setting
