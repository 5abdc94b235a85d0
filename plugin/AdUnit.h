#pragma once
// One simulated ad unit of one network and kind: the plugin-side object the SDK's
// ad unit drives ("Load", "Show", "Hide", "Destroy", "SetGravity") and whose events
// reach the SDK through the unit's proxy. A load answers after the network's latency
// with a fill or a failure drawn from the fills; a shown ad is drawn on the overlay.
// Every event is delivered on the main thread in a later frame than the call that
// caused it, never from inside the SDK's own call.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/JavaBridge.h"
#include "plugin/DesktopPlugin.h"

namespace plugin {

class DesktopAdUnit final : public engine::JavaClassObject, public std::enable_shared_from_this<DesktopAdUnit> {
 public:
  // JavaException when the proxy is not an implementation of the ad-unit interface.
  static std::shared_ptr<DesktopAdUnit> Make(std::shared_ptr<PluginContext> context, std::string className, AdKind kind,
                                             NetworkName network, engine::JavaObjectRef proxy, int gravity);
  DesktopAdUnit(std::shared_ptr<PluginContext> context, std::string className, AdKind kind, NetworkName network,
                engine::JavaObjectRef proxy, int gravity);
  ~DesktopAdUnit() override;

  // The Java methods.
  void SetGravity(int gravity);
  void Load(const std::string& identifierOrData, int ruleIdOrLevel);
  void Show(int showTime);
  void Hide();
  void Destroy();

  // Test side: the view on the overlay while the ad is on screen.
  engine::GameObject* view() const { return view_.Get(); }

 private:
  enum class State { None, Loading, Ready, Showing };
  struct Offer {
    std::string title;
    std::string line;
    int stars = -1;  // game offers: 0..5
    std::string id;
  };

  // Calls the SDK in a later frame; dropped when a newer load or a destroy came first,
  // unless `evenIfReplaced`.
  void Deliver(std::function<void(engine::JavaObject&)> event, bool evenIfReplaced = false);
  void Finish(bool loaded, int code, const std::string& message);
  bool ReadOffer(const std::string& data);
  std::string Describe() const;

  void BuildBanner();
  void BuildFullScreen(int showTime);
  void BuildGameTop();
  void Close();
  void DropView();

  std::shared_ptr<PluginContext> context_;
  AdKind kind_;
  NetworkName network_;
  engine::JavaObjectRef proxy_;
  Gravity gravity_;
  State state_ = State::None;
  unsigned generation_ = 0;
  int level_ = 0;    // outside networks: the price level of the load
  int ruleId_ = -1;  // own networks: the rule of the load
  Offer offer_;
  bool rewarded_ = false;
  engine::Ref<engine::GameObject> view_;
};

}  // namespace plugin
