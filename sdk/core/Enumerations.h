#pragma once
// The value sets shared by the SDK, the plugin bridge and the servers. They cross
// those boundaries as their 32-bit integer values, never as names.
#include <cstdint>
#include <string>

namespace Zelk::Ads {

enum class EStoreType : std::int32_t { _GOOGLE_PLAY = 0, _HUAWEI = 1, _APPLE = 2 };

}  // namespace Zelk::Ads

namespace Zelk::Ads::SDK {

using Zelk::Ads::EStoreType;

struct EAdNetworkType {
  enum class E : std::int32_t {
    _CROSS_PROMOTION = 0,
    _EXCHANGE = 1,
    _ZELK_ADVERTISING = 2,
    _ADMOB = 3,
    _FACEBOOK = 4,
    _UNITY_ADS = 5,
    _HUADS = 6,
    _APPLOVIN = 7,
    _IRON_SOURCE = 8,
    _GAME_OFFERS = 9,
    _ERROR = -99,
  };
  // The network of that number; _ERROR outside 0 to 9.
  static E GetName(int _index);
  // The network's number; -99 for anything outside 0 to 9.
  static int GetIndex(E _e);
  // The network's text ("admob"); "error" outside 0 to 9.
  static std::string GetString(E _e);
  // The member's declared name ("_ADMOB"), for reports.
  static std::string Name(E _e);
};

struct EAdUnitType {
  enum class E : std::int32_t {
    _SELECT = -2,
    _ALL = -1,
    _BANNER = 0,
    _INTERSTITIAL = 1,
    _REWARD = 2,
    _GAME_TOP = 3,
    _GAME_LIST = 4,
    _ERROR = -99,
  };
  // The ad type of that number; _ERROR outside -2 to 4.
  static E GetName(int _index);
  // The ad type's number; -99 for anything outside -2 to 4.
  static int GetIndex(E _e);
  // The ad type's text ("Banner", "gametop"); "Error" outside -2 to 4. It is part of
  // persistent keys, so its case must never change.
  static std::string GetString(E _e);
  // The member's declared name ("_BANNER"), for reports.
  static std::string Name(E _e);
};

// Load-failure codes as the plugin reports them (plain integers, passed on as they are).
struct EAdUnitLoadFailed {
  static constexpr int _ERROR_CODE_INTERNAL_ERROR = 0;
  static constexpr int _ERROR_CODE_INVALID_REQUEST = 1;
  static constexpr int _ERROR_CODE_NETWORK_ERROR = 2;
  static constexpr int _ERROR_CODE_NO_FILL = 3;
  static constexpr int _ERROR_AD_WAS_RELOADED_TOO_FREQUENTLY = 4;
  static constexpr int _ERROR_SERVER = 5;
  static constexpr int _ERROR_NOT_INITIALIZED = 6;
  static constexpr int _ERROR_INITIALIZE_FAILED = 7;
  static constexpr int _ERROR_INVALID_ARGUMENT = 8;
  static constexpr int _ERROR_VIDEO_PLAYER_ERROR = 9;
  static constexpr int _ERROR_INIT_SANITY_CHECK_FAIL = 10;
  static constexpr int _ERROR_AD_BLOCKER_DETECTED = 11;
  static constexpr int _ERROR_DEVICE_ID_ERROR = 12;
  static constexpr int _ERROR_SHOW_ERROR = 13;
  static constexpr int _ERROR_IS_LOCK_LOCAL = 233;
  static constexpr int _ERROR = -99;
};

enum class EAdUnitLoadStatus : std::int32_t { _NONE = 0, _LOADING = 1, _FAILED = 2, _READY = 3, _SHOWING = 4 };

enum class EAdUnitPrice : std::int32_t { _LOW = 0, _MEDIUM = 1, _HIGH = 2, _ERROR = -99 };

enum class EButtonResponse : std::int32_t { _YES = 0, _NO = 1, _LAITER = 2, _ESC = 3 };

enum class EContentRating : std::int32_t { _CHILDREN = 0, _TEEN = 1, _ADULT = 2 };

enum class EGravity : std::int32_t { TOP = 0, BOTTOM = 1, TOP_LEFT = 2, TOP_RIGHT = 3, BOTTOM_LEFT = 4, BOTTOM_RIGHT = 5 };

// The integer an enumeration travels as.
template <class T>
constexpr std::int32_t ToInt(T value) {
  return static_cast<std::int32_t>(value);
}

}  // namespace Zelk::Ads::SDK
