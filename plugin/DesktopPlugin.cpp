/*
 * Sets up the pretend ad plugin and keeps what its ads share. Register makes one context and ties
 * the Java class names to constructors that all hold it. The context owns the queue of delayed
 * actions, the overlay that ads are drawn on and the strip behind the banner. Anything queued with
 * After waits until RunDue finds its time reached, so ad units can answer later without timers of
 * their own.
 */
#include "plugin/DesktopPlugin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "plugin/AdUnit.h"
#include "plugin/ZelkAdsPlugin.h"

namespace plugin {

const char* KindClassName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "ExampleBanner";
    case AdKind::Interstitial:
      return "ExampleInterstitial";
    case AdKind::Reward:
      return "ExampleReward";
    case AdKind::GameTop:
      return "ExampleGameTop";
  }
  return "";
}

// The member text does double duty: Register appends it to the class names, and NetworkKey turns
// it into the key of the fill settings. Changing an entry affects both.
const std::vector<NetworkName>& Networks() {
  static const std::vector<NetworkName> kNetworks = {
      {0, "_CROSS_PROMOTION"}, {1, "_EXCHANGE"}, {2, "_ZELK_ADVERTISING"}, {3, "_ADMOB"},       {4, "_FACEBOOK"},
      {5, "_UNITY_ADS"},       {6, "_HUADS"},    {7, "_APPLOVIN"},         {8, "_IRON_SOURCE"}, {9, "_GAME_OFFERS"},
  };
  return kNetworks;
}

// Drops one leading underscore and lowers the case: "_UNITY_ADS" becomes "unity_ads".
std::string NetworkKey(const char* member) {
  std::string key = member[0] == '_' ? member + 1 : member;
  // The cast to unsigned char is required, as std::tolower is undefined for negative values other
  // than EOF.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool IsOwnNetwork(int number) { return (number >= 0 && number <= 2) || number == 9; }

namespace {

std::filesystem::path DataDirectoryOf(const PluginOptions& options) {
  // A directory given in the options wins, and the default is then not even looked up. An empty
  // path means there is none.
  if (!options.dataDirectory.empty()) return options.dataDirectory;
  try {
    return engine::DefaultDataDirectory();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("plugin: no data directory (") + e.what() + "); the client identifier will not be kept");
    return {};
  }
}

}  // namespace

// The draws are seeded from the fills, so fills has to be declared before draws in the class:
// members are initialised in declaration order.
PluginContext::PluginContext(engine::Engine& e, PluginOptions options)
    : engine(e),
      dataDirectory(DataDirectoryOf(options)),
      fills(options.fills ? std::move(*options.fills) : FillConfig::FromDeployment([](const char* n) { return std::getenv(n); })),
      draws(fills.seed) {}

PluginOverlay& PluginContext::Overlay() {
  // Built on first use and found again afterwards; if the overlay has been destroyed, the next
  // call builds a new one.
  if (PluginOverlay* o = overlay_.Get()) return *o;
  engine::GameObject& root = engine.scenes().persistentScene().root();
  engine::GameObject& object = engine.CreateObject(kOverlayName, &root.transform());
  object.AddComponent<engine::RectTransform>();
  auto& canvas = object.AddComponent<engine::Canvas>();
  canvas.SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  // A banner is a tenth of the screen's height at every shape (BannerGetHeight); what
  // must fit inside the screen fits itself (FitInside).
  canvas.scaleMode = engine::Canvas::ScaleMode::MatchHeight;
  canvas.sortingOrder = kOverlaySortingOrder;
  auto& overlay = object.AddComponent<PluginOverlay>();
  // A weak link, so the overlay does not keep the context alive. It requires the context to be
  // owned by a shared_ptr, as Register arranges.
  overlay.context = weak_from_this();
  overlay_ = overlay;
  return overlay;
}

void PluginContext::After(double seconds, std::function<void()> action) {
  Overlay();  // its frames run the answer
  // Negative delays count as zero. The running number settles the order of actions due at the same
  // moment.
  due_.push_back({engine.time().unscaledTime() + std::max(0.0, seconds), nextOrder_++, std::move(action)});
}

void PluginContext::RunDue() {
  const double now = engine.time().unscaledTime();
  std::vector<Due> ready;
  // Due actions are moved out of the queue before any of them runs. An action may therefore call
  // After without disturbing this loop, and what it adds waits for the next call, even with no
  // delay.
  auto split = std::stable_partition(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now; });
  std::move(split, due_.end(), std::back_inserter(ready));
  due_.erase(split, due_.end());
  // By time, then by order of queuing: actions due at 2.0, 1.5 and 1.5 run second, third, first.
  std::sort(ready.begin(), ready.end(),
            [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
  for (Due& d : ready) {
    try {
      d.action();
    } catch (const std::exception& ex) {
      // The SDK's answer to an event failed; the plugin goes on with its other answers.
      engine::Log::Error(std::string("plugin: an ad event failed: ") + ex.what());
    }
  }
}

// A tenth of the screen's height in whole pixels: 108 on a screen 1080 high.
float PluginContext::BannerHeightPixels() const { return std::round(static_cast<float>(engine.backend().ScreenSize().y) * 0.1f); }

void PluginContext::RefreshBackground(bool bannerOnScreen) {
  bannerOnScreen_ = bannerOnScreen;
  // The strip needs both the setting and a banner on screen. Otherwise it is switched off but kept
  // for the next time.
  bool show = backgroundOn && bannerOnScreen_;
  engine::GameObject* strip = strip_.Get();
  if (!show) {
    if (strip) strip->SetActive(false);
    return;
  }
  if (!strip) {
    PluginOverlay& overlay = Overlay();
    strip = &ui::Box(overlay.gameObject(), "BannerBackground", kBannerStripSize, {0, 0}, backgroundColor);
    strip_ = *strip;
  }
  // Behind every ad and dialog, the banner included.
  strip->transform().SetAsFirstSibling();
  // The anchor is added when the strip is new and reused later. Position and colour are written
  // again on each showing, so changes made meanwhile take effect.
  auto& anchor = strip->GetComponent<Anchor>() ? *strip->GetComponent<Anchor>() : strip->AddComponent<Anchor>();
  anchor.mode = Anchor::Mode::AtGravity;
  anchor.gravity = bannerGravity;
  anchor.size = kBannerStripSize;
  anchor.Place();
  strip->GetComponent<engine::Image>()->color = backgroundColor;
  strip->SetActive(true);
}

void Register(engine::Engine& engine, PluginOptions options) {
  auto context = std::make_shared<PluginContext>(engine, std::move(options));
  auto& bridge = engine.Module<engine::JavaBridge>();
  // The closures share ownership of the context, so it lives as long as the bridge keeps any of
  // them.
  bridge.RegisterConstructor<engine::JavaObjectRef, engine::JavaObjectRef>(
      kMainClass, [context](engine::JavaObjectRef activity, engine::JavaObjectRef proxy) -> engine::JavaObjectRef {
        return std::make_shared<ZelkAdsPlugin>(context, std::move(activity), std::move(proxy));
      });
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Reward, AdKind::GameTop}) {
    for (const NetworkName& n : Networks()) {
      // Four kinds times ten networks give forty names, each the package, the kind's class name
      // and the member, ending for instance in "ExampleBanner_ADMOB".
      std::string name = std::string(kAdUnitPackage) + KindClassName(kind) + n.member;
      // These two kinds sit at a screen position, so their constructors take a gravity as well.
      if (kind == AdKind::Banner || kind == AdKind::GameTop) {
        bridge.RegisterConstructor<engine::JavaObjectRef, int>(
            name, [context, kind, n, name](engine::JavaObjectRef proxy, int gravity) -> engine::JavaObjectRef {
              return DesktopAdUnit::Make(context, name, kind, n, std::move(proxy), gravity);
            });
      } else {
        bridge.RegisterConstructor<engine::JavaObjectRef>(
            name, [context, kind, n, name](engine::JavaObjectRef proxy) -> engine::JavaObjectRef {
              // The fixed 1 merely fills the parameter: a full-screen view is built without
              // reading the gravity.
              return DesktopAdUnit::Make(context, name, kind, n, std::move(proxy), 1);
            });
      }
    }
  }
}

}  // namespace plugin
