#include "plugin/ZelkAdsPlugin.h"

#include <sys/utsname.h>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/RectTransform.h"
#include "plugin/ClientIdentity.h"

namespace zelkplugin {

namespace {

// The dialogs' texts in the languages the plugin speaks, by system-language number;
// any other language gets English.
struct DialogTexts {
  const char* rateTitle;
  const char* rateLine;
  const char* later;
  const char* quitTitle;
  const char* yes;
  const char* no;
  const char* cameraTitle;
  const char* allow;
  const char* deny;
};

const DialogTexts& TextsFor(int language) {
  static const DialogTexts kEnglish{"Do you like this game?",
                                    "Tap a star to rate it",
                                    "Later",
                                    "Leave the game?",
                                    "Yes",
                                    "No",
                                    "May this game use the camera?",
                                    "Allow",
                                    "Deny"};
  static const DialogTexts kFrench{"Tu aimes ce jeu ?",
                                   "Touche une \u00e9toile pour le noter",
                                   "Plus tard",
                                   "Quitter le jeu ?",
                                   "Oui",
                                   "Non",
                                   "Ce jeu peut-il utiliser la cam\u00e9ra ?",
                                   "Autoriser",
                                   "Refuser"};
  static const DialogTexts kGerman{"Gef\u00e4llt dir dieses Spiel?",
                                   "Tippe auf einen Stern",
                                   "Sp\u00e4ter",
                                   "Spiel verlassen?",
                                   "Ja",
                                   "Nein",
                                   "Darf das Spiel die Kamera benutzen?",
                                   "Erlauben",
                                   "Ablehnen"};
  static const DialogTexts kRussian{
      "\u0422\u0435\u0431\u0435 \u043d\u0440\u0430\u0432\u0438\u0442\u0441\u044f \u044d\u0442\u0430 \u0438\u0433\u0440\u0430?",
      "\u041d\u0430\u0436\u043c\u0438 \u043d\u0430 \u0437\u0432\u0435\u0437\u0434\u0443",
      "\u041f\u043e\u0437\u0436\u0435",
      "\u0412\u044b\u0439\u0442\u0438 \u0438\u0437 \u0438\u0433\u0440\u044b?",
      "\u0414\u0430",
      "\u041d\u0435\u0442",
      "\u041c\u043e\u0436\u043d\u043e \u0438\u0441\u043f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u0442\u044c "
      "\u043a\u0430\u043c\u0435\u0440\u0443?",
      "\u0420\u0430\u0437\u0440\u0435\u0448\u0438\u0442\u044c",
      "\u0417\u0430\u043f\u0440\u0435\u0442\u0438\u0442\u044c"};
  static const DialogTexts kSpanish{"\u00bfTe gusta este juego?",
                                    "Toca una estrella para valorarlo",
                                    "M\u00e1s tarde",
                                    "\u00bfSalir del juego?",
                                    "S\u00ed",
                                    "No",
                                    "\u00bfPuede este juego usar la c\u00e1mara?",
                                    "Permitir",
                                    "Denegar"};
  switch (language) {
    case 14:
      return kFrench;
    case 15:
      return kGerman;
    case 30:
      return kRussian;
    case 34:
      return kSpanish;
    default:
      return kEnglish;
  }
}

// The answers of the plugin's dialogs (the SDK's button-response values).
constexpr int kYes = 0, kNo = 1, kLater = 2;

std::string SystemVersion() {
  utsname u{};
  if (uname(&u) != 0) return "desktop";
  return std::string(u.sysname) + " " + u.release;
}

bool ParseColour(const std::string& text, engine::Color& out) {
  unsigned r = 0, g = 0, b = 0;
  char end = 0;
  if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) != 3) return false;
  out = {r / 255.0f, g / 255.0f, b / 255.0f, 1};
  return true;
}

}  // namespace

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
  std::weak_ptr<bool> alive = alive_;
  context_->videoVolumeChanged = [this, alive](int volume) {
    if (!alive.expired()) Answer("OnSetVideoVolume", volume);
  };
}

ZelkAdsPlugin::~ZelkAdsPlugin() {
  alive_.reset();
  CloseDialog();
}

void ZelkAdsPlugin::Init(bool isTesting, const std::string&, const std::string&, int videoVolume, int, bool isBackground,
                         const std::string& backgroundColor, int bannerGravity, int, int) {
  // The account token and query stay with the plugin; it never writes them anywhere.
  isTesting_ = isTesting;
  context_->videoVolume = videoVolume;
  context_->backgroundOn = isBackground;
  BackgroundSetColor(backgroundColor);
  context_->bannerGravity = GravityOf(bannerGravity);
}

void ZelkAdsPlugin::GetClientID() {
  std::filesystem::path dir = context_->dataDirectory;
  engine::JavaObjectRef proxy = proxy_;
  // Reading and writing the kept identifier is the plugin thread's work.
  thread_.Post([dir, proxy] {
    bool kept = false;
    std::string id = dir.empty() ? NewClientId() : LoadOrCreateClientId(dir, &kept);
    if (!kept) engine::Log::Warning("plugin: the client identifier could not be kept in " + dir.string());
    proxy->Call("OnGetClientID", kClientTypeAppScoped, id, SystemVersion(), std::string(ZELK_BUILD_CODE));
  });
}

void ZelkAdsPlugin::SetDevInfo(const std::string& packageName, const std::string&, const std::string&, int, int, int,
                               const std::string&, int, const std::string&, const std::string&, const std::string&,
                               const std::string& crashServer) {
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
  ReportFault("AddNetworkInit", "no network " + std::to_string(network));
}

void ZelkAdsPlugin::BackgroundSet(bool show) {
  context_->backgroundOn = show;
  context_->RefreshBackground(context_->bannerOnScreen());
}

void ZelkAdsPlugin::BackgroundSetColor(const std::string& colour) {
  engine::Color c;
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

void ZelkAdsPlugin::RateApp(int language) {
  const DialogTexts& t = TextsFor(language);
  OpenDialog("RateDialog", t.rateTitle, t.rateLine, {{t.later, kLater, ui::kSky}}, "OnRateApp", true);
}

void ZelkAdsPlugin::SharedLink(const std::string& title, const std::string& link) {
  OpenDialog("ShareDialog", "Share (test)", title + "\n" + link, {{"OK", kYes, ui::kMint}}, nullptr);
}

void ZelkAdsPlugin::SharedImage(const std::string& titleOrUrl, const std::string& imageName, const std::string& imageType) {
  OpenDialog("ShareDialog", "Share (test)", titleOrUrl + "\n" + imageName + "." + imageType, {{"OK", kYes, ui::kMint}}, nullptr);
}

void ZelkAdsPlugin::CheckPermissionCamera() {
  const DialogTexts& t = TextsFor(10);
  OpenDialog("CameraDialog", t.cameraTitle, "", {{t.allow, kYes, ui::kMint}, {t.deny, kNo, ui::kPink}},
             "OnCheckPermissionCamera");
}

void ZelkAdsPlugin::AppQuitTry(int language) {
  const DialogTexts& t = TextsFor(language);
  OpenDialog("QuitDialog", t.quitTitle, "", {{t.yes, kYes, ui::kPink}, {t.no, kNo, ui::kMint}}, "OnAppTryQuit");
}

void ZelkAdsPlugin::AppQuit() {
  // The plugin's own work ends with the app: no dialog stays, no answer follows.
  finished_ = true;
  CloseDialog();
}

void ZelkAdsPlugin::ReportFault(const std::string& where, const std::string& message) {
  engine::Log::Warning(std::string("plugin: ") + where + ": " + message);
  Answer("OnCrashReport", std::string("ZelkAds: ") + where, message);
}

void ZelkAdsPlugin::CloseDialog() {
  if (engine::GameObject* d = dialog_.Get()) d->engine().Destroy(*d);
  dialog_ = nullptr;
}

void ZelkAdsPlugin::OpenDialog(const std::string& name, const std::string& title, const std::string& line,
                               const std::vector<Choice>& choices, const char* callback, bool starRow) {
  if (finished_) return;
  // One dialog at a time, as on the phone: a new one takes the place of the old.
  CloseDialog();
  PluginOverlay& overlay = context_->Overlay();
  engine::GameObject& view = ui::Box(overlay.gameObject(), name, {1280, 720}, {0, 0}, ui::kDim, true);
  view.AddComponent<Anchor>().mode = Anchor::Mode::FullScreen;
  view.GetComponent<Anchor>()->Place();
  dialog_ = view;
  const glm::vec2 size{660, 380};
  engine::GameObject& card = ui::Box(view, "Card", size, {0, 0}, ui::kSky);
  engine::GameObject& body = ui::Box(card, "Body", size - glm::vec2(16, 16), {0, 0}, ui::kCream);
  ui::Label(body, "Title", title, 36, ui::kNavy, {600, 60}, {0, 120}, true);
  if (!line.empty()) ui::Label(body, "Line", line, 24, ui::kNavy, {600, 70}, {0, 60});

  std::string method = callback ? callback : "";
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
  if (starRow) {
    // Four or five stars: the player likes it (yes); fewer: no.
    for (int i = 0; i < 5; ++i)
      ui::PushButton(
          body, "Star" + std::to_string(i + 1), "\u2605", {84, 84}, {-200.0f + 100 * i, -10}, ui::kSun,
          [answer, i] { answer(i >= 3 ? kYes : kNo); }, 52, ui::kOrange);
  }
  float y = starRow ? -120 : -70;
  float x = -(static_cast<float>(choices.size()) - 1) * 120;
  for (const Choice& c : choices) {
    int value = c.answer;
    engine::Button& button = ui::PushButton(
        body, c.label, c.label, {200, 70}, {x, y}, c.color, [answer, value] { answer(value); }, 30);
    // The back key answers as the last choice does: no, later, deny, OK.
    if (&c == &choices.back()) button.gameObject().AddComponent<engine::BackKey>();
    x += 240;
  }
}

}  // namespace zelkplugin
