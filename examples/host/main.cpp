// The smallest game that carries the ad SDK: it creates the SDK, shows a banner and,
// once one has loaded, an interstitial, and prints every callback it hears. It runs
// on the engine's null backend (no window), with the desktop plugin as the ads'
// platform, so it is also a quick check that the SDK starts and shows ads at all.
//
//   host_example [ASSET_ROOT] [SECONDS]
//
// The desktop plugin reads its fill rates from $ZELK_PLUGIN_FILLS (its all_fill.json
// makes every load fill) and keeps its client identifier in $ZELK_DATA_DIR.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/null/NullBackend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "plugin/DesktopPlugin.h"
#include "plugin/Overlay.h"
#include "sdk/core/Ads.h"

namespace {

using namespace Zelk::Ads;

void Say(const engine::Engine& engine, const std::string& what) {
  std::cout << "[" << engine.time().time() << " s] " << what << std::endl;
}

// The game's side of the SDK: the one object that starts it and hears back.
class HostGame final : public engine::Component, public IOnZelkAdsCreate {
 public:
  void Start() override {
    Say(engine(), "ZelkAds::Create");
    SDK::ZelkAds::Create(engine(), this);
  }

  // The SDK has started (the plugin gave the device's identifier): ask for the banner.
  void Done() override {
    Say(engine(), "callback Done()");
    m_started = true;
    SDK::ZelkSupport::BannerShow();
    Say(engine(), "BannerShow");
  }

  // An interstitial is asked for at a natural pause; until one has loaded the SDK
  // answers false and calls nothing back, so a game just goes on.
  void Update() override {
    if (!m_started || m_interstitialShown || engine().time().time() < m_nextTry) return;
    m_nextTry = engine().time().time() + 1;
    m_interstitialShown = SDK::ZelkSupport::InterstitialShow([this] {
      Say(engine(), "callback DL_OnInterstitialClosed()");
      m_interstitialClosed = true;
    });
    Say(engine(), std::string("InterstitialShow -> ") + (m_interstitialShown ? "true" : "false (none ready yet)"));
  }

  bool m_started = false;
  bool m_interstitialShown = false;
  bool m_interstitialClosed = false;
  double m_nextTry = 0;
};

// Nobody watches a headless run: a stand-in player taps the interstitial's close
// button once it has appeared (after the ad's show time), as a child would.
void TapCloseWhenShown(engine::Engine& engine, engine::NullBackend& backend) {
  engine::GameObject* close = engine.Find(std::string(plugin::kOverlayName) + "/Interstitial/Card/Close");
  if (!close || !close->activeInHierarchy()) return;
  const glm::vec2 at = glm::vec2(close->GetComponent<engine::RectTransform>()->WorldCenter());
  Say(engine, "the player taps the interstitial's close button");
  backend.Push({engine::InputEvent::Type::PointerDown, at});
  engine.Tick(1.0f / 60);
  backend.Push({engine::InputEvent::Type::PointerUp, at});
}

}  // namespace

int main(int argc, char** argv) {
  engine::NullBackend backend;
  engine::Engine engine(backend);
  engine.SetPrefs(std::make_unique<engine::MemoryPrefs>());
  engine.Module<engine::EventSystem>();
  if (argc > 1) engine.resources().SetRoot(argv[1]);
  const double seconds = argc > 2 ? std::atof(argv[2]) : 30;
  // The platform the SDK talks to: on a phone the maker's plugin, here its desktop stand-in.
  plugin::Register(engine);

  engine::GameObject& object = engine.CreateObject("HostGame", &engine.scenes().persistentScene().root().transform());
  HostGame& game = object.AddComponent<HostGame>();
  for (int frame = 0; frame < seconds * 60 && !game.m_interstitialClosed; ++frame) {
    engine.Tick(1.0f / 60);
    engine.Render();
    if (game.m_interstitialShown) TapCloseWhenShown(engine, backend);
  }
  Say(engine, game.m_interstitialClosed ? "done: banner asked for, interstitial shown and closed"
                                        : "stopped before an interstitial was shown and closed");
  return game.m_interstitialClosed ? 0 : 1;
}
