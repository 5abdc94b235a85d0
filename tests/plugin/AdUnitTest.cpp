// The simulated ad units: loads answer after the network's latency with the fill or
// the failure the fills give, on the main thread and never inside the SDK's call;
// shown ads are drawn on the overlay and report shows, clicks, rewards and closing.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "plugin/AdUnit.h"
#include "plugin/ZelkAdsPlugin.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

using namespace plugin;
using namespace testsupport::plugin;

// Fill rates of only 0 and 1 make each outcome certain whatever the seed draws, so the tests can
// name the answer they expect. The second argument of Load picks the entry in "levels": 0 fills
// after 0.2 s, 1 after 0.4 s, and 2 fails after 1 s. A single entry in "failCodes" leaves one code
// to draw. A network that is not listed here, such as the game offers, takes the default and fills
// after 0.5 s.
constexpr const char* kFills = R"({
  "seed": 3,
  "default": { "fill": 1, "latency": 0.5 },
  "networks": {
    "admob":    { "levels": [ {"fill": 1, "latency": 0.2}, {"fill": 1, "latency": 0.4}, {"fill": 0, "latency": 1.0} ],
                  "failCodes": { "3": 1 } },
    "facebook": { "fill": 0, "latency": 0.3, "failCodes": { "2": 1 } }
  }
})";

// One listener serves every ad unit a test makes, so its record mixes their calls in order of
// arrival. Tests call Clear before the step they want to check, otherwise an earlier OnLoaded
// would still be in the list.
class AdUnitTest : public PluginFixture {
 protected:
  AdUnitTest() : PluginFixture(kFills) {
    // The template arguments are the argument types of each interface method. They also decide the
    // recorded text: OnFailedToLoad with 3 and "No fill" is kept as "OnFailedToLoad(3,No fill)".
    unit.Hear<int, std::string>("OnCrossData")
        .Hear<>("OnLoaded")
        .Hear<int, std::string>("OnFailedToLoad")
        .Hear<>("OnShowing")
        .Hear<>("OnClicked")
        .Hear<std::string>("OnClickedGameList")
        .Hear<>("OnClosed")
        .Hear<>("OnDestroy")
        .Hear<>("OnRewarded");
    // The answer to the plugin's question for the whole game strip. Trucks is also the offer that
    // the game-top test loads, so that test can tell whether the strip leaves out its own offer
    // and lists just Boats.
    unit.proxy->Implement("GetBlockInfoGameTopAll", [] {
      return std::vector<std::string>{R"({"C":"com.zelk.trucks","I":"t.png","T":"Trucks","R":4})",
                                      R"({"C":"com.zelk.boats","I":"b.png","T":"Boats","R":2})"};
    });
    // The networks have to be started before a unit of theirs loads, or the load fails with code
    // 6. The network of the "_UNITY_ADS" unit is left out of this list on purpose: the case "a
    // network never started" depends on it.
    main = bridge().New(plugin::kMainClass, activity(), mainListener.proxy);
    for (int network : {0, 1, 2, 3, 4, 9}) main->Call("AddNetworkInit", network, "");
  }

  // Joins package, kind and network into the class name, for example the package followed by
  // "ExampleBanner_ADMOB". Banners and game tops take a gravity as a further constructor argument,
  // 1 for the bottom edge; the full-screen kinds have none, so the argument lists must differ.
  engine::JavaObjectRef Make(const std::string& kind, const std::string& network) {
    std::string name = std::string(plugin::kAdUnitPackage) + kind + network;
    if (kind == "ExampleBanner" || kind == "ExampleGameTop") return bridge().New(name, unit.proxy, 1);
    return bridge().New(name, unit.proxy);
  }
  // The result is null when nothing stands at that path, which is how the tests check that an ad
  // has left the screen.
  engine::GameObject* Overlay(const std::string& path) { return h.Find(std::string(plugin::kOverlayName) + "/" + path); }

  Listener unit{plugin::kAdUnitInterface};
  Listener mainListener{plugin::kMainInterface};
  engine::JavaObjectRef main;
};

TEST_F(AdUnitTest, LoadsAnswerAfterTheirLatencyAsTheFillsSay) {
  // The fields first and second are the two arguments of Load. For a network's ad, first is the
  // ad-unit identifier; for cross promotion and game offers it is the offer as JSON. The latency
  // is the one the fills give for that network and level, and answer lists the calls in the order
  // they must come.
  struct Case {
    const char* what;
    const char* kind;
    const char* network;
    std::string first;
    int second;
    float latency;
    std::vector<std::string> answer;
  };
  // A refusal keeps the latency too: the admob case without an identifier asks for level 2 and so
  // hears its code 1 only after that level's 1 s. Where an ad carries cross data, OnCrossData must
  // come before OnLoaded. It repeats the second argument of Load and adds the offer's identifier,
  // so 12 with "Y" set to offer-7 gives "OnCrossData(12,offer-7)".
  const std::vector<Case> cases = {
      {"admob fills at low", "ExampleBanner", "_ADMOB", "ca-test/low", 0, 0.2f, {"OnLoaded()"}},
      {"admob fills at medium", "ExampleInterstitial", "_ADMOB", "ca-test/medium", 1, 0.4f, {"OnLoaded()"}},
      {"admob never fills at high", "ExampleReward", "_ADMOB", "ca-test/high", 2, 1.0f, {"OnFailedToLoad(3,No fill)"}},
      {"facebook's network is down", "ExampleBanner", "_FACEBOOK", "fb-test", 2, 0.3f, {"OnFailedToLoad(2,Network error)"}},
      {"no identifier", "ExampleBanner", "_ADMOB", "", 2, 1.0f, {"OnFailedToLoad(1,no ad-unit identifier)"}},
      {"a network never started",
       "ExampleBanner",
       "_UNITY_ADS",
       "u-test",
       0,
       0.5f,
       {"OnFailedToLoad(6,network unity_ads was not started)"}},
      {"cross promotion with an offer",
       "ExampleInterstitial",
       "_CROSS_PROMOTION",
       R"({"Y":"offer-7","C":"c","S":"s","I":"i","V":"v","T":"Paint a boat","D":"d"})",
       12,
       0.5f,
       {"OnCrossData(12,offer-7)", "OnLoaded()"}},
      {"cross promotion without one",
       "ExampleBanner",
       "_CROSS_PROMOTION",
       "",
       12,
       0.5f,
       {"OnFailedToLoad(8,the rule carries no offer)"}},
      {"own advertising", "ExampleBanner", "_ZELK_ADVERTISING", "", 5, 0.5f, {"OnCrossData(5,house-5)", "OnLoaded()"}},
      {"a game offer",
       "ExampleGameTop",
       "_GAME_OFFERS",
       R"({"C":"com.zelk.trucks","I":"t.png","T":"Trucks","R":4})",
       0,
       0.5f,
       {"OnCrossData(0,com.zelk.trucks)", "OnLoaded()"}},
  };
  for (const Case& c : cases) {
    unit.Clear();
    engine::JavaObjectRef ad = Make(c.kind, c.network);
    ad->Call("Load", c.first, c.second);
    EXPECT_TRUE(unit.calls().empty()) << c.what << ": answered inside the call";
    // The answer is boxed in from both sides: for a latency of 0.2 s the record must still be
    // empty at 0.15 s and complete at 0.25 s. The margin of 0.05 s leaves room for the length of a
    // frame.
    h.Seconds(c.latency - 0.05f);
    EXPECT_TRUE(unit.calls().empty()) << c.what << ": answered before its latency";
    h.Seconds(0.1f);
    EXPECT_EQ(unit.calls(), c.answer) << c.what;
    // The listener notes the thread of every call. The test itself drives the engine's frames, so
    // its own thread is the main thread the answers must come on.
    for (const Heard& heard : unit.heard()) EXPECT_EQ(heard.thread, std::this_thread::get_id()) << c.what;
  }
}

// The first load would fail at 1 s. The second starts at 0.1 s and is due at 0.3 s, and the test
// then runs on to 1.6 s. That is past both times, so an old answer that was not dropped would show
// up as a second entry.
TEST_F(AdUnitTest, ANewLoadOrADestroyDropsTheAnswerOfTheOldOne) {
  engine::JavaObjectRef ad = Make("ExampleBanner", "_ADMOB");
  ad->Call("Load", "ca-test/high", 2);  // would fail after 1 s
  h.Seconds(0.1f);
  ad->Call("Load", "ca-test/low", 0);
  h.Seconds(1.5f);
  EXPECT_EQ(unit.calls(), std::vector<std::string>{"OnLoaded()"});
  unit.Clear();
  ad->Call("Load", "ca-test/low", 0);
  // The load is still waiting for its 0.2 s when the unit is destroyed. The full second that
  // follows would bring out a late OnLoaded, and the empty record also shows that a unit destroyed
  // while off screen reports no OnDestroy.
  ad->Call("Destroy");
  h.Seconds(1);
  EXPECT_TRUE(unit.calls().empty());
}

TEST_F(AdUnitTest, TheSameSeedGivesTheSameFills) {
  auto outcomes = [](unsigned seed) {
    plugin::FillDraws draws(seed);
    std::string out;
    // Forty draws at one half make a string of ones and zeros. Two unrelated sequences would agree
    // by chance about once in 2^40, so comparing the strings is enough to tell the seeds apart.
    for (int i = 0; i < 40; ++i) out += draws.Fills(0.5) ? '1' : '0';
    return out;
  };
  EXPECT_EQ(outcomes(11), outcomes(11));
  EXPECT_NE(outcomes(11), outcomes(12));
}

TEST_F(AdUnitTest, ABannerShowsAtItsGravityWithTheStripBehindItAndReportsClicks) {
  main->Call("BackgroundSet", true);
  main->Call("BackgroundSetColor", "#FF7F00");
  engine::JavaObjectRef ad = Make("ExampleBanner", "_ADMOB");
  ad->Call("Load", "ca-test/low", 0);
  h.Seconds(0.3f);
  EXPECT_FALSE(Overlay("BannerBackground")) << "no strip while no banner is on screen";
  unit.Clear();
  ad->Call("Show", 0);
  h.Frames(2);
  EXPECT_EQ(unit.calls(), std::vector<std::string>{"OnShowing()"});
  engine::GameObject* banner = Overlay("Banner");
  engine::GameObject* strip = Overlay("BannerBackground");
  // The checks below go through both pointers, so the test has to stop here if either object is
  // absent.
  ASSERT_TRUE(banner && strip);
  // Bottom gravity: the banner's centre is half its height (36 units = 36 px here) above the bottom.
  glm::vec2 at = h.ScreenPointOf(std::string(plugin::kOverlayName) + "/Banner");
  EXPECT_NEAR(at.x, 640, 0.5);
  EXPECT_NEAR(at.y, 36, 0.5);
  // "#FF7F00" is read as the bytes 255, 127 and 0, hence 127 / 255 for green. The string names no
  // alpha, and the strip comes out opaque.
  EXPECT_EQ(strip->GetComponent<engine::Image>()->color, (engine::Color{1, 127 / 255.0f, 0, 1}));
  // A little wider than the banner and centred with it, not across the whole edge,
  // where it would cover the game's corner buttons.
  EXPECT_EQ(strip->GetComponent<engine::RectTransform>()->sizeDelta.x, plugin::kBannerSize.x + 64);
  EXPECT_NEAR(h.ScreenPointOf(std::string(plugin::kOverlayName) + "/BannerBackground").x, 640, 0.5);
  EXPECT_NE(Overlay("Banner/Body/TestAdBadge"), nullptr) << "a test ad says so";

  unit.Clear();
  h.TapOn(std::string(plugin::kOverlayName) + "/Banner/Body");
  h.Frame();
  EXPECT_EQ(unit.calls(), std::vector<std::string>{"OnClicked()"});
  EXPECT_TRUE(h.backend().device.openedUrls.empty()) << "a test ad opens nothing";

  // Hide takes the banner and its strip off the overlay but keeps the loaded ad, unlike Destroy,
  // after which a new Load would be needed.
  ad->Call("Hide");
  h.Frame();
  EXPECT_FALSE(Overlay("Banner"));
  EXPECT_FALSE(Overlay("BannerBackground"));
  ad->Call("Show", 0);  // still loaded: back without a load
  h.Frame();
  EXPECT_TRUE(Overlay("Banner"));
  ad->Call("Destroy");
  h.Frame();
  EXPECT_FALSE(Overlay("Banner"));
  EXPECT_EQ(h.errors(), 0);
}

// The interstitial is shown first, so simply adding each ad at the end of the overlay would put
// the banner on top of it. Later siblings are drawn over earlier ones; the order must therefore be
// strip, banner, interstitial, whatever the order of the Show calls.
TEST_F(AdUnitTest, ABannerThatComesDuringAFullScreenAdStaysBelowIt) {
  main->Call("BackgroundSet", true);
  engine::JavaObjectRef inter = Make("ExampleInterstitial", "_ADMOB");
  engine::JavaObjectRef banner = Make("ExampleBanner", "_ADMOB");
  inter->Call("Load", "ca-test/low", 0);
  banner->Call("Load", "ca-test/low", 0);
  h.Seconds(0.3f);
  inter->Call("Show", 3);
  banner->Call("Show", 0);
  h.Frame();
  auto index = [&](const char* name) { return Overlay(name)->transform().GetSiblingIndex(); };
  EXPECT_LT(index("BannerBackground"), index("Banner"));
  EXPECT_LT(index("Banner"), index("Interstitial"));
}

// The argument of Show is the number of seconds before the ad may be closed. Until then the card
// carries the CloseIn countdown instead of the Close button, and closing afterwards reports
// OnClosed and then OnDestroy.
TEST_F(AdUnitTest, AnInterstitialCanBeClosedOnceItsShowTimeHasRun) {
  engine::JavaObjectRef ad = Make("ExampleInterstitial", "_ADMOB");
  ad->Call("Load", "ca-test/low", 0);
  h.Seconds(0.3f);
  unit.Clear();
  ad->Call("Show", 3);
  h.Frames(2);
  EXPECT_EQ(unit.calls(), std::vector<std::string>{"OnShowing()"});
  EXPECT_FALSE(Overlay("Interstitial/Card/Close"));
  EXPECT_TRUE(Overlay("Interstitial/Card/CloseIn"));
  h.Seconds(3);
  ASSERT_TRUE(Overlay("Interstitial/Card/Close"));
  unit.Clear();
  h.TapOn(std::string(plugin::kOverlayName) + "/Interstitial/Card/Close");
  h.Frame();
  EXPECT_EQ(unit.calls(), (std::vector<std::string>{"OnClosed()", "OnDestroy()"}));
  EXPECT_FALSE(Overlay("Interstitial"));
}

// The close button was once left outside a square or portrait window (the card kept
// its 880 x 540 at the screen's height), so the ad could never be closed.
TEST_F(AdUnitTest, FullScreenCardsFitAnyWindowWithTheirCloseButtonInside) {
  struct Case {
    glm::ivec2 screen;
    const char* kind;
    const char* view;
  } cases[] = {
      {{1000, 1000}, "ExampleInterstitial", "Interstitial"},
      {{1080, 1920}, "ExampleInterstitial", "Interstitial"},
      {{640, 480}, "ExampleReward", "Rewarded"},
      {{2560, 1080}, "ExampleInterstitial", "Interstitial"},
      {{1280, 720}, "ExampleReward", "Rewarded"},
  };
  for (const Case& c : cases) {
    // The window size is set before the ad is made, so the card is laid out for this screen from
    // its first frame.
    h.backend().screen = c.screen;
    engine::JavaObjectRef ad = Make(c.kind, "_ADMOB");
    ad->Call("Load", "ca-test/low", 0);
    h.Seconds(0.3f);
    ad->Call("Show", 1);
    // With a show time of 1 s, running 1.2 s brings up the interstitial's close button, and the
    // rewarded ad has counted down as well.
    h.Seconds(1.2f);
    const std::string at = std::string(c.view) + " at " + std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
    engine::GameObject* close = Overlay(std::string(c.view) + "/Card/Close");
    engine::GameObject* card = Overlay(std::string(c.view) + "/Card");
    ASSERT_TRUE(close && card) << at;
    // The overlay's world units are screen pixels.
    for (engine::GameObject* o : {card, close}) {
      glm::vec3 corners[4];
      o->RequireComponent<engine::RectTransform>().GetWorldCorners(corners);
      for (const glm::vec3& p : corners) {
        EXPECT_GE(p.x, 0) << at << " " << o->name();
        EXPECT_GE(p.y, 0) << at << " " << o->name();
        EXPECT_LE(p.x, c.screen.x) << at << " " << o->name();
        EXPECT_LE(p.y, c.screen.y) << at << " " << o->name();
      }
    }
    // The overlay is 720 units high; a card that fits beside its margins keeps its size.
    float scale = card->transform().localScale().x;
    // The width of the window in overlay units. At 1000 x 1000 it is 720, less than the 928 that
    // the card and its two margins need, so the card must shrink. At 640 x 480 it is 960, so the
    // card keeps its size even though the window has fewer pixels.
    const float unitsAcross = 720.0f * c.screen.x / c.screen.y;
    if (unitsAcross >= 880 + 2 * 24) {
      EXPECT_FLOAT_EQ(scale, 1) << at;
    } else {
      EXPECT_LT(scale, 1) << at;
    }
    unit.Clear();
    // The tap proves that the button can be reached, and it also clears the overlay so that the
    // next case does not find this card.
    h.TapOn(std::string(plugin::kOverlayName) + "/" + c.view + "/Card/Close");
    h.Frame();
    EXPECT_FALSE(Overlay(c.view)) << at << ": the close button closed it";
  }
}

TEST_F(AdUnitTest, EscClosesAnInterstitialOnlyOnceItMayBeClosed) {
  engine::JavaObjectRef ad = Make("ExampleInterstitial", "_ADMOB");
  ad->Call("Load", "ca-test/low", 0);
  h.Seconds(0.3f);
  ad->Call("Show", 3);
  h.Frames(2);
  unit.Clear();
  // An early Escape must change nothing: the ad stays and no call is reported. Once the 3 s have
  // run, the same key gives the same two calls as a tap on the close button.
  h.PressKey(engine::Key::Escape);
  h.Frame();
  EXPECT_TRUE(Overlay("Interstitial")) << "not before its close button shows";
  EXPECT_TRUE(unit.calls().empty());
  h.Seconds(3);
  h.PressKey(engine::Key::Escape);
  h.Frame();
  EXPECT_EQ(unit.calls(), (std::vector<std::string>{"OnClosed()", "OnDestroy()"}));
  EXPECT_FALSE(Overlay("Interstitial"));
}

TEST_F(AdUnitTest, ARewardedAdRewardsWhenItsCountdownRunsOutAndNotWhenClosedEarly) {
  engine::JavaObjectRef ad = Make("ExampleReward", "_ADMOB");
  // Both rounds use the same unit, which also shows that it can be loaded again after it was
  // closed.
  for (bool watch : {true, false}) {
    ad->Call("Load", "ca-test/low", 0);
    h.Seconds(0.3f);
    unit.Clear();
    ad->Call("Show", 2);
    // The countdown is 2 s long, so 2.2 s runs it out and 1 s stops halfway. The rewarded card has
    // its close button in both cases, whereas an interstitial holds it back until its time is up.
    h.Seconds(watch ? 2.2f : 1.0f);
    ASSERT_TRUE(Overlay("Rewarded/Card/Close"));
    h.TapOn(std::string(plugin::kOverlayName) + "/Rewarded/Card/Close");
    h.Frame();
    std::vector<std::string> want = {"OnShowing()", "OnRewarded()", "OnClosed()", "OnDestroy()"};
    // Closing early leaves out just the second entry, OnRewarded; the other calls and their order
    // stay the same.
    if (!watch) want.erase(want.begin() + 1);
    EXPECT_EQ(unit.calls(), want) << (watch ? "watched" : "closed early");
  }
}

TEST_F(AdUnitTest, TheGameTopShowsItsOfferAndTheOthersOfTheStrip) {
  engine::JavaObjectRef ad = Make("ExampleGameTop", "_GAME_OFFERS");
  ad->Call("Load", R"({"C":"com.zelk.trucks","I":"t.png","T":"Trucks","R":4})", 0);
  h.Seconds(0.6f);
  ad->Call("Show", 3);
  h.Frame();
  engine::GameObject* title = Overlay("GameTop/Body/Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->GetComponent<engine::Text>()->text, "Trucks");
  // A rating of 4 is drawn as four full stars and one empty star, so the text has five signs.
  EXPECT_EQ(Overlay("GameTop/Body/Stars")->GetComponent<engine::Text>()->text, "\u2605\u2605\u2605\u2605\u2606");
  // The strip's own offer is not listed again; the other one is, and answers with its identifier.
  ASSERT_TRUE(Overlay("GameTop/Body/Offer0"));
  // The listener offers Trucks and Boats. With the strip's own Trucks left out, Boats becomes
  // Offer0 and there is nothing left for Offer1.
  EXPECT_FALSE(Overlay("GameTop/Body/Offer1"));
  unit.Clear();
  h.TapOn(std::string(plugin::kOverlayName) + "/GameTop/Body/Offer0");
  h.Frame();
  EXPECT_EQ(unit.calls(), std::vector<std::string>{"OnClickedGameList(com.zelk.boats)"});
}

}  // namespace
