// The operation buttons: each press calls its IAds operation once and logs the call,
// its arguments and its return value; callbacks are logged with their arguments,
// after the call's own line even when the SDK answers inside the call.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/testing/Harness.h"
#include "sdktest/SdkTestScreen.h"

namespace {

using namespace Zelk::Ads::SDK;
using sdktest::SdkTestScreen;
using Zelk::Ads::DL_OnCheckPermissionCamera;
using Zelk::Ads::DL_OnInterstitialClosed;
using Zelk::Ads::DL_OnRateApp;
using Zelk::Ads::DL_OnRewardFinished;

// Records the operations called; answers what the test sets; keeps the callbacks.
class RecordingAds final : public IAds {
 public:
  // A multiset keeps repeats but no order, so a test can tell one call from two by comparing
  // counts before and after a press. Order is checked through the screen's log instead.
  std::multiset<std::string> calls;
  // The table test depends on these defaults: they are why it expects "InterstitialShow() ->
  // true", "RewardIsReady() -> false" and "RateApp() -> true".
  bool interstitialShows = true, rewardReady = false, rateOpens = true, answerRateAtOnce = false;
  // The kept callbacks stay empty until the matching operation is called; nothing fires them
  // except the test itself.
  DL_OnInterstitialClosed closed;
  DL_OnRewardFinished rewardFinished;
  DL_OnCheckPermissionCamera camera;

  // This getter and _urlYourSite record nothing. That is why the StoreType row names no call, and
  // why OpenSite still counts as one operation though its log line also holds the site address.
  EStoreType _eStoreType() const override { return EStoreType::_HUAWEI; }
  std::string _urlYourSite() const override { return "https://zelk.example"; }
  // The argument is part of the recorded name, so the On and Off buttons can be told apart by the
  // call itself. The other setters record only their name, and their arguments are checked through
  // the log.
  void BackgroundSet(bool on) override { calls.insert(on ? "BackgroundSet(true)" : "BackgroundSet(false)"); }
  void BackgroundSetColor(engine::Color) override { calls.insert("BackgroundSetColor"); }
  void BannerShow() override { calls.insert("BannerShow"); }
  void BannerHide() override { calls.insert("BannerHide"); }
  void BannerSetGravity(EGravity) override { calls.insert("BannerSetGravity"); }
  float BannerGetHeight() override {
    calls.insert("BannerGetHeight");
    return 0.1f;
  }
  void InterstitialSetPeriodShow(int) override { calls.insert("InterstitialSetPeriodShow"); }
  // The callback is kept whatever the return value is, and is not run here, so no callback line
  // follows the call's line until a test calls closed.
  bool InterstitialShow(DL_OnInterstitialClosed c) override {
    calls.insert("InterstitialShow");
    closed = std::move(c);
    return interstitialShows;
  }
  int RewardGetTimeToShowing() override {
    calls.insert("RewardGetTimeToShowing");
    return 42;
  }
  bool RewardIsReady() override {
    calls.insert("RewardIsReady");
    return rewardReady;
  }
  // RewardShow and RewardShowIgnore store into the same rewardFinished, so the later of the two
  // presses replaces the callback of the earlier one.
  void RewardShow(DL_OnRewardFinished f, const std::string&, const std::string&) override {
    calls.insert("RewardShow");
    rewardFinished = std::move(f);
  }
  void RewardShowIgnore(DL_OnRewardFinished f, const std::string&, const std::string&) override {
    calls.insert("RewardShowIgnore");
    rewardFinished = std::move(f);
  }
  void GameTopShow() override { calls.insert("GameTopShow"); }
  void GameTopHide() override { calls.insert("GameTopHide"); }
  void GameTopSetGravity(EGravity) override { calls.insert("GameTopSetGravity"); }
  bool RateApp(DL_OnRateApp r) override {
    calls.insert("RateApp");
    // Runs the callback before RateApp has returned, when the screen cannot know the return value
    // yet. The check of r skips an empty callback.
    if (answerRateAtOnce && r) r(EButtonResponse::_LAITER);
    return rateOpens;
  }
  void RateAppGotoMarket() override { calls.insert("RateAppGotoMarket"); }
  void OpenSite() override { calls.insert("OpenSite"); }
  void MoreGames() override { calls.insert("MoreGames"); }
  void SharedLink(const std::string&, const std::string&) override { calls.insert("SharedLink"); }
  void SharedImage(const std::string&, const std::string&, const std::string&) override { calls.insert("SharedImage"); }
  void CheckPermissionCamera(DL_OnCheckPermissionCamera c) override {
    calls.insert("CheckPermissionCamera");
    camera = std::move(c);
  }
  void AppQuitTry() override { calls.insert("AppQuitTry"); }
  void AppQuit() override { calls.insert("AppQuit"); }
};

class OperationsTest : public testing::Test {
 public:
  OperationsTest() : screen(sdktest::CreateSdkTestScreen(h.engine())) {
    // The lambda reads sdk each time it is called rather than copying the pointer now, so a test
    // can set sdk to nullptr after construction and the next press sees it.
    screen.ads = [this] { return sdk; };
    h.Frame();
  }
  // Tests read the log straight after Press, so the call's line has to be there by the time TapOn
  // returns.
  void Press(const std::string& name) { h.TapOn("SdkTestScene/SdkTestCanvas/Operations/Buttons/" + name); }
  std::string Status() { return h.Get("SdkTestScene/SdkTestCanvas/Operations/Status").RequireComponent<engine::Text>().text; }
  // Copies only the texts, in log order; a test that needs the times reads the entries directly.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : screen.log().entries()) out.push_back(e.text);
    return out;
  }

  // Must stay declared before screen: members are initialised in this order, and screen is created
  // from h.engine().
  engine::Harness h;
  SdkTestScreen& screen;
  RecordingAds ads;
  IAds* sdk = &ads;
};

// All rows share one screen and one log, so state carries over from row to row. GameTopSetGravity
// still logs BOTTOM after BannerSetGravity was pressed, which shows that each button steps through
// its own arguments.
TEST_F(OperationsTest, EachButtonCallsItsOperationOnceAndLogsWhatItReturned) {
  struct Case {
    const char* button;
    const char* called;
    const char* logged;
  };
  const Case cases[] = {
      {"BannerShow", "BannerShow", "BannerShow()"},
      {"BannerHide", "BannerHide", "BannerHide()"},
      {"BannerSetGravity", "BannerSetGravity", "BannerSetGravity(BOTTOM)"},
      {"BannerGetHeight", "BannerGetHeight", "BannerGetHeight() -> 0.100"},
      {"BackgroundOn", "BackgroundSet(true)", "BackgroundSet(true)"},
      {"BackgroundOff", "BackgroundSet(false)", "BackgroundSet(false)"},
      {"BackgroundSetColor", "BackgroundSetColor", "BackgroundSetColor(orange)"},
      {"InterstitialSetPeriodShow", "InterstitialSetPeriodShow", "InterstitialSetPeriodShow(30)"},
      {"InterstitialShow", "InterstitialShow", "InterstitialShow() -> true"},
      {"RewardIsReady", "RewardIsReady", "RewardIsReady() -> false"},
      {"RewardShow", "RewardShow", "RewardShow(\"coins\", \"10\")"},
      {"RewardShowIgnore", "RewardShowIgnore", "RewardShowIgnore(\"coins\", \"10\")"},
      {"RewardGetTimeToShowing", "RewardGetTimeToShowing", "RewardGetTimeToShowing() -> 42"},
      {"GameTopShow", "GameTopShow", "GameTopShow()"},
      {"GameTopHide", "GameTopHide", "GameTopHide()"},
      {"GameTopSetGravity", "GameTopSetGravity", "GameTopSetGravity(BOTTOM)"},
      {"RateApp", "RateApp", "RateApp() -> true"},
      {"RateAppGotoMarket", "RateAppGotoMarket", "RateAppGotoMarket()"},
      {"OpenSite", "OpenSite", "OpenSite() site \"https://zelk.example\""},
      {"MoreGames", "MoreGames", "MoreGames()"},
      {"SharedLink", "SharedLink", "SharedLink(\"Carfix\", \"https://example.com/carfix\")"},
      {"SharedImage", "SharedImage", "SharedImage(\"Look that i drew!\", \"drawing\", \"png\")"},
      {"CheckPermissionCamera", "CheckPermissionCamera", "CheckPermissionCamera()"},
      {"StoreType", "", "_eStoreType() -> _HUAWEI"},
      {"AppQuitTry", "AppQuitTry", "AppQuitTry()"},
      {"AppQuit", "AppQuit", "AppQuit()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A copy, because calls keeps growing over the rows and each press is judged by the difference
    // it makes.
    const auto before = ads.calls;
    Press(c.button);
    h.Frame();
    // An empty name, as in the StoreType row, means that no recorded operation is expected; the
    // size check below then asks for growth of 0.
    if (*c.called) {
      EXPECT_EQ(ads.calls.count(c.called), before.count(c.called) + 1);
    }
    // The count above would miss a second, different operation called by the same press; the total
    // size catches it.
    EXPECT_EQ(ads.calls.size(), before.size() + (*c.called ? 1 : 0)) << "exactly one operation per press";
    EXPECT_EQ(screen.log().Last(), c.logged);
    EXPECT_EQ(Status(), c.logged) << "the last result is shown above the buttons";
  }
  // Last() sees only the newest line, so a press that logged an extra line before it would pass
  // above; the total finds it.
  EXPECT_EQ(screen.log().entries().size(), std::size(cases));
}

// The two buttons advance independently: two gravity presses leave the period at its first value,
// 30, and the next presses give 90 and then 0.
TEST_F(OperationsTest, ButtonsThatStepThroughArgumentsTakeTheNextOneEachPress) {
  Press("BannerSetGravity");
  Press("BannerSetGravity");
  Press("InterstitialSetPeriodShow");
  Press("InterstitialSetPeriodShow");
  Press("InterstitialSetPeriodShow");
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"BannerSetGravity(BOTTOM)", "BannerSetGravity(TOP_LEFT)", "InterstitialSetPeriodShow(30)",
                                      "InterstitialSetPeriodShow(90)", "InterstitialSetPeriodShow(0)"}));
}

TEST_F(OperationsTest, CallbacksAreLoggedWithTheirArgumentsWhenTheyCome) {
  Press("InterstitialShow");
  Press("RewardShowIgnore");
  Press("CheckPermissionCamera");
  // Stops the test here if a callback was not handed over, since all three are called below.
  ASSERT_TRUE(ads.closed && ads.rewardFinished && ads.camera);
  // Lets the clock move on between the last call and the first callback; the time comparison at
  // the end needs the difference.
  h.Seconds(1);
  ads.rewardFinished(true, "coins", "10");
  ads.closed();
  ads.camera(EButtonResponse::_NO);
  h.Frame();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], "  <- OnRewardFinished(true, \"coins\", \"10\")");
  EXPECT_EQ(lines[4], "  <- OnInterstitialClosed()");
  EXPECT_EQ(lines[5], "  <- OnCheckPermissionCamera(_NO)");
  EXPECT_GT(screen.log().entries()[3].time, screen.log().entries()[2].time) << "each line has its own time";
}

// The screen has to hold back the callback's line until RateApp returns, because the call's own
// line includes the return value. The false result does not suppress the callback.
TEST_F(OperationsTest, AnAnswerInsideTheCallIsLoggedAfterTheCall) {
  ads.answerRateAtOnce = true;
  ads.rateOpens = false;
  Press("RateApp");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"RateApp() -> false", "  <- OnRateApp(_LAITER)"}));
}

TEST_F(OperationsTest, ACallbackAfterTheScreenIsGoneIsDropped) {
  Press("InterstitialShow");
  // Destroys the parent object, and the screen with it, while ads still holds the callback. From
  // here on the screen reference must not be used, so the test cannot look at the log.
  h.engine().Destroy(*screen.gameObject().parentObject());
  h.Frame();
  ads.closed();  // must not touch the destroyed screen's log
  // Reaching this line is the whole check.
  SUCCEED();
}

TEST_F(OperationsTest, WithoutTheSdkEachButtonSaysSo) {
  sdk = nullptr;
  Press("InterstitialShow");
  EXPECT_TRUE(ads.calls.empty());
  EXPECT_EQ(Status(), "InterstitialShow: the SDK is not started");
}

// The status text changes but is not logged itself, so the log stays empty after the tap.
TEST_F(OperationsTest, ClearLogEmptiesTheLog) {
  Press("BannerShow");
  h.TapOn("SdkTestScene/SdkTestCanvas/Header/ClearLog");
  EXPECT_TRUE(screen.log().entries().empty());
  EXPECT_EQ(Status(), "Log cleared");
}

}  // namespace
