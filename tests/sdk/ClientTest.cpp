// The plugin client: the plugin object made and started with its ten values in
// order, calls by their Java names, the banner's share of the screen, the store
// links, answers passed to the controller on the plugin's thread, and the bridge's
// error for a method the plugin lacks.
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "tests/sdk/BridgeTestSupport.h"
#include "tests/sdk/SdkTestSupport.h"

namespace {

using namespace testsupport::bridge;

// The null argument puts the recorders behind the bridge, so these tests read pluginCalls.
class ClientRecordingTest : public BridgeFixture {
 public:
  ClientRecordingTest() : BridgeFixture(nullptr) {}
};

TEST_F(ClientRecordingTest, ThePluginObjectIsMadeAndStartedWithItsTenValuesInOrder) {
  // Set before Start, because the gravities travel inside Init.
  ads.bannerGravity = EGravity::TOP;
  ads.gameTopGravity = EGravity::BOTTOM_RIGHT;
  Start({Network::_ADMOB});
  // Asserted, not expected: the lines below index the first three entries.
  ASSERT_GE(pluginCalls.size(), 3u);
  EXPECT_EQ(pluginCalls[0], std::string(Client::kPluginClass) + "()");
  // test mode, token, authorisation query, video volume, rating, strip, colour,
  // banner gravity, game-top gravity, orientation (landscape).
  EXPECT_EQ(pluginCalls[1], "Init(1,tok,?id=acc&token=tok,50,0,1,#FF7F00,0,5,3)");
  // AdMob is number 3, and the fixture passes an empty identifier, which leaves nothing after the
  // comma.
  EXPECT_EQ(pluginCalls[2], "AddNetworkInit(3,)");
  // The call takes no argument; the 0 sent is the banner gravity set to TOP above.
  client->BackgroundSetGravity();
  EXPECT_EQ(pluginCalls.back(), "BackgroundSetGravity(0)");
}

TEST_F(ClientRecordingTest, TheBannerHeightIsItsShareOfTheScreen) {
  Start({});
  // Set after Start, so the share must be worked out when asked for: 150 / 1500 = 0.1.
  h.backend().screen = {900, 1500};
  EXPECT_FLOAT_EQ(client->BannerGetHeight(), 0.1f);  // the recorder answers 150 pixels
}

// The recorder registers no AppQuitTry. The error has to name the full signature, with return type
// and argument types, as that is what a maintainer compares with the plugin.
TEST_F(ClientRecordingTest, AMethodThePluginLacksRaisesTheBridgesErrorInTheCaller) {
  Start({});
  try {
    client->AppQuitTry(10);
    // Reached only if the call above didn't throw.
    FAIL() << "no error";
  } catch (const engine::JavaException& e) {
    EXPECT_NE(std::string(e.what()).find("void AppQuitTry(int)"), std::string::npos) << e.what();
  }
}

TEST_F(ClientRecordingTest, StoreLinks) {
  // The client reads the store type from this object at each request for a link, which lets the
  // loop change it without making a new client.
  testsupport::sdk::TestAdsGet config;
  PlatformServices services = PluginServices();
  PlatformServices withStore{.bridge = services.bridge, .adsGet = config, .devInfo = services.devInfo};
  client = Platform::GetPlatformIClient(withStore, &onMain, false, "", "", EContentRating::_CHILDREN, 0, false, "#000000");
  struct Case {
    EStoreType store;
    std::string rate, site, more;
  };
  // Taken from the services' own default, so the test follows if that address changes.
  const std::string huawei = PluginServices().urlHuaweiAppPage + "com.zelk.carfix";
  // For Huawei, rating and more games both lead to the app's page and the publisher's name isn't
  // used. The site link doesn't depend on the store.
  const Case cases[] = {
      {EStoreType::_GOOGLE_PLAY, "market://details?id=com.zelk.carfix", "https://zelk.example/game/com.zelk.carfix",
       "market://search?q=pub:Zelk Games"},
      {EStoreType::_HUAWEI, huawei, "https://zelk.example/game/com.zelk.carfix", huawei},
  };
  for (const Case& c : cases) {
    config.storeType = c.store;
    EXPECT_EQ(client->GetPathRateApp(), c.rate);
    EXPECT_EQ(client->GetUrlSite("https://zelk.example"), c.site);
    EXPECT_EQ(client->GetUrlMoreGames("Zelk Games"), c.more);
  }
  // The site text is used as given.
  EXPECT_EQ(client->GetUrlSite("https://zelk.example/"), "https://zelk.example//game/com.zelk.carfix");
}

// Fill settings that aren't null bring in the desktop plugin, and the empty list starts no ad
// network.
class ClientPluginTest : public BridgeFixture {
 public:
  ClientPluginTest() : BridgeFixture(R"({"default":{"fill":1,"latency":0.1}})") { Start({}); }
};

TEST_F(ClientPluginTest, ThePluginsAnswersReachTheControllerOnThePluginsThread) {
  client->GetClientID();
  client->GetInstallRefferer(0);
  // No frame is run here: these answers come straight from the plugin's thread.
  ASSERT_TRUE(onMain.WaitFor(2));
  auto heard = onMain.heard();
  // Only the beginning is compared; the identifier and versions after it are left open.
  EXPECT_EQ(heard[0].call.rfind("OnGetClientID(3,", 0), 0u) << heard[0].call;
  EXPECT_EQ(heard[1].call, std::string("OnGetInstallRefferer(") + plugin::kDesktopReferrer + ")");
  for (const auto& one : heard) EXPECT_NE(one.thread, std::this_thread::get_id());

  client->AppQuitTry(10);
  // The dialog needs a frame to appear before its button can be tapped.
  h.Frame();
  h.TapOn(std::string(plugin::kOverlayName) + "/QuitDialog/Card/Body/No");
  // Three in all, counting the two answers from above.
  ASSERT_TRUE(onMain.WaitFor(3));
  EXPECT_EQ(onMain.heard()[2].call, "OnAppTryQuit(1)");
}

TEST_F(ClientPluginTest, TheDesktopPluginsBannerIsATenthOfTheScreen) {
  h.backend().screen = {900, 1500};
  EXPECT_FLOAT_EQ(client->BannerGetHeight(), 0.1f);
}

// The identifier sets.
TEST(AdUnitsDataTest, SetsGiveTheirIdentifiersByTypeAndLevel) {
  AdUnitsDataFull full;
  full.m_AppId = "app";
  full.m_bannerLow = "bl";
  full.m_bannerMedium = "bm";
  full.m_bannerHigh = "bh";
  full.m_interstitialHigh = "ih";
  full.m_rewardMedium = "rm";
  // This set has no application identifier, and GetAppId then gives an empty text.
  AdUnitsDataShort shortSet;
  shortSet.m_bannerLow = "x";
  EXPECT_EQ(full.GetAppId(), "app");
  EXPECT_EQ(shortSet.GetAppId(), "");
  // The three places are low, medium and high, in that order.
  EXPECT_EQ(full.GetUnitType(EAdUnitType::E::_BANNER), (AdUnitIds{"bl", "bm", "bh"}));
  EXPECT_EQ(full.GetUnitType(EAdUnitType::E::_INTERSTITIAL), (AdUnitIds{"", "", "ih"}));
  EXPECT_EQ(full.GetUnitType(EAdUnitType::E::_REWARD), (AdUnitIds{"", "rm", ""}));
  // Types without identifiers give three empty texts, not an error.
  for (auto other : {EAdUnitType::E::_GAME_TOP, EAdUnitType::E::_GAME_LIST, EAdUnitType::E::_ALL})
    EXPECT_EQ(full.GetUnitType(other), (AdUnitIds{"", "", ""}));

  // Full and short sets are mixed so that the checks can tell which one a network got: "x" or an
  // empty application identifier means the short set, "bl", "bm", "bh" the full one.
  AdUnitsiOS ios;
  AdUnitsAndroid android;
  android.SetDummyData(full, shortSet, full, shortSet, shortSet, full);
  ios.SetDummyData(full, shortSet, full, shortSet, shortSet, full);
  EXPECT_EQ(ios.GetHuAds(), nullptr);
  ASSERT_NE(android.GetHuAds(), nullptr);
  EXPECT_EQ(android.GetHuAds()->GetUnitType(EAdUnitType::E::_BANNER)[0], "x");
  // No value means that the network has no set here, which differs from a set whose identifiers
  // are empty.
  EXPECT_EQ(ios.GetAdUnitIds(Network::_HUADS, EAdUnitType::E::_BANNER), std::nullopt);
  EXPECT_EQ(android.GetAdUnitIds(Network::_UNITY_ADS, EAdUnitType::E::_BANNER), (AdUnitIds{"bl", "bm", "bh"}));
  EXPECT_EQ(android.ForNetwork(Network::_FACEBOOK)->GetAppId(), "");
  EXPECT_EQ(android.ForNetwork(Network::_CROSS_PROMOTION), nullptr);
}

TEST(AdUnitsDataTest, TheSetsComeFromTheTemplateAndTestModePicksTheTestKind) {
  engine::Harness h;
  // The template names its components by type, so they must be registered before it is
  // instantiated.
  RegisterBridgeComponents(h.engine().Module<engine::ComponentRegistry>());
  // One object carries both the live and the test component, and the flag given to GetAdUnitsData
  // picks between them.
  const char* doc = R"({"name": "ZelkAds", "components": [
    {"type": "AdUnitsAndroid", "fields": {"m_admobAds": {"m_AppId": "live-app", "m_bannerHigh": "live-bh"}}},
    {"type": "AdUnitsDummyAndroid", "fields": {"m_admobAds": {"m_AppId": "test-app", "m_bannerHigh": "test-bh"},
                                              "m_huaweiAds": {"m_rewardLow": "test-hu-rl"}}}]})";
  auto t = engine::Template::Parse(h.engine().resources(), "test/ZelkAds", doc);
  engine::GameObject& sdk = engine::Instantiate(h.engine(), *t);
  AdUnitsData* live = Platform::GetAdUnitsData(sdk, false);
  AdUnitsData* test = Platform::GetAdUnitsData(sdk, true);
  ASSERT_TRUE(live && test);
  EXPECT_EQ(live->m_admobAds.GetAppId(), "live-app");
  EXPECT_EQ(test->m_admobAds.GetAppId(), "test-app");
  EXPECT_EQ(test->GetHuAds()->GetUnitType(EAdUnitType::E::_REWARD)[0], "test-hu-rl");

  // A misspelt field passes Parse and is refused only by Instantiate, so a typing error in the
  // shipped template shows when the object is made.
  const char* bad = R"({"components": [{"type": "AdUnitsAndroid", "fields": {"m_admobAds": {"m_bannerHuge": "x"}}}]})";
  auto badTemplate = engine::Template::Parse(h.engine().resources(), "test/Bad", bad);
  EXPECT_THROW(engine::Instantiate(h.engine(), *badTemplate), engine::Error);
  engine::GameObject& empty = h.engine().CreateObject("Empty");
  // An object with neither component gives null, which callers have to check.
  EXPECT_EQ(Platform::GetAdUnitsData(empty, true), nullptr);
}

}  // namespace
