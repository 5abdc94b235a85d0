#pragma once
// The plugin's main object, "com.zelkads.zelkplugin.ZelkAds": the client identifier,
// the install referrer, the video volume, the networks to start, the strip behind the
// banner, and the rate, quit, camera and share dialogs. It answers through the
// client's "com.zelkads.zelkplugin.IOnClient" proxy from a thread of its own, so the
// SDK meets its answers on another thread exactly as it does on a phone.
//
// The SDK calls it on the main thread; the dialogs live on the overlay there. Only
// copies of values go to the plugin's thread.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/JavaBridge.h"
#include "plugin/DesktopPlugin.h"
#include "plugin/PluginThread.h"

namespace plugin {

class ZelkAdsPlugin final : public engine::JavaClassObject {
 public:
  // JavaException when the listener is not an implementation of the client interface.
  ZelkAdsPlugin(std::shared_ptr<PluginContext> context, engine::JavaObjectRef activity, engine::JavaObjectRef proxy);
  ~ZelkAdsPlugin() override;

  // The Java methods.
  void Init(bool isTesting, const std::string& token, const std::string& authQuery, int videoVolume, int contentRating,
            bool isBackground, const std::string& backgroundColor, int bannerGravity, int gameTopGravity, int orientation);
  void GetClientID();
  void SetDevInfo(const std::string& packageName, const std::string& sdkVersion, const std::string& operatingSystem,
                  int screenHeight, int screenWidth, int orientation, const std::string& clientId, int clientType,
                  const std::string& language, const std::string& deviceName, const std::string& deviceModel,
                  const std::string& crashServer);
  void GetInstallRefferer(int storeType);
  void OnApplicationPause(bool paused);
  void ChangeOrientationDevice();
  void AddUrlDomins(const std::string& click, const std::string& image, const std::string& video);
  void AddNetworkInit(int network, const std::string& appId);
  void BackgroundSet(bool show);
  void BackgroundSetColor(const std::string& colour);
  void BackgroundSetGravity(int gravity);
  float BannerGetHeight();
  void RateApp(int language);
  void SharedLink(const std::string& title, const std::string& link);
  void SharedImage(const std::string& titleOrUrl, const std::string& imageName, const std::string& imageType);
  void CheckPermissionCamera();
  void AppQuitTry(int language);
  void AppQuit();

  // Test side: the dialog on the overlay, if one is open.
  engine::GameObject* dialog() const { return dialog_.Get(); }
  const std::string& packageName() const { return packageName_; }

 private:
  // Calls the client from the plugin's thread.
  template <class... A>
  void Answer(const char* method, A... args) {
    if (finished_) return;
    engine::JavaObjectRef proxy = proxy_;
    std::string name = method;
    thread_.Post([proxy, name, args...] { proxy->Call(name, args...); });
  }
  struct Choice {
    std::string name;  // the button's object, in English whatever the language
    std::string label;
    int answer;
    engine::Color color;
  };
  // A dialog with a title, a line and buttons; the button pressed is `answer`ed as
  // `callback`, or nothing when `callback` is empty.
  void OpenDialog(const std::string& name, const std::string& title, const std::string& line, const std::vector<Choice>& choices,
                  const char* callback, bool starRow = false);
  void CloseDialog();
  void ReportFault(const std::string& where, const std::string& message);

  std::shared_ptr<PluginContext> context_;
  engine::JavaObjectRef proxy_;
  bool isTesting_ = false;
  std::string packageName_;
  std::string clientServerCrash_;
  std::string urlClick_, urlImage_, urlVideo_;
  bool paused_ = false;
  bool finished_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine::Ref<engine::GameObject> dialog_;
  PluginThread thread_;  // last: ends first, before what its answers read
};

}  // namespace plugin
