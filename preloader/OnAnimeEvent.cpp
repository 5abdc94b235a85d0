/*
 * Exposes OnFinishAnime by name so that an animation event can reach it, and passes the call on to
 * the ZelkPreloader of the main camera, which counts it as one awaited signal.
 */
#include "preloader/OnAnimeEvent.h"

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/ui/Camera.h"
#include "preloader/ZelkPreloader.h"

namespace Zelk::Preloader {

void OnAnimeEvent::Awake() {
  ExposeMethod("OnFinishAnime", [this] { OnFinishAnime(); });
}

void OnAnimeEvent::OnFinishAnime() {
  engine::Camera* camera = engine::Camera::main(engine());
  if (!camera) throw engine::Error("OnAnimeEvent: the scene has no main camera");
  auto* preloader = camera->GetComponent<ZelkPreloader>();
  if (!preloader) throw engine::Error("OnAnimeEvent: the main camera has no ZelkPreloader");
  preloader->OnFinishAnime();
}

}  // namespace Zelk::Preloader
