/*
 * Translates between the integer values of ad networks and ad types and their texts. Each lookup
 * checks the range first, so a number cast into an enumeration without being a member yields the
 * error value instead of reading past a table. The tables are indexed by value, which ties their
 * row order to the enumerators.
 */
#include "sdk/core/Enumerations.h"

#include <array>

namespace Zelk::Ads::SDK {
namespace {

struct Entry {
  const char* text;
  const char* name;
};

// The row position is the network's number: _ADMOB is 3, so it sits in the fourth row.
constexpr std::array<Entry, 10> kNetworks{{
    {"zelkcrosspromotion", "_CROSS_PROMOTION"},
    {"zelkexchange", "_EXCHANGE"},
    {"zelkadvertising", "_ZELK_ADVERTISING"},
    {"admob", "_ADMOB"},
    {"facebook", "_FACEBOOK"},
    {"unityads", "_UNITY_ADS"},
    {"huads", "_HUADS"},
    {"applovin", "_APPLOVIN"},
    {"ironsource", "_IRON_SOURCE"},
    {"gameoffers", "_GAME_OFFERS"},
}};

// Indexed by value + 2 (from _SELECT to _GAME_LIST).
constexpr std::array<Entry, 7> kAdTypes{{
    {"SELECT", "_SELECT"},
    {"All", "_ALL"},
    {"Banner", "_BANNER"},
    {"Interstitial", "_INTERSTITIAL"},
    {"Reward", "_REWARD"},
    {"gametop", "_GAME_TOP"},
    {"gamelist", "_GAME_LIST"},
}};

bool IsNetwork(int v) { return v >= 0 && v <= 9; }
// These bounds must match kAdTypes: -2 to 4 covers its seven rows.
bool IsAdType(int v) { return v >= -2 && v <= 4; }

}  // namespace

EAdNetworkType::E EAdNetworkType::GetName(int _index) { return IsNetwork(_index) ? static_cast<E>(_index) : E::_ERROR; }

int EAdNetworkType::GetIndex(E _e) {
  const int v = ToInt(_e);
  return IsNetwork(v) ? v : -99;
}

std::string EAdNetworkType::GetString(E _e) {
  const int v = ToInt(_e);
  return IsNetwork(v) ? kNetworks[v].text : "error";
}

std::string EAdNetworkType::Name(E _e) {
  const int v = ToInt(_e);
  return IsNetwork(v) ? kNetworks[v].name : "_ERROR";
}

EAdUnitType::E EAdUnitType::GetName(int _index) { return IsAdType(_index) ? static_cast<E>(_index) : E::_ERROR; }

int EAdUnitType::GetIndex(E _e) {
  const int v = ToInt(_e);
  return IsAdType(v) ? v : -99;
}

std::string EAdUnitType::GetString(E _e) {
  const int v = ToInt(_e);
  // _BANNER is 0 and reads row 2, "Banner"; _ERROR (-99) never reaches the table.
  return IsAdType(v) ? kAdTypes[v + 2].text : "Error";
}

std::string EAdUnitType::Name(E _e) {
  const int v = ToInt(_e);
  return IsAdType(v) ? kAdTypes[v + 2].name : "_ERROR";
}

}  // namespace Zelk::Ads::SDK
