#pragma once
// The desktop plugin: what the maker's Android plugin is to the SDK, played on the
// desktop with the engine. Register() puts its classes on the engine's Java bridge
// under the plugin's Java class names: the main object
// "com.zelkads.zelkplugin.ZelkAds" and one ad-unit class per kind and network
// ("com.zelkads.zelkplugin.exampleNetworks.ExampleBanner_ADMOB", ...).
//
// Everything the plugin's objects share lives in one PluginContext: the fills and
// their draws, the networks started, the background strip, the overlay it draws on,
// and the timed answers the overlay runs each frame. All of it is main-thread state;
// only the main object's thread answers from elsewhere, and it takes copies.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "plugin/FillConfig.h"
#include "plugin/Overlay.h"

namespace plugin {

inline constexpr const char* kMainClass = "com.zelkads.zelkplugin.ZelkAds";
inline constexpr const char* kMainInterface = "com.zelkads.zelkplugin.IOnClient";
inline constexpr const char* kAdUnitInterface = "com.zelkads.zelkplugin.exampleNetworks.IOnExampleAdUnit";
inline constexpr const char* kAdUnitPackage = "com.zelkads.zelkplugin.exampleNetworks.";
// What the plugin reports as the install referrer on a desktop.
inline constexpr const char* kDesktopReferrer = "utm_source=desktop&utm_medium=direct";

enum class AdKind { Banner, Interstitial, Reward, GameTop };
// "ExampleBanner", ...
const char* KindClassName(AdKind kind);

// The networks the plugin knows, by number, with the member names their classes end in.
struct NetworkName {
  int number;
  const char* member;  // "_ADMOB"
};
const std::vector<NetworkName>& Networks();
// "admob" for "_ADMOB": the key of the fills document and the text the ads show.
std::string NetworkKey(const char* member);
// The maker's own channels (cross promotion, exchange, own advertising) and the game offers.
bool IsOwnNetwork(int number);

struct PluginOptions {
  // Where the client identifier is kept; empty: the engine's data directory.
  std::filesystem::path dataDirectory;
  // The fills; none: from the deployment (the environment or the file beside the program).
  std::optional<FillConfig> fills;
};

class PluginContext final : public std::enable_shared_from_this<PluginContext> {
 public:
  PluginContext(engine::Engine& engine, PluginOptions options);

  engine::Engine& engine;
  const std::filesystem::path dataDirectory;
  FillConfig fills;
  FillDraws draws;
  std::set<int> startedNetworks;
  // The strip behind a banner on screen.
  bool backgroundOn = false;
  engine::Color backgroundColor{0, 0, 0, 1};
  Gravity bannerGravity = Gravity::Bottom;
  // The main object's report of a changed video volume. Main thread.
  std::function<void(int volume)> videoVolumeChanged;
  int videoVolume = 100;

  // The overlay, made on first use (again after the engine dropped it).
  PluginOverlay& Overlay();
  // Runs `action` on the main thread once `seconds` have passed on the unscaled
  // clock, at the earliest in the next frame. Main thread.
  void After(double seconds, std::function<void()> action);
  // Runs what is due, in order; what it schedules waits for a later frame.
  void RunDue();
  // A banner's height on this screen, in screen pixels.
  float BannerHeightPixels() const;
  // The strip behind the banner follows the banner's state and the main object's settings.
  void RefreshBackground(bool bannerOnScreen);
  bool bannerOnScreen() const { return bannerOnScreen_; }

 private:
  struct Due {
    double at;
    std::uint64_t order;
    std::function<void()> action;
  };
  std::vector<Due> due_;
  std::uint64_t nextOrder_ = 0;
  engine::Ref<PluginOverlay> overlay_;
  engine::Ref<engine::GameObject> strip_;
  bool bannerOnScreen_ = false;
};

// Registers the plugin's classes with the engine's Java bridge; call once per engine.
void Register(engine::Engine& engine, PluginOptions options = {});

}  // namespace plugin
