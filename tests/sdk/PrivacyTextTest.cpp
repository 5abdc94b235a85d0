// What the privacy policy tells parents about the wire, checked against the wire:
// the fields it lists are exactly the fields the SDK sends, with the app's own
// content rating, over every request it can make.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "SdkTestSupport.h"

namespace {

using namespace testsupport::sdk;

std::string ReadAsset(const std::string& file) {
  std::ifstream in(std::string(std::getenv("ZELK_ASSET_ROOT")) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "- Make: the maker of the device" lines of the policy.
std::set<std::string> ListedFields(const std::string& text) {
  std::set<std::string> out;
  static const std::regex kField("(^|\n)- ([A-Za-z]+): ");
  for (std::sregex_iterator it(text.begin(), text.end(), kField), end; it != end; ++it) out.insert((*it)[2].str());
  return out;
}

// The content rating the app is configured with (its SDK object's template).
EContentRating AppContentRating() {
  const nlohmann::json sdk = nlohmann::json::parse(ReadAsset("ZelkAds.json"));
  const std::string rating = sdk["components"][0]["fields"].value("m_contentRating", "_CHILDREN");
  if (rating == "_TEEN") return EContentRating::_TEEN;
  if (rating == "_ADULT") return EContentRating::_ADULT;
  return EContentRating::_CHILDREN;
}

class PrivacyTextTest : public NetFixture {};

TEST_F(PrivacyTextTest, ThePolicyListsExactlyTheFieldsTheSdkSends) {
  for (const char* path : {"/q/api/init", "/q/api/gs"}) server.On(path, Reply::Gzipped("{}"));
  for (const char* path : {"/s/api/session", "/e/api/install", "/e/api/ETAdLoaded", "/e/api/ETLoadFailed", "/e/api/ETShow",
                           "/e/api/ETShowError", "/e/api/ETClick", "/e/api/ETReward", "/e/api/ETRateApp", "/c/report"})
    server.On(path, Reply::Text("ok"));
  ads.contentRating = AppContentRating();
  ads.isTesting = true;
  Start();
  // Every request the SDK makes, each with every optional text filled in.
  NetRequest& n = *net;
  n.OnInstallRefferer("utm_source=store");
  n.QuratorInit(nullptr, EAdUnitType::E::_BANNER, "0,1,2,3", true);
  n.QuratorScenarioGet(nullptr, EAdUnitType::E::_REWARD, false);
  n.SendSessionTime(12);
  n.SendEventLoaded(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 1, "unit");
  n.SendEventLoadFailed(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 1, "unit", 3);
  n.SendEventShowing(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_INTERSTITIAL, 2, 7, "unit");
  n.SendEventShowingError(EAdNetworkType::E::_ADMOB, 0, "unit", EAdUnitType::E::_INTERSTITIAL, "late");
  n.SendEventClick(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 1, 7, "unit");
  n.SendEventRewarded(nullptr, EAdNetworkType::E::_ADMOB, 2, 7, "unit", true);
  n.SendRateAppResult(nullptr, 4);
  n.CrashError("Scenario", "OnShowing: _BANNER", "401", "broken");
  n.CrashWarn("TQurator_Scenario", "ParseScenario : _REWARD", "402", "odd");
  n.SendCrashReport("from the plugin", "what it said");
  ASSERT_TRUE(WaitForRequests(14));
  PumpUntilIdle();

  std::set<std::string> sent;
  for (const RecordedRequest& r : server.Requests())
    for (const auto& [name, value] : r.form) sent.insert(name);
  const std::set<std::string> listed = ListedFields(ReadAsset("db/Privacy.txt"));
  EXPECT_EQ(listed, sent) << "the privacy text (assets/db/Privacy.txt) and the fields on the wire differ";
  // A children's app sends no age or gender, and the text says so.
  if (ads.contentRating == EContentRating::_CHILDREN) {
    EXPECT_FALSE(sent.count("YOB"));
    EXPECT_FALSE(sent.count("Gender"));
  }
}

}  // namespace
