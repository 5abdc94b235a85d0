/*
 * Plays the press feedback of the menu's buttons and holds the action back until the animation is
 * over. Click stores the action and starts a routine that advances by frame time, sets the end
 * state and then calls the action; a non-empty mDl_onCclick marks a press as pending. ButtonAudio
 * replaces the scaling with a sliding knob and a colour blend, and Stick places its object once on
 * waking.
 */
#include "settings/Button.h"

#include "engine/core/Engine.h"
#include "settings/SceneSpace.h"
#include "settings/ViewMain.h"
#include "settings/ZelkSetting.h"

namespace Zelk::Setting {

namespace {

constexpr float kPressSpeed = 3.4f;   // the press animation lasts about 0.29 s
constexpr float kSwitchSpeed = 8.9f;  // the switch about 0.11 s
constexpr float kSwitchTravel = 0.1f;

}  // namespace

void Button::Click(DL_OnClick _onClick) {
  if (mDl_onCclick) return;
  mh_trans = &transform();
  mDl_onCclick = std::move(_onClick);
  StartRoutine(IEClick());
}

engine::Routine Button::IEClick() {
  float t = 0;
  co_await engine::NextFrame();
  while (true) {
    t += engine().time().deltaTime() * kPressSpeed;
    if (t >= 1) break;
    IViewMain* main = ViewMain::_get();
    float s = main ? main->GetClickTime(t) : 1;
    glm::vec3 scale = mh_trans->localScale();
    mh_trans->SetLocalScale({s, s, scale.z});
    co_await engine::NextFrame();
  }
  mh_trans->SetLocalScale({1, 1, 1});
  // A copy runs: the action may well end up clearing the pending one.
  DL_OnClick action = mDl_onCclick;
  // The pending action is cleared only after this call, so a press on the same button made from
  // inside the action is still dropped.
  if (action) action();
  mDl_onCclick = nullptr;
}

void Button::OnDisable() {
  if (!mDl_onCclick) return;
  mDl_onCclick = nullptr;
  if (mh_trans) mh_trans->SetLocalScale({1, 1, 1});
}

void ButtonAudio::SetKnobX(float x) {
  glm::vec3 p = mh_transPoint->transform().localPosition();
  mh_transPoint->transform().SetLocalPosition({x, p.y, p.z});
}

void ButtonAudio::Init(bool _status) {
  mh_sprBg->color = ZelkSetting::GetColor(_status);
  SetKnobX(_status ? kSwitchTravel / 2 : -kSwitchTravel / 2);
}

void ButtonAudio::Click(DL_OnClick _onClick, bool _status) {
  m_status = _status;
  m_posXFinish = _status ? kSwitchTravel : -kSwitchTravel;
  Click(std::move(_onClick));
}

void ButtonAudio::Click(DL_OnClick _onClick) {
  if (mDl_onCclick) return;
  mDl_onCclick = std::move(_onClick);
  StartRoutine(IEClick());
}

engine::Routine ButtonAudio::IEClick() {
  float t = 0;
  const float startX = mh_transPoint->transform().localPosition().x;
  co_await engine::NextFrame();
  while (true) {
    t += engine().time().deltaTime() * kSwitchSpeed;
    if (t >= 1) break;
    // The knob covers the full travel from the opposite end: switching on from -0.05 with
    // m_posXFinish 0.1 gives 0 at t = 0.5 and nears 0.05 at the end, which is why the final
    // position is half of m_posXFinish.
    SetKnobX(startX + t * m_posXFinish);
    mh_sprBg->color = engine::Color::Lerp(ZelkSetting::GetColor(!m_status), ZelkSetting::GetColor(m_status), t);
    co_await engine::NextFrame();
  }
  SetKnobX(m_posXFinish * 0.5f);
  mh_sprBg->color = ZelkSetting::GetColor(m_status);
  DL_OnClick action = mDl_onCclick;
  if (action) action();
  mDl_onCclick = nullptr;
}

void Stick::Awake() {
  // The right edge is the left one negated, which holds only while the camera is centred on x = 0.
  float left = ScreenToScene(engine(), {0, 0}).x;
  glm::vec3 p = transform().position();
  transform().SetPosition({me_anchor == engine::TextAnchor::MiddleLeft ? left : -left, p.y, p.z});
}

}  // namespace Zelk::Setting
