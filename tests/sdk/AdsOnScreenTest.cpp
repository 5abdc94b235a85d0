// The whole ad path on screen, with nothing standing in between: the rule holder
// reads the stored default rules, the real scenarios load the real ad units, the
// units drive the desktop plugin, and the plugin draws on the overlay through the
// SDL software renderer. A banner shows, an interstitial is closed by its button, a
// rewarded ad is watched to its reward; the pictures are checked and saved
// (build/test/screenshots/ads) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/testing/Script.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneRenderer.h"
#include "plugin/Overlay.h"
#include "support/LogCapture.h"
#include "support/PixelNear.h"
#include "tests/sdk/BridgeTestSupport.h"

namespace {

using namespace testsupport::bridge;

using testsupport::PixelNear;

// Puts the ad system together by hand and plays three ads through it, checking events, callbacks
// and pixels. The listener here drops the plugin's main answers, because the test watches the ad
// events in EventNet instead. The fixture creates the client, the rule holder, the scenarios and
// the timer in its constructor and releases them in its destructor; most are reached through
// static _get() calls, so they must not outlive the fixture's members they were given. Time moves
// only through Play, input comes from the scripted backend, and pictures are read back from the
// SDL one.
class SilentMain final : public IOnMain {
 public:
  void OnGetClientID(int, const std::string&, const std::string&, const std::string&) override {}
  void OnGetInstallRefferer(const std::string&) override {}
  void OnSetVideoVolume(int) override {}
  void OnRateApp(int) override {}
  void OnCheckPermissionCamera(int) override {}
  void OnAppTryQuit(int) override {}
  void OnCrashReport(const std::string&, const std::string&) override {}
};

// Holds one complete set-up per test. The order of the members matters: the engine is built on the
// scripted backend, which is built on the SDL one, and they are destroyed in the reverse order.
class AdsOnScreenTest : public testing::Test {
 protected:
  AdsOnScreenTest() {
    e.Module<engine::EventSystem>();
    e.Module<engine::SceneRenderer>();
    // The only rule for fills is the default one: each load succeeds after 0.3 s, so one second of
    // play is enough for an ad to be ready.
    plugin::Register(e, {.dataDirectory = std::filesystem::temp_directory_path() / "zelk_ads_on_screen",
                         .fills = plugin::FillConfig::Parse(R"({"default":{"fill":1,"latency":0.3}})", "all fill")});
    // Placed under the persistent scene's root, so the host does not depend on a loaded scene;
    // this test loads none.
    engine::GameObject& object = e.CreateObject("ZelkAds", &e.scenes().persistentScene().root().transform());
    host = &object.AddComponent<Host>();
    // The preferences live in memory, so each run starts without stored rules or settings from an
    // earlier one. DevInfo is given *local and therefore has to be made after it.
    local = std::make_unique<dbLocal>(prefs);
    devInfo = std::make_unique<DevInfo>(scripted, *local, "com.zelk.carfix", EStoreType::_GOOGLE_PLAY);
    PlatformServices platform{.bridge = e.Module<engine::JavaBridge>(),
                              .adsGet = ads,
                              .devInfo = [this] { return devInfo.get(); },
                              .net = [this] { return &events; }};
    // The last argument is the colour of the strip behind the banner, which the first pixel check
    // of the test looks for.
    client = Platform::GetPlatformIClient(platform, &main, false, "", "", EContentRating::_CHILDREN, 50, true, "#2E86DE");
    // addNetworkInit goes through `client`, so the client must exist before the rule holder can
    // call it.
    Qurator::Create(QuratorServices{.adsGet = ads,
                                    .local = *local,
                                    .addNetworkInit = [this](Network n) { client->AddNetworkInit(n, ""); },
                                    .net = [this] { return &events; }});
    ScenarioServices s{.adsGet = ads,
                       .local = *local,
                       .host = *host,
                       .adUnitFactory = Platform::GetAdUnitFactory(platform),
                       .adUnitIds = [](Network, AdType t) -> std::optional<AdUnitIds> {
                         const std::string p = "test-admob-" + EAdUnitType::GetString(t);
                         return AdUnitIds{p + "-low", p + "-medium", p + "-high"};
                       },
                       .net = [this] { return &events; }};
    ScenarioBanner::Create(s);
    ScenarioInterstitial::Create(s);
    ScenarioReward::Create(s);
    ScenarioGameTop::Create(s);
    ThreadTimer::Create(*host, [this] { return &events; });
    std::filesystem::create_directories(kShots);
  }
  // The body runs while the members still exist, so what the static objects refer to is there
  // during each Release(). The client goes first and the timer before the scenarios.
  ~AdsOnScreenTest() override {
    client.reset();
    ThreadTimer::Release();
    ScenarioBanner::Release();
    ScenarioInterstitial::Release();
    ScenarioReward::Release();
    ScenarioGameTop::Release();
    Qurator::Release();
  }

  void Play(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so a product a hair below a whole number does
    // not lose one: 2.5 s gives 150.5, cut to 150 frames, and 1.0 / 60 gives one.
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) e.Tick(1.0f / 60);
  }
  engine::FrameImage Shot(const std::string& name) {
    // Drawn before both the saved file and the returned image, so the two show the same state.
    e.Render();
    sdl.SaveScreenshot((kShots / (name + ".png")).string());
    return sdl.CaptureFrame();
  }
  // A tap on the centre of an overlay object, as the player's finger gives it.
  void Tap(const std::string& path) {
    engine::GameObject* o = e.Find(std::string(plugin::kOverlayName) + "/" + path);
    // A failed ASSERT leaves only this function; the test itself goes on, without the tap.
    ASSERT_TRUE(o) << path;
    glm::vec2 at = o->GetComponent<engine::RectTransform>()->WorldCenter();
    // The press and the release go into separate frames, so the interface sees the button held
    // before it is let go.
    scripted.Feed({{engine::InputEvent::Type::PointerDown, at}});
    Play(1.0 / 60);
    scripted.Feed({{engine::InputEvent::Type::PointerUp, at}});
    Play(1.0 / 60);
  }

  const std::filesystem::path kShots = std::filesystem::path("screenshots") / "ads";
  testsupport::LogCapture log;  // the SDK's chatter stays out of the test output
  // The pixel checks use fixed coordinates, so they depend on this 1280 by 720 size. The hidden
  // window and the software renderer keep the test off the desktop and the graphics card.
  engine::SdlBackend sdl{
      engine::SdlBackendOptions{.width = 1280, .height = 720, .software = true, .vsync = false, .hidden = true}};
  engine::ScriptedBackend scripted{sdl};
  engine::Engine e{scripted};
  // Not owned here: the component belongs to the ZelkAds object inside the engine.
  Host* host = nullptr;
  engine::MemoryPrefs prefs;
  std::unique_ptr<dbLocal> local;
  std::unique_ptr<DevInfo> devInfo;
  CoreAdsGet ads;
  EventNet events;
  SilentMain main;
  std::unique_ptr<IClient> client;
};

TEST_F(AdsOnScreenTest, ABannerAnInterstitialClosedByItsButtonAndARewardedAdWatchedToItsReward) {
  // The stored default rules (AdMob at three levels for each type) reach the scenarios.
  for (AdType type : {AdType::_BANNER, AdType::_INTERSTITIAL, AdType::_REWARD}) Qurator::_get()->ParseScenarioNew(type, "", true);
  ScenarioBanner::_get()->SetPause(false);
  Play(1);
  ASSERT_TRUE(ScenarioBanner::_get()->_isShow());
  engine::FrameImage img = Shot("banner");
  // The expected colour is #2E86DE from the constructor: 46/255 = 0.18, 134/255 = 0.525 and
  // 222/255 = 0.87.
  EXPECT_TRUE(PixelNear(img.At(334, 700), {0.18f, 0.525f, 0.87f, 1})) << "the strip in the configured colour";
  EXPECT_TRUE(PixelNear(img.At(900, 690), plugin::ui::kSun)) << "the banner";
  EXPECT_TRUE(PixelNear(img.At(380, 700), plugin::ui::kPink)) << "its test-ad badge";

  bool closed = false;
  ASSERT_TRUE(ScenarioInterstitial::_get()->Show([&] { closed = true; }));
  Play(1);
  EXPECT_FALSE(e.Find(std::string(plugin::kOverlayName) + "/Interstitial/Card/Close")) << "not before its show time";
  // Together with the second before it this makes 3.5 s of showing, by which time the close button
  // has to be there.
  Play(2.5);
  img = Shot("interstitial");
  EXPECT_TRUE(PixelNear(img.At(640, 150), plugin::ui::kSky)) << "header";
  EXPECT_TRUE(PixelNear(img.At(1042, 150), plugin::ui::kPink)) << "the close button";
  Tap("Interstitial/Card/Close");
  Play(0.1);
  EXPECT_TRUE(closed) << "the caller heard the interstitial close";
  EXPECT_FALSE(e.Find(std::string(plugin::kOverlayName) + "/Interstitial"));

  // Empty until the callback runs, so "not answered yet" stays distinct from "closed without a
  // reward".
  std::optional<bool> rewarded;
  // The key is part of the result, so a reward that came back under another key would count as
  // false.
  ScenarioReward::_get()->Show([&](bool done, const std::string& key, const std::string&) { rewarded = done && key == "coins"; },
                               false, "coins", "5");
  ASSERT_FALSE(rewarded.has_value()) << "the rewarded ad did not show";
  // Half of the rule's 30 s: the bar has to be filled at x = 400 and still empty at x = 900.
  Play(15);
  img = Shot("rewarded_half");
  EXPECT_TRUE(PixelNear(img.At(640, 150), plugin::ui::kLilac)) << "header";
  EXPECT_TRUE(PixelNear(img.At(400, 520), plugin::ui::kMint)) << "half the bar filled";
  EXPECT_TRUE(PixelNear(img.At(900, 520), plugin::ui::kWhite)) << "half still to fill";
  // 15 + 16 = 31 s, one second past the end, so the close button is pressed after the reward is
  // earned.
  Play(16);  // the default rule's 30 s have run out
  Shot("rewarded_done");
  Tap("Rewarded/Card/Close");
  Play(0.1);
  // Checked before the dereference below, since reading an empty optional is undefined behaviour.
  ASSERT_TRUE(rewarded.has_value());
  EXPECT_TRUE(*rewarded);
  // Searched for rather than compared with the last entry, because the same list collects the
  // events of all three ads.
  EXPECT_NE(std::find(events.events.begin(), events.events.end(), "Rewarded(3,2,0,,0)"), events.events.end());
  EXPECT_EQ(e.errorCount(), 0);
}

}  // namespace
