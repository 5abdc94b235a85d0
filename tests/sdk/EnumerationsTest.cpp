/*
 * Pins the texts, indices and names of the ad network and ad unit enumerations, and the path that
 * belongs to each command value. The table tests walk a local array of expected rows, cast the
 * plain number to the enumeration and compare what the static lookups return. The rows go past the
 * ordinary values, so the lookups also have to answer for numbers that fold into the error entry.
 * A failing row prints its number, because the loops stream it into the expectation.
 */
#include <gtest/gtest.h>

#include "sdk/core/Enumerations.h"
#include "sdk/net/Commands.h"

namespace {

using namespace Zelk::Ads::SDK;
using Zelk::Ads::SDK::Net::Commands;

// The value and the index are separate columns because they part on errors: 10 and -1 both come
// back as index -99, while 0 to 9 keep their own number.
struct NetworkCase {
  int value;
  const char* text;
  int index;
  EAdNetworkType::E name;
};

TEST(EAdNetworkTypeTest, TextsIndicesAndOutOfRangeValues) {
  const NetworkCase cases[] = {
      {0, "zelkcrosspromotion", 0, EAdNetworkType::E::_CROSS_PROMOTION},
      {1, "zelkexchange", 1, EAdNetworkType::E::_EXCHANGE},
      {2, "zelkadvertising", 2, EAdNetworkType::E::_ZELK_ADVERTISING},
      {3, "admob", 3, EAdNetworkType::E::_ADMOB},
      {4, "facebook", 4, EAdNetworkType::E::_FACEBOOK},
      {5, "unityads", 5, EAdNetworkType::E::_UNITY_ADS},
      {6, "huads", 6, EAdNetworkType::E::_HUADS},
      {7, "applovin", 7, EAdNetworkType::E::_APPLOVIN},
      {8, "ironsource", 8, EAdNetworkType::E::_IRON_SOURCE},
      {9, "gameoffers", 9, EAdNetworkType::E::_GAME_OFFERS},
      {10, "error", -99, EAdNetworkType::E::_ERROR},
      {-1, "error", -99, EAdNetworkType::E::_ERROR},
      {-99, "error", -99, EAdNetworkType::E::_ERROR},
  };
  for (const auto& c : cases) {
    const auto e = static_cast<EAdNetworkType::E>(c.value);
    EXPECT_EQ(EAdNetworkType::GetString(e), c.text) << c.value;
    EXPECT_EQ(EAdNetworkType::GetIndex(e), c.index) << c.value;
    EXPECT_EQ(EAdNetworkType::GetName(c.value), c.name) << c.value;
  }
  EXPECT_EQ(EAdNetworkType::Name(EAdNetworkType::E::_IRON_SOURCE), "_IRON_SOURCE");
  // A number with no row of its own, 12, must give the error member's name and not an empty text.
  EXPECT_EQ(EAdNetworkType::Name(static_cast<EAdNetworkType::E>(12)), "_ERROR");
}

// Negative numbers can be real entries here: -2 and -1 keep their own index and text, and folding
// into -99 starts at -3. In the network table -1 is already an error.
struct AdTypeCase {
  int value;
  const char* text;
  int index;
  EAdUnitType::E name;
  const char* member;
};

// The texts are part of persistent keys: "Banner" but "gametop", and "Error" with a
// capital, unlike the network table.
TEST(EAdUnitTypeTest, TextsIndicesAndOutOfRangeValues) {
  const AdTypeCase cases[] = {
      {-2, "SELECT", -2, EAdUnitType::E::_SELECT, "_SELECT"},
      {-1, "All", -1, EAdUnitType::E::_ALL, "_ALL"},
      {0, "Banner", 0, EAdUnitType::E::_BANNER, "_BANNER"},
      {1, "Interstitial", 1, EAdUnitType::E::_INTERSTITIAL, "_INTERSTITIAL"},
      {2, "Reward", 2, EAdUnitType::E::_REWARD, "_REWARD"},
      {3, "gametop", 3, EAdUnitType::E::_GAME_TOP, "_GAME_TOP"},
      {4, "gamelist", 4, EAdUnitType::E::_GAME_LIST, "_GAME_LIST"},
      {5, "Error", -99, EAdUnitType::E::_ERROR, "_ERROR"},
      {-3, "Error", -99, EAdUnitType::E::_ERROR, "_ERROR"},
      {-99, "Error", -99, EAdUnitType::E::_ERROR, "_ERROR"},
  };
  for (const auto& c : cases) {
    const auto e = static_cast<EAdUnitType::E>(c.value);
    EXPECT_EQ(EAdUnitType::GetString(e), c.text) << c.value;
    EXPECT_EQ(EAdUnitType::GetIndex(e), c.index) << c.value;
    EXPECT_EQ(EAdUnitType::GetName(c.value), c.name) << c.value;
    EXPECT_EQ(EAdUnitType::Name(e), c.member) << c.value;
  }
}

TEST(CommandsTest, PathsByValue) {
  const std::pair<int, const char*> cases[] = {
      {0, "/init"},
      {1, "/gs"},
      {2, ""},
      {3, "/session"},
      {4, "/install"},
      {5, "/ETRateApp"},
      {6, ""},
      {8, ""},
      {9, "/ETAdLoaded"},
      {10, "/ETLoadFailed"},
      {11, "/ETShow"},
      {12, "/ETShowError"},
      {13, "/ETClick"},
      {14, "/ETReward"},
      {15, "/report"},
      {16, ""},
      {-1, ""},
  };
  // Values without a path, such as 2, 16 or -1, must give an empty text.
  for (const auto& [value, path] : cases) EXPECT_EQ(Commands::GetValue(static_cast<Commands::E>(value)), path) << value;
}

}  // namespace
