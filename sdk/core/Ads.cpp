/*
 * Holds the SDK's configuration on an engine object and passes the game's calls on to the
 * controller behind it. ZelkAds::Create makes that object from its template, adds the account
 * settings and starts the controller through CreateLocal. After that a call from ZelkSupport goes
 * through ZelkAds::_get to the Ads method and on to mi_main, and is dropped where either is
 * absent. g_instance and mi_ads stand for the same object, so they are set and cleared together.
 */
#include "sdk/core/Ads.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Culture.h"
#include "engine/platform/Device.h"
#include "sdk/bridge/AdUnitsData.h"
#include "sdk/core/Deployment.h"
#include "sdk/core/Main.h"

namespace Zelk::Ads::SDK {

namespace {

// The one SDK object of the process; a Ref, so an object gone with its engine (a test
// that ended) reads as absent.
engine::Ref<Ads> g_instance;

// Both gravity fields share this table of names, so a new position is added here once for the two
// of them.
void ReadGravity(engine::FieldReader& f, std::string_view key, EGravity& out) {
  f.Read(key, out,
         {{"TOP", EGravity::TOP},
          {"BOTTOM", EGravity::BOTTOM},
          {"TOP_LEFT", EGravity::TOP_LEFT},
          {"TOP_RIGHT", EGravity::TOP_RIGHT},
          {"BOTTOM_LEFT", EGravity::BOTTOM_LEFT},
          {"BOTTOM_RIGHT", EGravity::BOTTOM_RIGHT}});
}

// The keys are the spelling used in templates, so renaming a member must leave its key as it is,
// "m_backgroungColor" included.
void ReadAds(Ads& a, engine::FieldReader& f) {
  f.Read("m_isTesting", a.m_isTesting);
  f.Read("m_contentRating", a.m_contentRating,
         {{"_CHILDREN", EContentRating::_CHILDREN}, {"_TEEN", EContentRating::_TEEN}, {"_ADULT", EContentRating::_ADULT}});
  f.Read("me_storeType", a.me_storeType,
         {{"_GOOGLE_PLAY", EStoreType::_GOOGLE_PLAY}, {"_HUAWEI", EStoreType::_HUAWEI}, {"_APPLE", EStoreType::_APPLE}});
  f.Read("m_urlYourSite", a.m_urlYourSite);
  f.Read("m_developerName", a.m_developerName);
  f.Read("m_GooglePlay_PackageName", a.m_GooglePlay_PackageName);
  f.Read("m_Huawei_AppID", a.m_Huawei_AppID);
  f.Read("m_Apple_AppID", a.m_Apple_AppID);
  f.Read("m_isCrossPromotion", a.m_isCrossPromotion);
  f.Read("m_isZelkAdvertising", a.m_isZelkAdvertising);
  f.Read("m_isExchange", a.m_isExchange);
  f.Read("m_isAdmob", a.m_isAdmob);
  f.Read("m_isFacebook", a.m_isFacebook);
  f.Read("m_isUnityAds", a.m_isUnityAds);
  f.Read("m_isHuAds", a.m_isHuAds);
  f.Read("m_isAppLovin", a.m_isAppLovin);
  f.Read("m_isIronSource", a.m_isIronSource);
  f.Read("m_isGameOffers", a.m_isGameOffers);
  f.Read("m_bannerIsUse", a.m_bannerIsUse);
  f.Read("m_bannerStartAwake", a.m_bannerStartAwake);
  f.Read("m_isBackground", a.m_isBackground);
  f.Read("m_backgroungColor", a.m_backgroungColor);
  ReadGravity(f, "me_bannerGravity", a.me_bannerGravity);
  f.Read("m_interstitialIsUse", a.m_interstitialIsUse);
  f.Read("m_interstitialPeriodShow", a.m_interstitialPeriodShow);
  f.Read("m_rewardIsUse", a.m_rewardIsUse);
  f.Read("m_gameTopIsUse", a.m_gameTopIsUse);
  f.Read("m_gameTopStartAwake", a.m_gameTopStartAwake);
  ReadGravity(f, "me_gameTopGravity", a.me_gameTopGravity);
}

}  // namespace

Ads::Ads() : me_bannerGravity(EGravity::BOTTOM), me_gameTopGravity(EGravity::BOTTOM_LEFT) {}

void Ads::Awake() { engine().applicationPause += engine::Delegate<void(bool)>(this, &Ads::OnApplicationPause); }

// Removes the same object and method pair that Awake added; without this the engine's event would
// keep a delegate to a component that is gone.
void Ads::OnDestroy() { engine().applicationPause -= engine::Delegate<void(bool)>(this, &Ads::OnApplicationPause); }

// A pause that arrives while there is no controller is dropped, not kept for later.
void Ads::OnApplicationPause(bool _isPause) {
  if (mi_main) mi_main->OnApplicationPause(_isPause);
}

// Only the default branch has a fallback: the Huawei and Apple identifiers are returned as
// configured, even when empty.
std::string Ads::GetPackageName() const {
  switch (me_storeType) {
    case EStoreType::_HUAWEI:
      return m_Huawei_AppID;
    case EStoreType::_APPLE:
      return m_Apple_AppID;
    default:
      // "a.b.c" has five characters and gives way to the bundle identifier; "com.ab" has six and
      // is returned.
      if (m_GooglePlay_PackageName.size() > 5) return m_GooglePlay_PackageName;
      return engine().backend().GetDevice().facts.bundleIdentifier;
  }
}

void Ads::CreateLocal(IOnZelkAdsCreate* _iOnZelkAdsCreate) {
  // The background starts on only if the banner is in use too: m_isBackground true with
  // m_bannerIsUse false passes false.
  mi_main = Main::Create(_iOnZelkAdsCreate, this, *this, m_isTesting, GetPackageName(), m_zelkAdsAccountId, m_zelkAdsToken,
                         m_contentRating, me_storeType, m_bannerIsUse && m_isBackground, m_backgroungColor);
  // Asked only after mi_main is stored, so a callback made during the request already finds the
  // controller here.
  if (mi_main) mi_main->GetClientID();
}

void Ads::BackgroundSet(bool _isShow) {
  m_isBackground = _isShow;
  if (mi_main) mi_main->BackgroundSet(_isShow);
}

void Ads::BackgroundSetColor(engine::Color _color) {
  m_backgroungColor = _color;
  if (mi_main) mi_main->BackgroundSetColor(_color);
}

void Ads::BannerShow() {
  if (m_bannerIsUse && mi_main) mi_main->BannerShow();
}

void Ads::BannerHide() {
  if (m_bannerIsUse && mi_main) mi_main->BannerHide();
}

// The gravity is stored even when the banner is not in use. The controller's call takes no
// argument, so the field has to be written before it.
void Ads::BannerSetGravity(EGravity _eGravity) {
  me_bannerGravity = _eGravity;
  if (m_bannerIsUse && mi_main) mi_main->BannerSetGravity();
}

float Ads::BannerGetHeight() { return m_bannerIsUse && mi_main ? mi_main->BannerGetHeight() : 0.0f; }

// Zero and negative periods are ignored: with 60 set, a call with 0 leaves 60. The controller is
// not told; a new value is seen at the next read through IAdsGet.
void Ads::InterstitialSetPeriodShow(int _periodShow) {
  if (_periodShow > 0) m_interstitialPeriodShow = _periodShow;
}

// Without a controller the result is false and _onClosed is not called, so the caller has to
// continue by itself.
bool Ads::InterstitialShow(DL_OnInterstitialClosed _onClosed) {
  return mi_main && mi_main->InterstitialShow(std::move(_onClosed));
}

// Zero is also the answer without a controller, so it does not by itself mean that a reward can be
// shown.
int Ads::RewardGetTimeToShowing() { return mi_main ? mi_main->RewardGetTimeToShowing() : 0; }

bool Ads::RewardIsReady() { return m_rewardIsUse && mi_main && mi_main->RewardIsReady(); }

void Ads::RewardShow(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) {
  if (mi_main) mi_main->RewardShow(std::move(_onFinished), false, _key, _value);
}

void Ads::RewardShowIgnore(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) {
  if (mi_main) mi_main->RewardShow(std::move(_onFinished), true, _key, _value);
}

// Needs both m_gameTopIsUse and m_isGameOffers; with either one off the call does nothing.
void Ads::GameTopShow() {
  if (GameTopInUse() && mi_main) mi_main->GameTopShow();
}

void Ads::GameTopHide() {
  if (GameTopInUse() && mi_main) mi_main->GameTopHide();
}

void Ads::GameTopSetGravity(EGravity _eGravity) {
  me_gameTopGravity = _eGravity;
  if (GameTopInUse() && mi_main) mi_main->GameTopSetGravity();
}

bool Ads::RateApp(DL_OnRateApp _onRateApp) { return mi_main && mi_main->RateApp(std::move(_onRateApp)); }

void Ads::RateAppGotoMarket() {
  if (mi_main) mi_main->RateAppGotoMarket();
}

void Ads::OpenSite() {
  if (mi_main) mi_main->OpenSite(m_urlYourSite);
}

void Ads::MoreGames() {
  if (mi_main) mi_main->MoreGames(m_developerName);
}

void Ads::SharedLink(const std::string& _title, const std::string& _link) {
  if (mi_main) mi_main->SharedLink(_title, _link);
}

void Ads::SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) {
  if (mi_main) mi_main->SharedImage(_titleOrUrl, _imageName, _imageType);
}

void Ads::CheckPermissionCamera(DL_OnCheckPermissionCamera _onCheck) {
  if (mi_main) mi_main->CheckPermissionCamera(std::move(_onCheck));
}

void Ads::AppQuitTry() {
  if (mi_main) mi_main->AppQuitTry();
}

void Ads::AppQuit() {
  if (mi_main) mi_main->AppQuit();
}

IAds* ZelkAds::mi_ads = nullptr;

void ZelkAds::Create(engine::Engine& engine, IOnZelkAdsCreate* _iOnZelkAdsCreate) {
  if (_get()) {
    if (_iOnZelkAdsCreate) _iOnZelkAdsCreate->Done();
    return;
  }
  // An SDK whose object went with an earlier engine cannot be used again.
  if (mi_ads) Destroy();
  // The SDK formats every number and date it sends the same way, whatever the
  // user's language.
  engine::SetThreadCulture("en-GB");
  engine.backend().GetDevice().facts.neverSleep = true;
  // Must come before Instantiate, which needs the component types to be known to build the
  // template's object.
  RegisterSdkComponents(engine);
  engine::GameObject& object = engine::Instantiate(engine, "ZelkAds");
  object.SetName("ZelkAds");
  // The controller is given this component as its configuration, so the object has to outlive the
  // scene it was made in.
  engine.DontDestroyOnLoad(object);
  auto* ads = object.GetComponent<ZelkAds>();
  // On this path g_instance stays unset and the listener gets no Done(), so a later Create tries
  // again from the start.
  if (!ads) {
    engine::Log::Error("sdk: the \"ZelkAds\" template has no ZelkAds component; the SDK does not start");
    engine.Destroy(object);
    return;
  }
  // Copied before CreateLocal, which hands both values to the controller.
  const BuildConfig& config = engine.Module<Deployment>().config;
  ads->m_zelkAdsAccountId = config.m_zelkAdsAccountId;
  ads->m_zelkAdsToken = config.m_zelkAdsToken;
  // Both are set before CreateLocal, so code that runs inside it can already reach the SDK through
  // _get.
  g_instance = ads;
  mi_ads = ads;
  ads->CreateLocal(_iOnZelkAdsCreate);
}

// mi_ads is a plain pointer and does not notice when its object goes away, so the Ref decides
// whether it may be handed out.
IAds* ZelkAds::_get() { return g_instance ? mi_ads : nullptr; }

// The controller ends first, while the component it was given still exists. The object may already
// have gone with its engine, hence the check on the Ref; clearing both pointers lets Create start
// anew.
void ZelkAds::Destroy() {
  Main::Destroy();
  if (Ads* ads = g_instance.Get()) ads->engine().Destroy(ads->gameObject());
  g_instance = nullptr;
  mi_ads = nullptr;
}

// True even when there is no SDK and nothing was asked, so the result does not tell that a banner
// is on screen.
bool ZelkSupport::BannerShow() {
  if (IAds* ads = ZelkAds::_get()) ads->BannerShow();
  return true;
}

bool ZelkSupport::InterstitialShow(DL_OnInterstitialClosed _onClosed) {
  IAds* ads = ZelkAds::_get();
  return ads && ads->InterstitialShow(std::move(_onClosed));
}

void ZelkSupport::RewardShow(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) {
  if (IAds* ads = ZelkAds::_get()) ads->RewardShow(std::move(_onFinished), _key, _value);
}

void ZelkSupport::RewardShowIgnore(DL_OnRewardFinished _onFinished, const std::string& _key, const std::string& _value) {
  if (IAds* ads = ZelkAds::_get()) ads->RewardShowIgnore(std::move(_onFinished), _key, _value);
}

void RegisterSdkComponents(engine::Engine& engine) {
  auto& registry = engine.Module<engine::ComponentRegistry>();
  // The registry belongs to the engine, so each new engine registers once. "ZelkAds" stands for
  // the bridge components as well, because both are registered in the same call; a Create after
  // Destroy on the same engine returns here.
  if (registry.Has("ZelkAds")) return;
  registry.Register<ZelkAds>("ZelkAds", [](ZelkAds& a, engine::FieldReader& f) { ReadAds(a, f); });
  RegisterBridgeComponents(registry);
}

}  // namespace Zelk::Ads::SDK
