/*
 * Builds the SDK's parts in dependency order, forwards the game's calls to the ad scenarios, the
 * plugin client and the request sender, and takes the plugin's answers back. Start-up has two
 * stages: Create makes the parts, then GetClientID asks the plugin, whose answer fills in the
 * device information and leads to the first rule request. Answers are posted to the main thread
 * through OnMainThread, which drops them once the controller is gone. The parts are process-wide
 * and hold on to one another, so Destroy has to take them down in its given order.
 */
#include "sdk/core/Main.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/JavaBridge.h"
#include "sdk/bridge/AdUnitsData.h"
#include "sdk/bridge/IClient.h"
#include "sdk/bridge/Platform.h"
#include "sdk/core/Deployment.h"
#include "sdk/core/DevInfo.h"
#include "sdk/core/ScenarioBanner.h"
#include "sdk/core/ScenarioGameTop.h"
#include "sdk/core/ScenarioInterstitial.h"
#include "sdk/core/ScenarioReward.h"
#include "sdk/core/ThreadTimer.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/NetBase.h"
#include "sdk/net/NetInfo.h"
#include "sdk/net/NetRequest.h"
#include "sdk/net/Qurator.h"
#include "sdk/net/QuratorDocuments.h"

namespace Zelk::Ads::SDK {

namespace {

using Net::NetRequest;
using Qurators::Qurator;
using Qurators::TRate;

Net::INetRequest* Requests() { return NetRequest::_get(); }

}  // namespace

std::unique_ptr<Main> Main::mc_main;
IAdsGet* Main::mi_adsGet = nullptr;
// Not owned; emptied when the listener is told or the SDK is destroyed.
IOnZelkAdsCreate* Main::mi_onZelkAdsCreate = nullptr;
// Set only when the listener is also an engine component; it then shows whether that component
// still exists.
engine::Ref<engine::Component> Main::mc_onZelkAdsCreateOwner;
// Tells a listener that never was a component from one whose component has gone, since the
// reference above is null in both cases.
bool Main::m_isOnZelkAdsCreateOwned = false;

IMain* Main::_get() { return mc_main.get(); }

IAdsGet* Main::_iAdsGet() { return mi_adsGet; }

IMain* Main::Create(IOnZelkAdsCreate* _iOnZelkAdsCreate, IAdsGet* _iAdsGet, engine::Component& _component, bool _isTesting,
                    const std::string& _packageName, const std::string& _zelkAdsAccountId, const std::string& _zelkAdsToken,
                    EContentRating _eContentRating, EStoreType _eStoreType, bool _isBackground, engine::Color _backgroundColor) {
  // A second call gets the first controller and its arguments are ignored, the listener included,
  // so the caller has to tell that listener itself.
  if (mc_main) return mc_main.get();
  engine::Engine& engine = _component.engine();
  AdUnitsData* adUnitsData = Platform::GetAdUnitsData(_component.gameObject(), _isTesting);
  // Checked before any shared state is set, so this failure leaves nothing to undo and a later
  // call can try again.
  if (!adUnitsData || !_iAdsGet) {
    engine::Log::Error(std::string("sdk: the SDK's object has no ") + (_isTesting ? "test" : "live") +
                       " identifier sets; the SDK does not start");
    return nullptr;
  }
  mi_onZelkAdsCreate = _iOnZelkAdsCreate;
  mc_onZelkAdsCreateOwner = dynamic_cast<engine::Component*>(_iOnZelkAdsCreate);
  m_isOnZelkAdsCreateOwned = mc_onZelkAdsCreateOwner != nullptr;
  mi_adsGet = _iAdsGet;
  IAdsGet& adsGet = *_iAdsGet;
  const Deployment& deployment = engine.Module<Deployment>();

  // Every SDK timer reads the engine's calendar clock: a scripted run steps it.
  Scenario::SetWallClock(engine.wallClock());
  // The store comes first because the rule holder, the scenarios, the device information and the
  // request sender are all given it.
  dbLocal::Create(engine.prefs());
  IdbLocal& local = *dbLocal::_get();

  // Both callbacks look the controller up when they run, as it does not exist yet here; a call
  // that finds none does nothing.
  Qurator::Create(Qurators::QuratorServices{
      .adsGet = adsGet,
      .local = local,
      .addUrlDomins =
          [](const std::string& click, const std::string& image, const std::string& video) {
            if (IMain* main = _get()) main->AddUrlDomins(click, image, video);
          },
      .addNetworkInit =
          [](EAdNetworkType::E network) {
            if (IMain* main = _get()) main->AddNetworkInit(network);
          },
  });

  engine::JavaBridge& bridge = engine.Module<engine::JavaBridge>();
  const PlatformServices platform{.bridge = bridge, .adsGet = adsGet};
  // The identifier lookup captures a plain pointer to the sets, so they have to live until the
  // scenarios are released.
  ScenarioServices scenarios{
      .adsGet = adsGet,
      .local = local,
      .host = _component,
      .adUnitFactory = Platform::GetAdUnitFactory(platform),
      .adUnitIds = [adUnitsData](EAdNetworkType::E network,
                                 EAdUnitType::E type) { return adUnitsData->GetAdUnitIds(network, type); },
  };
  ScenarioBanner::Create(scenarios);
  ScenarioInterstitial::Create(scenarios);
  ScenarioReward::Create(scenarios);
  ScenarioGameTop::Create(scenarios);

  const std::string authToken = Net::NetBase::MakeAuthToken(_zelkAdsAccountId, _zelkAdsToken);
  Net::NetInfo::_ZELK_ADS_ACCOUNT_ID = _zelkAdsAccountId;

  ThreadTimer::Create(_component);
  ThreadTimer::_get()->SetSessionPeriod(local._sessionPeriod());

  // The request sender holds the device information, so it is made just before it.
  DevInfo::Create(engine.backend(), _packageName, _eStoreType);
  // The program's one client; without one (tests of game code) there is no network.
  std::shared_ptr<engine::HttpClient> http =
      deployment.http ? deployment.http : std::make_shared<engine::OfflineHttpClient>();
  NetRequest::Create(_component, authToken,
                     Net::NetServices{.adsGet = adsGet,
                                      .devInfo = *DevInfo::_get(),
                                      .local = local,
                                      .config = deployment.config,
                                      .http = http,
                                      .rateQuestionId = [] { return TRate::_QID; }});

  const std::string colour = ColorToText(_backgroundColor);
  // The controller shares this client with the request sender. IEQuit watches the client's pending
  // requests, so with a separate client here the app would quit without waiting for the session
  // report.
  mc_main.reset(new Main(_component, _eStoreType, *adUnitsData, std::move(http), deployment.config));
  try {
    // The client takes the controller as the receiver of its answers, so the controller must exist
    // first, and mi_client stays empty until this call returns.
    mc_main->mi_client = Platform::GetPlatformIClient(platform, mc_main.get(), _isTesting, _zelkAdsToken, authToken,
                                                      _eContentRating, local._videoVolume(), _isBackground, colour);
  } catch (const std::exception& e) {
    // Without the plugin there is no client identifier, no network and no dialog:
    // the SDK stays off and the app runs without ads.
    engine::Log::Error(std::string("sdk: the plugin cannot be reached (") + e.what() + "); the SDK does not start");
    // The other parts exist by now and are taken down as at a normal end. With mc_main empty, a
    // later Create starts afresh instead of returning a controller that has no client.
    Destroy();
    return nullptr;
  }
  return mc_main.get();
}

// Takes the main-thread queue now, so that answers arriving on other threads can be posted without
// going through the component.
Main::Main(engine::Component& _component, EStoreType _eStoreType, AdUnitsData& _adUnitsData,
           std::shared_ptr<engine::HttpClient> _http, BuildConfig _config)
    : m_component(_component),
      m_mainThread(_component.engine().mainThread()),
      me_storeType(_eStoreType),
      m_adUnitsData(&_adUnitsData),
      m_http(std::move(_http)),
      m_config(std::move(_config)) {}

Main::~Main() {
  // Goes first, so that actions still queued for the main thread find the controller gone; they
  // hold a plain pointer to it.
  m_alive.reset();
  // The plugin's thread ends with the client, before anything it could call goes.
  mi_client.reset();
}

void Main::Destroy() {
  // The units first, then the plugin (its thread calls this controller), then the rest.
  ScenarioGameTop::Release();
  ScenarioReward::Release();
  ScenarioInterstitial::Release();
  ScenarioBanner::Release();
  mc_main.reset();
  ThreadTimer::Release();
  // From here users go before what they use: the request sender holds the device information and
  // the store, and the device information holds the store.
  NetRequest::Destroy();
  Qurator::Release();
  DevInfo::Destroy();
  dbLocal::Destroy();
  Scenario::SetWallClock(nullptr);
  TRate::Reset();
  // These statics belong to none of the objects released above and would carry the old account
  // over into the next Create.
  Net::NetBase::_AUTH_TOKEN.clear();
  Net::NetInfo::_ZELK_ADS_ACCOUNT_ID.clear();
  mi_adsGet = nullptr;
  mi_onZelkAdsCreate = nullptr;
  mc_onZelkAdsCreateOwner = nullptr;
}

// Gives "#RRGGBB" and drops alpha. Channels are cut, not rounded: 0.5 becomes 127, which is 7F, so
// (1, 0.5, 0) gives "#FF7F00".
std::string Main::ColorToText(engine::Color _color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  for (float channel : {_color.r, _color.g, _color.b}) {
    // A channel outside 0..1 is held at its end rather than wrapping into another colour.
    const int value = static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
    text += kDigits[(value >> 4) & 0xF];
    text += kDigits[value & 0xF];
  }
  return text;
}

// Joins the numbers of the ad types in use with commas: banner and rewarded alone give "0,2", none
// in use gives an empty string.
std::string Main::AdTypeList(const IAdsGet& _adsGet) {
  std::string list;
  const std::pair<bool, EAdUnitType::E> types[] = {{_adsGet._bannerIsUse(), EAdUnitType::E::_BANNER},
                                                   {_adsGet._interstitialIsUse(), EAdUnitType::E::_INTERSTITIAL},
                                                   {_adsGet._rewardIsUse(), EAdUnitType::E::_REWARD},
                                                   {_adsGet._gameTopIsUse(), EAdUnitType::E::_GAME_TOP}};
  for (const auto& [inUse, type] : types)
    if (inUse) list += std::to_string(EAdUnitType::GetIndex(type)) + ",";
  // Drops the comma after the last number; pop_back on an empty string would be undefined.
  if (!list.empty()) list.pop_back();
  return list;
}

// Actions may capture `this`, because the check runs just before the action, on the main thread.
// That holds only while Destroy is called on the main thread too.
void Main::OnMainThread(std::function<void()> action) {
  m_mainThread.Post([alive = m_aliveWeak, action = std::move(action)] {
    if (!alive.expired()) action();
  });
}

void Main::GetClientID() { mi_client->GetClientID(); }

void Main::OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                         const std::string& _bundle_code) {
  // The strings are captured as copies, since the action runs after the plugin's call has
  // returned.
  OnMainThread([this, _clientType, _clientId, _operating_system_version, _bundle_code] {
    OnClientID(_clientType, _clientId, _operating_system_version, _bundle_code);
  });
}

// The second stage of the start-up. The device information is filled in first, because the plugin
// and the requests that follow read the client identifier from it.
void Main::OnClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                      const std::string& _bundle_code) {
  DevInfo::_getW()->OnCreate(_clientType, _clientId, _operating_system_version, _bundle_code);
  const IDevInfo& d = *DevInfo::_get();
  mi_client->SetDevInfo(d._PACKAGE_NAME(), d._SDK_VERSION_FULL(), d._OPERATING_SYSTEM(), d._SCREEN_HEIGHT(), d._SCREEN_WIDTH(),
                        d._SCREEN_ORIENTATION(), d._CLIENT_ID(), d._CLIENT_TYPE(), d._DEVICE_LANGUAGE(), d._MAKE(), d._MODEL(),
                        m_config._URL_CRASH_REPORT);
  // True only for a component listener that was destroyed while the plugin's answer was on its
  // way; its plain pointer must not be used then.
  const bool listenerGone = m_isOnZelkAdsCreateOwned && !mc_onZelkAdsCreateOwner;
  // The pointer is emptied before the call, so a repeated answer from the plugin cannot call
  // Done() twice. Done() runs ahead of Starting(), so settings it changes still count in the first
  // rule request.
  if (IOnZelkAdsCreate* listener = std::exchange(mi_onZelkAdsCreate, nullptr); listener && !listenerGone) listener->Done();
  Starting();
  // The referrer is asked for once per installation; until an install event got
  // through, the stored one is reported again at every start.
  IdbLocal& local = *dbLocal::_get();
  if (local._firstStart()) {
    // The store code is documented as "0", "1" or "2", so it converts to a number; stoi would
    // throw on any other text.
    mi_client->GetInstallRefferer(std::stoi(d._OPERATING_SYSTEM()));
  } else if (std::string stored = local._installRefferer(); !stored.empty()) {
    InstallRefferer(stored);
  }
}

void Main::Starting() {
  Requests()->QuratorInit(
      [](const std::string& _json, const std::any& _object) {
        // Runs for an empty answer as well, before the fallback below. The callback captures no
        // controller, so an answer that comes late does not touch a destroyed one.
        Qurator::ReceiveInit()(_json, _object);
        // Neither the rule server nor its reserve answered. The stored default rules are
        // there for exactly this; the start-up request's own type names none, so without
        // them no ad would show for the whole run.
        if (_json.empty())
          if (Qurator* qurator = Qurator::_get()) qurator->ParseScenarioNew(EAdUnitType::E::_ALL, "", true);
      },
      EAdUnitType::E::_SELECT, AdTypeList(*mi_adsGet), true);
}

void Main::OnGetInstallRefferer(const std::string& _installRefferer) {
  OnMainThread([this, _installRefferer] { InstallRefferer(_installRefferer); });
}

// Serves both a fresh answer and a stored one. Storing comes before sending, so a report that
// fails can be repeated at the next start.
void Main::InstallRefferer(const std::string& _installRefferer) {
  dbLocal::_get()->_installRefferer(_installRefferer);
  Requests()->OnInstallRefferer(_installRefferer);
}

// The stored volume is what Create hands to the plugin client at the next start.
void Main::OnSetVideoVolume(int _videoVolume) {
  OnMainThread([_videoVolume] { dbLocal::_get()->_videoVolume(_videoVolume); });
}

void Main::OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) {
  OnMainThread([_crashDetails, _messageError] { Requests()->SendCrashReport(_crashDetails, _messageError); });
}

void Main::OnApplicationPause(bool _isPause) { ThreadTimer::_get()->OnApplicationPause(_isPause); }

void Main::ChangeOrientationDevice() { mi_client->ChangeOrientationDevice(); }

void Main::AddUrlDomins(const std::string& _domenUrlClick, const std::string& _domenUrlImage, const std::string& _domenUrlVideo) {
  mi_client->AddUrlDomins(_domenUrlClick, _domenUrlImage, _domenUrlVideo);
}

void Main::AddNetworkInit(EAdNetworkType::E _eAdNetworkType) {
  using N = EAdNetworkType::E;
  bool withAppId = false;
  // The application identifier of AdMob is used only in a Google Play build and that of Huawei Ads
  // only in a Huawei build; the other four outside networks use theirs in every store.
  switch (_eAdNetworkType) {
    case N::_ADMOB:
      withAppId = me_storeType == EStoreType::_GOOGLE_PLAY;
      break;
    case N::_HUADS:
      withAppId = me_storeType == EStoreType::_HUAWEI;
      break;
    case N::_FACEBOOK:
    case N::_UNITY_ADS:
    case N::_APPLOVIN:
    case N::_IRON_SOURCE:
      withAppId = true;
      break;
    default:
      break;
  }
  if (withAppId) {
    const IAdUnitsData* set = m_adUnitsData->ForNetwork(_eAdNetworkType);
    mi_client->AddNetworkInit(_eAdNetworkType, set ? set->GetAppId() : "");
  }
  mi_client->AddNetworkInit(_eAdNetworkType, "");
}

void Main::BackgroundSet(bool _isShow) { mi_client->BackgroundSet(_isShow); }

void Main::BackgroundSetColor(engine::Color _color) { mi_client->BackgroundSetColor(ColorToText(_color)); }

// Showing and hiding are one pause switch on the scenario: the request stands until the opposite
// call, whether or not an ad has loaded yet.
void Main::BannerShow() { ScenarioBanner::_get()->SetPause(false); }

void Main::BannerHide() { ScenarioBanner::_get()->SetPause(true); }

// The strip behind the banner is placed by the client, not the scenario, so both have to be told.
void Main::BannerSetGravity() {
  ScenarioBanner::_get()->SetGravity();
  mi_client->BackgroundSetGravity();
}

float Main::BannerGetHeight() { return mi_client->BannerGetHeight(); }

bool Main::InterstitialShow(DL_OnInterstitialClosed _onClosed) {
  return ScenarioInterstitial::_get()->Show(std::move(_onClosed));
}

int Main::RewardGetTimeToShowing() { return ScenarioReward::_get()->RewardGetTimeToShowing(); }

bool Main::RewardIsReady() { return ScenarioReward::_get()->IsReady(); }

void Main::RewardShow(DL_OnRewardFinished _onFinished, bool _isShowIgnore, const std::string& _key, const std::string& _value) {
  ScenarioReward::_get()->Show(std::move(_onFinished), _isShowIgnore, _key, _value);
}

void Main::GameTopShow() { ScenarioGameTop::_get()->SetPause(false); }

void Main::GameTopHide() { ScenarioGameTop::_get()->SetPause(true); }

void Main::GameTopSetGravity() { ScenarioGameTop::_get()->SetGravity(); }

bool Main::RateApp(DL_OnRateApp _onRateApp) {
  const std::int32_t showNext = TRate::_RATE_APP_TIME_SHOW_NEXT;
  // The rating time is in Unix seconds and must have passed: with 1000 stored, the dialog is
  // refused at 1000 and opens at 1001. Zero or less means that no time is known.
  if (showNext <= 0 || showNext >= Scenario::GetUnixTimeStamp() || m_isRateAppOpen) return false;
  // A dialog opened without a callback is open all the same: the flag, not the
  // callback, says so.
  m_isRateAppOpen = true;
  mDL_onRateApp = std::move(_onRateApp);
  // Time spent in the dialog does not count as active time; OnRateApp starts the count again.
  ThreadTimer::_get()->OnApplicationPause(true);
  mi_client->RateApp(SystemLanguage());
  return true;
}

void Main::OnRateApp(int _rateResult) {
  OnMainThread([this, _rateResult] {
    ThreadTimer::_get()->OnApplicationPause(false);
    // The flag and the stored callback are both cleared before the callback runs, so it may call
    // RateApp again without its new callback being lost.
    m_isRateAppOpen = false;
    if (DL_OnRateApp callback = std::exchange(mDL_onRateApp, nullptr)) callback(static_cast<EButtonResponse>(_rateResult));
    // The answer is reported even when the caller gave no callback.
    Requests()->SendRateAppResult(Qurator::ReceiveRate(), _rateResult);
  });
}

void Main::RateAppGotoMarket() { OpenUrl(mi_client->GetPathRateApp()); }

void Main::OpenSite(const std::string& _urlYourSite) { OpenUrl(mi_client->GetUrlSite(_urlYourSite)); }

void Main::MoreGames(const std::string& _developerName) { OpenUrl(mi_client->GetUrlMoreGames(_developerName)); }

// Does nothing once the SDK's component is gone, as the device is reached through its engine.
void Main::OpenUrl(const std::string& _url) {
  if (engine::Component* component = m_component.Get()) component->engine().backend().GetDevice().OpenUrl(_url);
}

void Main::SharedLink(const std::string& _title, const std::string& _link) { mi_client->SharedLink(_title, _link); }

void Main::SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) {
  mi_client->SharedImage(_titleOrUrl, _imageName, _imageType);
}

void Main::CheckPermissionCamera(DL_OnCheckPermissionCamera _onCheck) {
  // A flag marks the pending request because the callback may be empty and so cannot show it.
  if (m_isCameraAsked) return;
  m_isCameraAsked = true;
  mDL_onCheckPermissionCamera = std::move(_onCheck);
  mi_client->CheckPermissionCamera();
}

void Main::OnCheckPermissionCamera(int _buttonResponse) {
  OnMainThread([this, _buttonResponse] {
    // Cleared before the callback runs, so the callback can ask for the permission again.
    m_isCameraAsked = false;
    if (DL_OnCheckPermissionCamera callback = std::exchange(mDL_onCheckPermissionCamera, nullptr))
      callback(static_cast<EButtonResponse>(_buttonResponse));
  });
}

// If the plugin throws, the app quits without asking; otherwise the user's wish to leave would
// have no effect.
void Main::AppQuitTry() {
  try {
    mi_client->AppQuitTry(SystemLanguage());
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("sdk: the quit question could not be asked (") + e.what() + "); quitting");
    AppQuit();
  }
}

void Main::OnAppTryQuit(int _buttonResponse) {
  OnMainThread([this, _buttonResponse] {
    if (_buttonResponse == ToInt(EButtonResponse::_YES)) AppQuit();
  });
}

void Main::AppQuit() {
  // A second "yes" while the first one quits changes nothing.
  if (m_isQuitting) return;
  m_isQuitting = true;
  ThreadTimer& timer = *ThreadTimer::_get();
  timer.Stop();
  // Sent before the quit routine starts: IEQuit ends the app as soon as it sees no pending
  // request, so a later report would be lost.
  Requests()->SendSessionTime(timer.GetActiveTimeInSecond(0));
  mi_client->AppQuit();
  if (engine::Component* component = m_component.Get()) {
    // The child said "yes": nothing more may happen in the game, whatever the network does.
    component->engine().Close(kQuitReportWait);
    component->StartRoutine(IEQuit());
  }
}

// Waits for every pending request of the shared client, not just the session report, looking once
// per frame.
engine::Routine Main::IEQuit() {
  // The engine ends the loop at the close's limit if the report is still on its way.
  while (m_http->PendingCount() > 0) co_await engine::NextFrame();
  m_component->engine().Quit();
}

// The language number for the plugin's dialogs: the one chosen in the settings if there is one,
// else the device's.
int Main::SystemLanguage() const {
  engine::Engine& engine = m_component->engine();
  // The settings menu keeps the chosen language under this key (42: none known).
  constexpr const char* kSettingLanguage = "mk_languageZelkSetting";
  constexpr int kUnknown = static_cast<int>(engine::SystemLanguage::Unknown);
  const int chosen = engine.prefs().GetInt(kSettingLanguage, kUnknown);
  // Only 0 to 41 count as a choice: a stored 10 is returned as it is, while 42, a missing key or a
  // negative number falls through to the device's language.
  if (chosen >= 0 && chosen < kUnknown) return chosen;
  return static_cast<int>(engine.backend().GetDevice().facts.systemLanguage);
}

}  // namespace Zelk::Ads::SDK
