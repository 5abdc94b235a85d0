#pragma once
/// @file
/// The SDK's version, written here and nowhere else in the code: the device
/// description sends it to the plugin and every request to the servers as "SDKVerC".
/// The top entry of sdk/CHANGELOG.md names the same version (a test holds them equal).

namespace Zelk::Ads::SDK {

/// The SDK's version as its servers know it.
inline constexpr const char* kSdkVersion = "6.0.3h";

}  // namespace Zelk::Ads::SDK
