#pragma once
/// @file
/// The value sets shared by the SDK, the plugin bridge and the servers. They cross
/// those boundaries as their 32-bit integer values, never as names.
#include <cstdint>
#include <string>

namespace Zelk::Ads {

/// The store a build is published in; the servers know it as the operating-system code "OSint".
enum class EStoreType : std::int32_t {
  _GOOGLE_PLAY = 0,  ///< Google Play
  _HUAWEI = 1,       ///< Huawei AppGallery
  _APPLE = 2,        ///< the App Store
};

}  // namespace Zelk::Ads

namespace Zelk::Ads::SDK {

using Zelk::Ads::EStoreType;

/// The ad networks, as the rules name them and the plugin starts them.
struct EAdNetworkType {
  /// The networks by number.
  enum class E : std::int32_t {
    _CROSS_PROMOTION = 0,   ///< the maker's cross promotion of its own games
    _EXCHANGE = 1,          ///< the maker's ad exchange
    _ZELK_ADVERTISING = 2,  ///< the maker's own advertising
    _ADMOB = 3,             ///< AdMob
    _FACEBOOK = 4,          ///< Facebook Audience Network
    _UNITY_ADS = 5,         ///< Unity Ads
    _HUADS = 6,             ///< Huawei Ads
    _APPLOVIN = 7,          ///< AppLovin
    _IRON_SOURCE = 8,       ///< ironSource
    _GAME_OFFERS = 9,       ///< the maker's game offers (the game-top strip)
    _ERROR = -99,           ///< no network (any number outside 0 to 9)
  };
  /// The network of that number; _ERROR outside 0 to 9.
  static E GetName(int _index);
  /// The network's number; -99 for anything outside 0 to 9.
  static int GetIndex(E _e);
  /// The network's text ("admob"); "error" outside 0 to 9.
  static std::string GetString(E _e);
  /// The member's declared name ("_ADMOB"), for reports.
  static std::string Name(E _e);
};

/// The ad types, as the rules and requests name them.
struct EAdUnitType {
  /// The ad types by number.
  enum class E : std::int32_t {
    _SELECT = -2,       ///< the ad types the app uses (the start-up rule request)
    _ALL = -1,          ///< all four ad types
    _BANNER = 0,        ///< the banner
    _INTERSTITIAL = 1,  ///< the full-screen interstitial
    _REWARD = 2,        ///< the rewarded ad
    _GAME_TOP = 3,      ///< the game-top strip of game offers
    _GAME_LIST = 4,     ///< a list of game offers (not shown by this SDK)
    _ERROR = -99,       ///< no ad type (any number outside -2 to 4)
  };
  /// The ad type of that number; _ERROR outside -2 to 4.
  static E GetName(int _index);
  /// The ad type's number; -99 for anything outside -2 to 4.
  static int GetIndex(E _e);
  /// The ad type's text ("Banner", "gametop"); "Error" outside -2 to 4. It is part of
  /// persistent keys, so its case must never change.
  static std::string GetString(E _e);
  /// The member's declared name ("_BANNER"), for reports.
  static std::string Name(E _e);
};

/// Load-failure codes as the plugin reports them (plain integers, passed on as they are
/// in the "ErrorType" field of the load-failed event).
struct EAdUnitLoadFailed {
  static constexpr int _ERROR_CODE_INTERNAL_ERROR = 0;             ///< the network failed inside
  static constexpr int _ERROR_CODE_INVALID_REQUEST = 1;            ///< the request was invalid (a wrong unit identifier)
  static constexpr int _ERROR_CODE_NETWORK_ERROR = 2;              ///< no connection
  static constexpr int _ERROR_CODE_NO_FILL = 3;                    ///< the network had no ad
  static constexpr int _ERROR_AD_WAS_RELOADED_TOO_FREQUENTLY = 4;  ///< loaded again too soon
  static constexpr int _ERROR_SERVER = 5;                          ///< the network's server failed
  static constexpr int _ERROR_NOT_INITIALIZED = 6;                 ///< the network was not started
  static constexpr int _ERROR_INITIALIZE_FAILED = 7;               ///< the network could not start
  static constexpr int _ERROR_INVALID_ARGUMENT = 8;                ///< an argument was not valid
  static constexpr int _ERROR_VIDEO_PLAYER_ERROR = 9;              ///< the video could not play
  static constexpr int _ERROR_INIT_SANITY_CHECK_FAIL = 10;         ///< the network's start-up check failed
  static constexpr int _ERROR_AD_BLOCKER_DETECTED = 11;            ///< an ad blocker stopped it
  static constexpr int _ERROR_DEVICE_ID_ERROR = 12;                ///< the device identifier was refused
  static constexpr int _ERROR_SHOW_ERROR = 13;                     ///< the ad could not show
  static constexpr int _ERROR_IS_LOCK_LOCAL = 233;  ///< the SDK holds this price level back for a while after failures
  static constexpr int _ERROR = -99;                ///< unknown
};

/// Where an ad unit stands.
enum class EAdUnitLoadStatus : std::int32_t {
  _NONE = 0,     ///< not asked to load yet
  _LOADING = 1,  ///< loading
  _FAILED = 2,   ///< the last load failed
  _READY = 3,    ///< loaded, ready to show
  _SHOWING = 4,  ///< on screen
};

/// The price level of a rule and its ad unit.
enum class EAdUnitPrice : std::int32_t {
  _LOW = 0,      ///< low
  _MEDIUM = 1,   ///< medium
  _HIGH = 2,     ///< high
  _ERROR = -99,  ///< none
};

/// The user's answer to one of the plugin's dialogs.
enum class EButtonResponse : std::int32_t {
  _YES = 0,     ///< yes
  _NO = 1,      ///< no
  _LAITER = 2,  ///< later
  _ESC = 3,     ///< closed without an answer
};

/// The app's audience; for children no year of birth or gender is ever sent.
enum class EContentRating : std::int32_t {
  _CHILDREN = 0,  ///< children
  _TEEN = 1,      ///< teenagers
  _ADULT = 2,     ///< adults
};

/// Where on the screen a banner or game-top strip sits.
enum class EGravity : std::int32_t {
  TOP = 0,           ///< top centre
  BOTTOM = 1,        ///< bottom centre
  TOP_LEFT = 2,      ///< top left corner
  TOP_RIGHT = 3,     ///< top right corner
  BOTTOM_LEFT = 4,   ///< bottom left corner
  BOTTOM_RIGHT = 5,  ///< bottom right corner
};

/// The integer an enumeration travels as.
template <class T>
constexpr std::int32_t ToInt(T value) {
  return static_cast<std::int32_t>(value);
}

}  // namespace Zelk::Ads::SDK
