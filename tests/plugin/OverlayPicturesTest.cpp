// What the plugin's ads and dialogs look like, drawn by the engine through the SDL
// software renderer: each shows its bright test-ad colours where they belong, and
// the pictures are saved (build/test/screenshots/plugin) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneRenderer.h"
#include "plugin/Overlay.h"
#include "support/PixelNear.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

using namespace plugin;
using namespace testsupport::plugin;

using testsupport::PixelNear;

// This fixture needs real pixels, so it runs the engine on a hidden SDL window with the software
// renderer and does not build on PluginFixture.
class OverlayPicturesTest : public testing::Test {
 protected:
  OverlayPicturesTest() {
    e.Module<engine::EventSystem>();
    e.Module<engine::SceneRenderer>();
    // A latency of 0.1 s is six frames at 60 frames per second, so the ten frames the test runs
    // after each Load are enough for the ad to be ready.
    plugin::Register(e, {.dataDirectory = std::filesystem::temp_directory_path() / "zelk_plugin_pictures",
                         .fills = plugin::FillConfig::Parse(R"({"default":{"fill":1,"latency":0.1}})", "test")});
    listener.Hear<int, std::string>("OnCrossData").Hear<>("OnLoaded").Hear<>("OnShowing").Hear<>("OnRewarded");
    listener.proxy->Implement("GetBlockInfoGameTopAll", [] {
      return std::vector<std::string>{R"({"C":"a","I":"","T":"Trucks","R":4})", R"({"C":"b","I":"","T":"Boats","R":3})"};
    });
    auto& bridge = e.Module<engine::JavaBridge>();
    auto activity =
        std::get<engine::JavaObjectRef>(bridge.GetStatic(engine::JavaBridge::kPlayerClass, engine::JavaBridge::kCurrentActivity));
    main = bridge.New(plugin::kMainClass, activity, mainListener.proxy);
    for (int n : {3, 9}) main->Call("AddNetworkInit", n, "");
    // The folder has to exist before the first screenshot is saved. The path is relative, so the
    // pictures land below the directory the test is started in.
    std::filesystem::create_directories(kShots);
  }
  // Each round advances the clock by 1/60 s and then draws, so 60 rounds are one second of ad time
  // and the last state is on the frame that Shot reads.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      e.Tick(1.0f / 60);
      e.Render();
    }
  }
  engine::FrameImage Shot(const std::string& name) {
    engine::FrameImage img = sdl.CaptureFrame();
    sdl.SaveScreenshot((kShots / (name + ".png")).string());
    return img;
  }
  // The flag must match the kind: banners and game tops are constructed with a gravity, the
  // full-screen ads without one.
  engine::JavaObjectRef Unit(const std::string& kind, const std::string& network, bool gravity) {
    std::string name = std::string(plugin::kAdUnitPackage) + kind + network;
    auto& bridge = e.Module<engine::JavaBridge>();
    return gravity ? bridge.New(name, listener.proxy, 1) : bridge.New(name, listener.proxy);
  }

  const std::filesystem::path kShots = std::filesystem::path("screenshots") / "plugin";
  // The backend is declared before the engine because the engine is built on it; members are
  // destroyed in reverse order, so the backend also outlives the engine.
  engine::SdlBackend sdl{
      engine::SdlBackendOptions{.width = 1280, .height = 720, .software = true, .vsync = false, .hidden = true}};
  engine::Engine e{sdl};
  Listener listener{plugin::kAdUnitInterface};
  Listener mainListener{plugin::kMainInterface};
  engine::JavaObjectRef main;
};

TEST_F(OverlayPicturesTest, BannerWithItsStripInterstitialRewardedGameTopAndDialogs) {
  main->Call("BackgroundSet", true);
  // The bytes 2E, 86 and DE are 46, 134 and 222, which divided by 255 give about 0.18, 0.525 and
  // 0.87, the strip colour looked for below.
  main->Call("BackgroundSetColor", "#2E86DE");
  engine::JavaObjectRef banner = Unit("ExampleBanner", "_ADMOB", true);
  banner->Call("Load", "ca-test", 2);
  Frames(10);
  banner->Call("Show", 0);
  Frames(2);
  engine::FrameImage img = Shot("banner");
  // Pixels from the top-left corner: the strip just left of the banner (and not at
  // the far left, where the game's buttons are), the banner's frame and body, the badge.
  EXPECT_TRUE(PixelNear(img.At(334, 700), {0.18f, 0.525f, 0.87f, 1})) << "strip";
  EXPECT_FALSE(PixelNear(img.At(20, 700), {0.18f, 0.525f, 0.87f, 1})) << "no strip at the edge";
  EXPECT_TRUE(PixelNear(img.At(640, 650), plugin::ui::kOrange)) << "frame";
  EXPECT_TRUE(PixelNear(img.At(900, 690), plugin::ui::kSun)) << "body";
  EXPECT_TRUE(PixelNear(img.At(380, 700), plugin::ui::kPink)) << "badge";
  // Every ad is taken away before the next one is shown, so that its colours cannot turn up at the
  // points checked in the next picture.
  banner->Call("Hide");

  engine::JavaObjectRef inter = Unit("ExampleInterstitial", "_ADMOB", false);
  inter->Call("Load", "ca-test", 1);
  Frames(10);
  inter->Call("Show", 1);
  // Eighty frames are about 1.33 s, past the show time of 1 s, so the close button is there to be
  // checked.
  Frames(80);
  img = Shot("interstitial");
  EXPECT_TRUE(PixelNear(img.At(640, 150), plugin::ui::kSky)) << "header band";
  EXPECT_TRUE(PixelNear(img.At(640, 600), plugin::ui::kCream)) << "card";
  EXPECT_TRUE(PixelNear(img.At(1042, 150), plugin::ui::kPink)) << "close button";
  inter->Call("Destroy");

  engine::JavaObjectRef reward = Unit("ExampleReward", "_ADMOB", false);
  reward->Call("Load", "ca-test", 0);
  Frames(10);
  reward->Call("Show", 4);
  // 120 frames are 2 s of a 4 s countdown, so the bar is half full: the point at x = 400 lies in
  // the filled part and the one at x = 880 in the rest.
  Frames(120);
  img = Shot("rewarded_half");
  EXPECT_TRUE(PixelNear(img.At(640, 150), plugin::ui::kLilac)) << "header band";
  EXPECT_TRUE(PixelNear(img.At(400, 520), plugin::ui::kMint)) << "bar filled to half";
  EXPECT_TRUE(PixelNear(img.At(880, 520), plugin::ui::kWhite)) << "bar still to fill";
  // Together with the 120 frames before, this makes 250 frames or about 4.17 s, so the countdown
  // has run out and the reward is the last call heard.
  Frames(130);
  Shot("rewarded_done");
  EXPECT_EQ(listener.calls().back(), "OnRewarded()");
  reward->Call("Destroy");

  engine::JavaObjectRef top = Unit("ExampleGameTop", "_GAME_OFFERS", true);
  // Replaces the gravity 1 given to the constructor. It is set before Show, and the strip then
  // stands at the bottom left, where the pixels below are read.
  top->Call("SetGravity", 4);
  top->Call("Load", R"({"C":"a","I":"","T":"Trucks","R":4})", 0);
  Frames(10);
  top->Call("Show", 3);
  Frames(2);
  img = Shot("game_top");
  EXPECT_TRUE(PixelNear(img.At(2, 600), plugin::ui::kMint)) << "strip frame at the bottom left";
  EXPECT_TRUE(PixelNear(img.At(40, 690), plugin::ui::kSky)) << "the offer's icon";
  top->Call("Destroy");

  // The argument is the language of the dialog, not a number of stars or seconds.
  main->Call("RateApp", 10);
  Frames(2);
  img = Shot("rate_dialog");
  EXPECT_TRUE(PixelNear(img.At(640, 173), plugin::ui::kSky)) << "dialog frame";
  EXPECT_EQ(e.errorCount(), 0);
}

}  // namespace
