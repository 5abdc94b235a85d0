#include "preloader/ZelkPreloader.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "sdk/core/Ads.h"
#include "settings/ZelkSetting.h"

namespace Zelk::Preloader {

namespace {
constexpr float kLogoTypePauseSpeed = 1.44f;  // about 0.69 s before the logotype shows
constexpr float kLogoTypeFadeSpeed = 0.8f;
constexpr float kTimeout = 11.0f;
constexpr float kFadeSpeed = 0.89f;  // the fade to the game lasts about 1.12 s
}  // namespace

void ZelkPreloader::Start() {
  engine::GameObject& anime = engine::Instantiate(engine(), "preloader/anime");
  anime.transform().SetPosition({0, 0, -1});
  anime.transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (engine::GameObject* logoType = mh_transLogoType.Get()) {
    glm::vec3 p = logoType->transform().position();
    logoType->transform().SetPosition({0, -0.84f, p.z});
  }
  if (startSdk)
    startSdk(*this);
  else
    Zelk::Ads::SDK::ZelkAds::Create(engine(), this);
  StartRoutine(IEWarmNextScene());
  logoRoutine_ = StartRoutine(IEShowLogo());
  timeoutRoutine_ = StartRoutine(IETimeout());
}

void ZelkPreloader::Done() { OnFinishAnime(); }

void ZelkPreloader::OnFinishAnime() {
  if (--m_isFinish > 0) return;
  StopRoutine(logoRoutine_);
  StopRoutine(timeoutRoutine_);
  if (loadRoutine_ == 0) loadRoutine_ = StartRoutine(IELoad());
}

engine::Routine ZelkPreloader::IEShowLogo() {
  // A short pause first, so the logo has the stage to itself; the logotype keeps
  // the alpha the scene gave it until then.
  for (float s = 0; s < 1; s += engine().time().deltaTime() * kLogoTypePauseSpeed) co_await engine::NextFrame();
  float s = 0;
  while (s < 1) {
    s += engine().time().deltaTime() * kLogoTypeFadeSpeed;
    if (auto* logoType = mh_sprLogoType.Get()) SetAlpha(*logoType, std::min(s, 1.0f));
    co_await engine::NextFrame();
  }
}

engine::Routine ZelkPreloader::IETimeout() {
  for (float t = 0; t < kTimeout; t += engine().time().deltaTime()) co_await engine::NextFrame();
  // Neither the logo nor the SDK has to hold the child at the door for longer.
  OnFinishAnime();
  OnFinishAnime();
}

engine::Routine ZelkPreloader::IELoad() {
  engine::SpriteRenderer* fader = mh_fader.Get();
  if (fader) {
    SetAlpha(*fader, 0);
    fader->gameObject().SetActive(true);
  }
  float alpha = 0;
  while (alpha < 1) {
    co_await engine::NextFrame();
    alpha += engine().time().deltaTime() * kFadeSpeed;
    if ((fader = mh_fader.Get())) SetAlpha(*fader, std::min(alpha, 1.0f));
  }
  // The very first start picks the settings language here, before the game reads it.
  Zelk::Setting::ZelkSetting::GetLanguage(engine());
  engine().scenes().LoadScene(kGameScene);
}

engine::Routine ZelkPreloader::IEWarmNextScene() {
  // One step a frame, so no frame of the logo stalls for it.
  for (auto& step : warmSteps) {
    co_await engine::NextFrame();
    step(engine());
  }
}

void ZelkPreloader::SetAlpha(engine::SpriteRenderer& sprite, float alpha) {
  engine::Color c = sprite.color;
  c.a = alpha;
  sprite.color = c;
}

}  // namespace Zelk::Preloader
