/*
 * Takes the SDK's calls by Java method name and answers them through the listener given at
 * construction. Settings such as the banner background and the started networks go into the shared
 * context, where the rest of the plugin reads them. Questions to the player go through OpenDialog,
 * which builds one dialog on the overlay and turns the pressed button into a number for the named
 * callback. The client identifier is the exception: it is read or made on the plugin thread and
 * reported from there. After AppQuit no further dialog opens.
 */
#include "plugin/ZelkAdsPlugin.h"

#include <sys/utsname.h>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/locale/Strings.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/RectTransform.h"
#include "plugin/ClientIdentity.h"

namespace plugin {

namespace {

// The answers of the plugin's dialogs (the SDK's button-response values).
constexpr int kYes = 0, kNo = 1, kLater = 2;

// Gives the kernel's name and release with a space between, such as "Linux 6.1.0", or plain
// "desktop" when uname fails.
std::string SystemVersion() {
  utsname u{};
  if (uname(&u) != 0) return "desktop";
  return std::string(u.sysname) + " " + u.release;
}

// Takes the form "#RRGGBB" and makes the colour opaque: "#FF8000" becomes 1, about 0.5, 0 with
// alpha 1. On failure `out` is left as it was, so callers must check the result.
bool ParseColour(const std::string& text, engine::Color& out) {
  unsigned r = 0, g = 0, b = 0;
  char end = 0;
  if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) != 3) return false;
  out = {r / 255.0f, g / 255.0f, b / 255.0f, 1};
  return true;
}

}  // namespace

// Both arguments are checked before any method is registered, so a wrong listener or activity ends
// the construction with a JavaException.
ZelkAdsPlugin::ZelkAdsPlugin(std::shared_ptr<PluginContext> context, engine::JavaObjectRef activity, engine::JavaObjectRef proxy)
    : JavaClassObject(kMainClass), context_(std::move(context)), proxy_(std::move(proxy)) {
  auto* listener = dynamic_cast<engine::JavaProxy*>(proxy_.get());
  if (!listener || listener->interfaceName() != kMainInterface)
    throw engine::JavaException(std::string(kMainClass) + ": the listener is not an implementation of " + kMainInterface);
  if (!std::dynamic_pointer_cast<engine::JavaActivity>(activity))
    throw engine::JavaException(std::string(kMainClass) + ": the first argument is not the app's activity");
  Method("Init", &ZelkAdsPlugin::Init);
  Method("GetClientID", &ZelkAdsPlugin::GetClientID);
  Method("SetDevInfo", &ZelkAdsPlugin::SetDevInfo);
  Method("GetInstallRefferer", &ZelkAdsPlugin::GetInstallRefferer);
  Method("OnApplicationPause", &ZelkAdsPlugin::OnApplicationPause);
  Method("ChangeOrientationDevice", &ZelkAdsPlugin::ChangeOrientationDevice);
  Method("AddUrlDomins", &ZelkAdsPlugin::AddUrlDomins);
  Method("AddNetworkInit", &ZelkAdsPlugin::AddNetworkInit);
  Method("BackgroundSet", &ZelkAdsPlugin::BackgroundSet);
  Method("BackgroundSetColor", &ZelkAdsPlugin::BackgroundSetColor);
  Method("BackgroundSetGravity", &ZelkAdsPlugin::BackgroundSetGravity);
  Method("BannerGetHeight", &ZelkAdsPlugin::BannerGetHeight);
  Method("RateApp", &ZelkAdsPlugin::RateApp);
  Method("SharedLink", &ZelkAdsPlugin::SharedLink);
  Method("SharedImage", &ZelkAdsPlugin::SharedImage);
  Method("CheckPermissionCamera", &ZelkAdsPlugin::CheckPermissionCamera);
  Method("AppQuitTry", &ZelkAdsPlugin::AppQuitTry);
  Method("AppQuit", &ZelkAdsPlugin::AppQuit);
  // The context is shared and can outlive this object, leaving its callback behind. The callback
  // therefore tests this token before it touches `this`.
  std::weak_ptr<bool> alive = alive_;
  context_->videoVolumeChanged = [this, alive](int volume) {
    if (!alive.expired()) Answer("OnSetVideoVolume", volume);
  };
}

ZelkAdsPlugin::~ZelkAdsPlugin() {
  // Expires the token first, so a volume report from here on no longer reaches this object. The
  // dialog goes too, because its buttons call back into it.
  alive_.reset();
  CloseDialog();
}

void ZelkAdsPlugin::Init(bool isTesting, const std::string&, const std::string&, int videoVolume, int, bool isBackground,
                         const std::string& backgroundColor, int bannerGravity, int, int) {
  // The account token and query stay with the plugin; it never writes them anywhere.
  isTesting_ = isTesting;
  context_->videoVolume = videoVolume;
  context_->backgroundOn = isBackground;
  // A malformed colour is reported as a fault and the earlier colour stays; the remaining settings
  // are still taken.
  BackgroundSetColor(backgroundColor);
  context_->bannerGravity = GravityOf(bannerGravity);
}

void ZelkAdsPlugin::GetClientID() {
  std::filesystem::path dir = context_->dataDirectory;
  engine::JavaObjectRef proxy = proxy_;
  // Reading and writing the kept identifier is the plugin thread's work.
  thread_.Post([dir, proxy] {
    bool kept = false;
    // Without a data directory nothing can be kept: each call makes a new identifier and logs the
    // warning below, but the listener still gets its answer.
    std::string id = dir.empty() ? NewClientId() : LoadOrCreateClientId(dir, &kept);
    if (!kept) engine::Log::Warning("plugin: the client identifier could not be kept in " + dir.string());
    proxy->Call("OnGetClientID", kClientTypeAppScoped, id, SystemVersion(), std::string(ZELK_BUILD_CODE));
  });
}

void ZelkAdsPlugin::SetDevInfo(const std::string& packageName, const std::string&, const std::string&, int, int, int,
                               const std::string&, int, const std::string&, const std::string&, const std::string&,
                               const std::string& crashServer) {
  // Of all the arguments just the package name and the crash server are stored.
  packageName_ = packageName;
  clientServerCrash_ = crashServer;
}

void ZelkAdsPlugin::GetInstallRefferer(int) { Answer("OnGetInstallRefferer", std::string(kDesktopReferrer)); }

void ZelkAdsPlugin::OnApplicationPause(bool paused) { paused_ = paused; }

void ZelkAdsPlugin::ChangeOrientationDevice() {
  // The overlay's views follow the screen every frame; nothing to redo here.
}

void ZelkAdsPlugin::AddUrlDomins(const std::string& click, const std::string& image, const std::string& video) {
  urlClick_ = click;
  urlImage_ = image;
  urlVideo_ = video;
}

void ZelkAdsPlugin::AddNetworkInit(int network, const std::string&) {
  // Starting a network twice (the second time without an identifier) is harmless.
  for (const NetworkName& n : Networks())
    if (n.number == network) {
      context_->startedNetworks.insert(network);
      return;
    }
  // Reached when the number matches no known network; nothing has been recorded as started then.
  ReportFault("AddNetworkInit", "no network " + std::to_string(network));
}

void ZelkAdsPlugin::BackgroundSet(bool show) {
  context_->backgroundOn = show;
  // Passes the banner's present state back in, so a changed setting redraws the strip without
  // altering whether a banner counts as shown.
  context_->RefreshBackground(context_->bannerOnScreen());
}

void ZelkAdsPlugin::BackgroundSetColor(const std::string& colour) {
  engine::Color c;
  // A refused colour leaves both the stored colour and the strip as they were.
  if (!ParseColour(colour, c)) {
    ReportFault("BackgroundSetColor", "not a colour: " + colour);
    return;
  }
  context_->backgroundColor = c;
  context_->RefreshBackground(context_->bannerOnScreen());
}

void ZelkAdsPlugin::BackgroundSetGravity(int gravity) {
  context_->bannerGravity = GravityOf(gravity);
  context_->RefreshBackground(context_->bannerOnScreen());
}

float ZelkAdsPlugin::BannerGetHeight() { return context_->BannerHeightPixels(); }

// The dialogs that the SDK opens with a language speak it; the others speak the app's.
void ZelkAdsPlugin::RateApp(int language) {
  // Three outcomes reach OnRateApp: four or five stars send 0, one to three send 1, and Later
  // sends 2.
  engine::Strings& t = context_->engine.Module<engine::Strings>();
  OpenDialog("RateDialog", t.Get(language, "Do you like this game?"), t.Get(language, "Tap a star to rate it"),
             {{"Later", t.Get(language, "Later"), kLater, ui::kSky}}, "OnRateApp", true);
}

void ZelkAdsPlugin::SharedLink(const std::string& title, const std::string& link) {
  engine::Strings& t = context_->engine.Module<engine::Strings>();
  // With no callback name, OK just closes the dialog and the SDK hears nothing.
  OpenDialog("ShareDialog", t.Get("Share (test)"), title + "\n" + link, {{"OK", t.Get("OK"), kYes, ui::kMint}}, nullptr);
}

void ZelkAdsPlugin::SharedImage(const std::string& titleOrUrl, const std::string& imageName, const std::string& imageType) {
  engine::Strings& t = context_->engine.Module<engine::Strings>();
  // The second line joins name and type with a dot: "photo" and "png" show as "photo.png".
  OpenDialog("ShareDialog", t.Get("Share (test)"), titleOrUrl + "\n" + imageName + "." + imageType,
             {{"OK", t.Get("OK"), kYes, ui::kMint}}, nullptr);
}

void ZelkAdsPlugin::CheckPermissionCamera() {
  // The call brings no language number, so the texts use the lookup without one.
  engine::Strings& t = context_->engine.Module<engine::Strings>();
  OpenDialog("CameraDialog", t.Get("May this game use the camera?"), "",
             {{"Allow", t.Get("Allow"), kYes, ui::kMint}, {"Deny", t.Get("Deny"), kNo, ui::kPink}}, "OnCheckPermissionCamera");
}

void ZelkAdsPlugin::AppQuitTry(int language) {
  engine::Strings& t = context_->engine.Module<engine::Strings>();
  OpenDialog("QuitDialog", t.Get(language, "Leave the game?"), "",
             {{"Yes", t.Get(language, "Yes"), kYes, ui::kPink}, {"No", t.Get(language, "No"), kNo, ui::kMint}}, "OnAppTryQuit");
}

void ZelkAdsPlugin::AppQuit() {
  // The plugin's own work ends with the app: no dialog stays, no answer follows.
  finished_ = true;
  CloseDialog();
}

void ZelkAdsPlugin::ReportFault(const std::string& where, const std::string& message) {
  // A fault goes two ways: to the log, and to the listener as OnCrashReport with the place and the
  // message.
  engine::Log::Warning(std::string("plugin: ") + where + ": " + message);
  Answer("OnCrashReport", std::string("ZelkAds: ") + where, message);
}

void ZelkAdsPlugin::CloseDialog() {
  // With no dialog open there is nothing to destroy, so callers need not check first.
  if (engine::GameObject* d = dialog_.Get()) d->engine().Destroy(*d);
  dialog_ = nullptr;
}

// Builds a dim full-screen view that catches presses, a card on it that shrinks to fit, and a body
// holding the texts and buttons. `callback` may be null for a dialog that reports nothing, and an
// empty `line` leaves its label out. The choices run left to right, and their order matters
// because the last one also gets the back key.
void ZelkAdsPlugin::OpenDialog(const std::string& name, const std::string& title, const std::string& line,
                               const std::vector<Choice>& choices, const char* callback, bool starRow) {
  if (finished_) return;
  // One dialog at a time, as on the phone: a new one takes the place of the old.
  CloseDialog();
  PluginOverlay& overlay = context_->Overlay();
  engine::GameObject& view = ui::Box(overlay.gameObject(), name, {1280, 720}, {0, 0}, ui::kDim, true);
  view.AddComponent<Anchor>().mode = Anchor::Mode::FullScreen;
  // Placed at once, so the view already has its full size before the first LateUpdate; the card's
  // fit below is treated the same way.
  view.GetComponent<Anchor>()->Place();
  dialog_ = view;
  const glm::vec2 size{660, 380};
  engine::GameObject& card = ui::Box(view, "Card", size, {0, 0}, ui::kSky);
  auto& fit = card.AddComponent<FitInside>();
  fit.size = size;
  fit.Place();
  // The body is 16 units smaller than the card each way, which leaves an 8-unit border of the
  // card's colour.
  engine::GameObject& body = ui::Box(card, "Body", size - glm::vec2(16, 16), {0, 0}, ui::kCream);
  ui::Label(body, "Title", title, 36, ui::kNavy, {600, 60}, {0, 120}, true);
  if (!line.empty()) ui::Label(body, "Line", line, 24, ui::kNavy, {600, 70}, {0, 60});

  // Copied into a string that each button's handler keeps, since the handlers run long after this
  // call has returned.
  std::string method = callback ? callback : "";
  // Shared by stars and choices. The dialog is taken down before the answer goes out; a yes to
  // OnAppTryQuit is the case that keeps part of it.
  auto answer = [this, method](int value) {
    if (method == "OnAppTryQuit" && value == kYes) {
      // "Yes" ends the app: the dim view stays, without its card, and takes every
      // press until the app has gone, so nothing reaches the game meanwhile.
      if (engine::GameObject* d = dialog_.Get())
        if (engine::Transform* shown = d->transform().Find("Card")) d->engine().Destroy(shown->gameObject());
    } else {
      CloseDialog();
    }
    if (!method.empty()) Answer(method.c_str(), value);
  };
  // The stars sit 100 units apart, from x = -200 to 200, and are 84 wide, so 16 units separate
  // them.
  if (starRow) {
    // Four or five stars: the player likes it (yes); fewer: no.
    for (int i = 0; i < 5; ++i)
      ui::PushButton(
          body, "Star" + std::to_string(i + 1), "\u2605", {84, 84}, {-200.0f + 100 * i, -10}, ui::kSun,
          [answer, i] { answer(i >= 3 ? kYes : kNo); }, 52, ui::kOrange);
  }
  // The star row reaches down to -10 - 42 = -52, so the choices move lower: at -120 a button 70
  // high has its top at -85.
  float y = starRow ? -120 : -70;
  // Centres the row for any number of choices: one sits at 0, two at -120 and 120. The step of 240
  // leaves 40 units between buttons 200 wide.
  float x = -(static_cast<float>(choices.size()) - 1) * 120;
  for (const Choice& c : choices) {
    // The handler keeps this copy, because the caller's list of choices is gone by the time the
    // button is pressed.
    int value = c.answer;
    engine::Button& button = ui::PushButton(
        body, c.name, c.label, {200, 70}, {x, y}, c.color, [answer, value] { answer(value); }, 30);
    // The back key answers as the last choice does: no, later, deny, OK.
    if (&c == &choices.back()) button.gameObject().AddComponent<engine::BackKey>();
    x += 240;
  }
}

}  // namespace plugin
