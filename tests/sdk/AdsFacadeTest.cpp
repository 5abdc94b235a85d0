// The facade on its own: its guards, what it remembers, what it forwards, and the
// package name it reports. The controller behind it is a mock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "sdk/core/Ads.h"
#include "sdk/core/Main.h"

namespace {

using namespace Zelk::Ads::SDK;
using testing::_;
using testing::Return;

// Takes the controller's place, so a test sees which calls the facade makes and with what values.
// Calls without arguments, such as BannerSetGravity, tell the controller only that something
// changed; the value stays in the facade.
class MockMain : public IMain {
 public:
  MOCK_METHOD(AdUnitsData*, _adUnitsData, (), (const, override));
  MOCK_METHOD(void, GetClientID, (), (override));
  MOCK_METHOD(void, OnApplicationPause, (bool), (override));
  MOCK_METHOD(void, ChangeOrientationDevice, (), (override));
  MOCK_METHOD(void, AddUrlDomins, (const std::string&, const std::string&, const std::string&), (override));
  MOCK_METHOD(void, AddNetworkInit, (EAdNetworkType::E), (override));
  MOCK_METHOD(void, BackgroundSet, (bool), (override));
  MOCK_METHOD(void, BackgroundSetColor, (engine::Color), (override));
  MOCK_METHOD(void, BannerShow, (), (override));
  MOCK_METHOD(void, BannerHide, (), (override));
  MOCK_METHOD(void, BannerSetGravity, (), (override));
  MOCK_METHOD(float, BannerGetHeight, (), (override));
  MOCK_METHOD(bool, InterstitialShow, (Zelk::Ads::DL_OnInterstitialClosed), (override));
  MOCK_METHOD(int, RewardGetTimeToShowing, (), (override));
  MOCK_METHOD(bool, RewardIsReady, (), (override));
  MOCK_METHOD(void, RewardShow, (Zelk::Ads::DL_OnRewardFinished, bool, const std::string&, const std::string&), (override));
  MOCK_METHOD(void, GameTopShow, (), (override));
  MOCK_METHOD(void, GameTopHide, (), (override));
  MOCK_METHOD(void, GameTopSetGravity, (), (override));
  MOCK_METHOD(bool, RateApp, (Zelk::Ads::DL_OnRateApp), (override));
  MOCK_METHOD(void, RateAppGotoMarket, (), (override));
  MOCK_METHOD(void, OpenSite, (const std::string&), (override));
  MOCK_METHOD(void, MoreGames, (const std::string&), (override));
  MOCK_METHOD(void, SharedLink, (const std::string&, const std::string&), (override));
  MOCK_METHOD(void, SharedImage, (const std::string&, const std::string&, const std::string&), (override));
  MOCK_METHOD(void, CheckPermissionCamera, (Zelk::Ads::DL_OnCheckPermissionCamera), (override));
  MOCK_METHOD(void, AppQuitTry, (), (override));
  MOCK_METHOD(void, AppQuit, (), (override));
};

// The strict mock fails a test on any call that has no expectation. That is how the cases below
// prove that a call was held back: they make it without an EXPECT_CALL.
class AdsFacadeTest : public testing::Test {
 protected:
  // The controller is set by hand as a plain pointer to the mock, which stays owned by the
  // fixture.
  AdsFacadeTest() : ads(h.engine().CreateObject("ZelkAds").AddComponent<ZelkAds>()) { ads.mi_main = &main; }

  // The order of the members matters: the engine in h has to exist before ads can be bound to a
  // component made in it.
  engine::Harness h;
  testing::StrictMock<MockMain> main;
  ZelkAds& ads;
};

// Besides the two gravities, the banner starts switched off and the interstitial period at 0, the
// value that stands for none set.
TEST_F(AdsFacadeTest, TheGravitiesAreTheOnlyValuesTheObjectStartsWith) {
  EXPECT_EQ(ads._eBannerGravity(), EGravity::BOTTOM);
  EXPECT_EQ(ads._eGameTopGravity(), EGravity::BOTTOM_LEFT);
  EXPECT_FALSE(ads._bannerIsUse());
  EXPECT_EQ(ads._interstitialPeriodShow(), 0);
}

TEST_F(AdsFacadeTest, BannerOperationsReachTheControllerOnlyWhileTheBannerIsInUse) {
  // Off: nothing is forwarded, the height is 0, and the gravity is still kept so a
  // later start-up uses it.
  ads.BannerShow();
  ads.BannerHide();
  ads.BannerSetGravity(EGravity::TOP);
  EXPECT_EQ(ads.BannerGetHeight(), 0.0f);
  EXPECT_EQ(ads._eBannerGravity(), EGravity::TOP);

  // From here on the same four operations must each reach the controller exactly once.
  ads.m_bannerIsUse = true;
  EXPECT_CALL(main, BannerShow());
  EXPECT_CALL(main, BannerHide());
  // The check runs inside the controller's call, so it proves that the new gravity is stored
  // before the controller is told. With the order reversed, a controller reading the facade would
  // still see TOP.
  EXPECT_CALL(main, BannerSetGravity()).WillOnce([&] { EXPECT_EQ(ads._eBannerGravity(), EGravity::TOP_RIGHT); });
  EXPECT_CALL(main, BannerGetHeight()).WillOnce(Return(0.1f));
  ads.BannerShow();
  ads.BannerHide();
  ads.BannerSetGravity(EGravity::TOP_RIGHT);
  EXPECT_EQ(ads.BannerGetHeight(), 0.1f);
}

// The banner is left off on purpose: unlike the banner operations, the background ones have no
// guard, and the values are kept in the facade as well as forwarded.
TEST_F(AdsFacadeTest, TheBackgroundIsRememberedAndForwardedWhateverTheBanner) {
  EXPECT_CALL(main, BackgroundSet(true));
  EXPECT_CALL(main, BackgroundSetColor(engine::Color{1, 0.5f, 0, 1}));
  ads.BackgroundSet(true);
  ads.BackgroundSetColor({1, 0.5f, 0, 1});
  EXPECT_TRUE(ads.m_isBackground);
  EXPECT_EQ(ads.m_backgroungColor, (engine::Color{1, 0.5f, 0, 1}));
}

// With only the first switch on, the three calls must stop at the facade, yet TOP_LEFT is stored.
// Once the network is on too, the same calls go through.
TEST_F(AdsFacadeTest, TheGameTopNeedsBothItsSwitchAndTheGameOffersNetwork) {
  ads.m_gameTopIsUse = true;
  ads.GameTopShow();
  ads.GameTopHide();
  ads.GameTopSetGravity(EGravity::TOP_LEFT);
  EXPECT_EQ(ads._eGameTopGravity(), EGravity::TOP_LEFT);

  ads.m_isGameOffers = true;
  EXPECT_CALL(main, GameTopShow());
  EXPECT_CALL(main, GameTopHide());
  EXPECT_CALL(main, GameTopSetGravity());
  ads.GameTopShow();
  ads.GameTopHide();
  ads.GameTopSetGravity(EGravity::BOTTOM_RIGHT);
}

// After 90 is set, 0 and -5 are ignored and do not reset it, so 90 remains. Nothing is forwarded
// either, as the mock expects no call.
TEST_F(AdsFacadeTest, OnlyAPositiveInterstitialPeriodIsTaken) {
  ads.InterstitialSetPeriodShow(90);
  ads.InterstitialSetPeriodShow(0);
  ads.InterstitialSetPeriodShow(-5);
  EXPECT_EQ(ads._interstitialPeriodShow(), 90);
}

TEST_F(AdsFacadeTest, RewardedOperations) {
  // The answer is false without the controller being consulted; a call to the mock would fail the
  // test here.
  EXPECT_FALSE(ads.RewardIsReady()) << "not in use: not asked";
  ads.m_rewardIsUse = true;
  EXPECT_CALL(main, RewardIsReady()).WillOnce(Return(true));
  EXPECT_TRUE(ads.RewardIsReady());
  // The ignore flag is the only difference between the two shows.
  EXPECT_CALL(main, RewardShow(_, false, "k", "v"));
  // Both expectations are active at once; the flag and the key and value texts decide which one a
  // call meets, so a swapped flag matches neither.
  EXPECT_CALL(main, RewardShow(_, true, "k2", "v2"));
  ads.RewardShow(nullptr, "k", "v");
  ads.RewardShowIgnore(nullptr, "k2", "v2");
}

// The facade's calls take no arguments and fill in the address and the developer name from its own
// fields.
TEST_F(AdsFacadeTest, TheSiteAndTheDevelopersGamesComeFromTheConfiguration) {
  ads.m_urlYourSite = "https://zelk.example";
  ads.m_developerName = "Zelk";
  EXPECT_EQ(ads._urlYourSite(), "https://zelk.example");
  EXPECT_CALL(main, OpenSite("https://zelk.example"));
  EXPECT_CALL(main, MoreGames("Zelk"));
  ads.OpenSite();
  ads.MoreGames();
}

// The engine's pause signal is fired directly, which shows that the component is connected to it
// without the test calling the facade. The expectations set no order; each value must arrive once.
TEST_F(AdsFacadeTest, PauseAndResumeOfTheApplicationArePassedOn) {
  EXPECT_CALL(main, OnApplicationPause(true));
  EXPECT_CALL(main, OnApplicationPause(false));
  h.engine().applicationPause(true);
  h.engine().applicationPause(false);
}

// A Google Play name counts only from six characters on: "abcdef" is used, while "abcde" and the
// empty text fall back to the device's bundle identifier. The Huawei and Apple rows keep a usable
// Google Play name to show that it is ignored for those stores.
TEST_F(AdsFacadeTest, PackageNameByStore) {
  h.backend().device.facts.bundleIdentifier = "org.desktop.bundle";
  ads.m_Huawei_AppID = "huawei.id";
  ads.m_Apple_AppID = "apple.id";
  struct Case {
    EStoreType store;
    const char* googlePlay;
    const char* expected;
  } const cases[] = {
      {EStoreType::_GOOGLE_PLAY, "abcdef", "abcdef"},       {EStoreType::_GOOGLE_PLAY, "abcde", "org.desktop.bundle"},
      {EStoreType::_GOOGLE_PLAY, "", "org.desktop.bundle"}, {EStoreType::_HUAWEI, "abcdef", "huawei.id"},
      {EStoreType::_APPLE, "abcdef", "apple.id"},
  };
  for (const Case& c : cases) {
    ads.me_storeType = c.store;
    ads.m_GooglePlay_PackageName = c.googlePlay;
    EXPECT_EQ(ads.GetPackageName(), c.expected) << c.googlePlay;
  }
}

// Each channel is held to 0..1, multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 7F,
// 0.0627 gives 15.99 and so 0F, 0.94 gives 239.7 and so EF. Rounding would give 80, 10 and F0. A
// channel below 16 keeps its leading zero.
TEST(AdsController, ColourText) {
  EXPECT_EQ(Main::ColorToText({1, 0.5f, 0, 1}), "#FF7F00");
  EXPECT_EQ(Main::ColorToText({0, 0, 0, 0}), "#000000");
  EXPECT_EQ(Main::ColorToText({0.0627f, 0.94f, 1, 0.3f}), "#0FEFFF") << "truncated, alpha not written";
  EXPECT_EQ(Main::ColorToText({1.5f, -0.2f, 1, 1}), "#FF00FF") << "held at the ends";
}

// The numbers are fixed per type, not positions in the list: banner and reward without
// interstitial give "0,2". No type in use gives an empty text.
TEST(AdsController, AdTypeList) {
  struct Case {
    bool banner, interstitial, reward, gameTop;
    const char* expected;
  } const cases[] = {
      {false, false, false, false, ""},  {true, true, true, true, "0,1,2,3"}, {true, true, false, false, "0,1"},
      {true, false, true, false, "0,2"}, {false, false, false, true, "3"},
  };
  engine::Harness h;
  ZelkAds& ads = h.engine().CreateObject("ZelkAds").AddComponent<ZelkAds>();
  // One object serves all rows, so each row sets all four switches and nothing carries over from
  // the row before.
  for (const Case& c : cases) {
    ads.m_bannerIsUse = c.banner;
    ads.m_interstitialIsUse = c.interstitial;
    ads.m_rewardIsUse = c.reward;
    ads.m_gameTopIsUse = c.gameTop;
    EXPECT_EQ(Main::AdTypeList(ads), c.expected);
  }
}

// This needs a process state with no live ZelkAds, so the first line checks that objects made by
// earlier tests are gone. The results differ by call: BannerShow still returns true,
// InterstitialShow returns false, and neither of the two callbacks is run, so a game cannot count
// on being called back.
TEST(ZelkSupportTest, WithoutTheSdkTheGamesCallsDoNothing) {
  ASSERT_EQ(ZelkAds::_get(), nullptr);
  EXPECT_TRUE(ZelkSupport::BannerShow());
  bool called = false;
  EXPECT_FALSE(ZelkSupport::InterstitialShow([&] { called = true; }));
  ZelkSupport::RewardShow([&](bool, const std::string&, const std::string&) { called = true; }, "k", "v");
  EXPECT_FALSE(called);
  EXPECT_EQ(ZelkSupport::m_sharePictureText, "Look that i drew!");
}

}  // namespace
