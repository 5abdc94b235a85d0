#pragma once
// The deployment settings of the SDK: the base addresses of its five servers and the
// app's account at them. They come from "zelk_sdk.json" (the file $ZELK_SDK_CONFIG names,
// else the one beside the executable, else $XDG_CONFIG_HOME/carfix/zelk_sdk.json), then
// from the environment, which wins:
//
//   key in the file        environment variable       meaning
//   "urlQurator"           ZELK_URL_QURATOR           rule server
//   "urlQuratorReserve"    ZELK_URL_QURATOR_RESERVE   static host of the reserve init documents
//   "urlSession"           ZELK_URL_SESSION           session server
//   "urlEvent"             ZELK_URL_EVENT             event server
//   "urlCrashReport"       ZELK_URL_CRASH_REPORT      crash-report server
//   "accountId"            ZELK_ADS_ACCOUNT_ID        the app's account identifier
//   "token"                ZELK_ADS_TOKEN             the account's token
//   "requestTimeoutSeconds" ZELK_REQUEST_TIMEOUT_SECONDS  a transfer still running after
//                                                      this long is a network failure
//
// Addresses default to a development server on loopback. The token is a secret: nothing
// here or in the transport ever writes it to a log; the account identifier is logged
// shortened at most.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace Zelk::Ads::SDK {

struct BuildConfig {
  // Reads an environment variable; null when unset.
  using Environment = std::function<const char*(const char*)>;

  std::string _URL_QURATOR = "http://127.0.0.1:8780/qurator";
  std::string _URL_QURATOR_RESERVE = "http://127.0.0.1:8780/reserve";
  std::string _URL_SESSION = "http://127.0.0.1:8780/session";
  std::string _URL_EVENT = "http://127.0.0.1:8780/event";
  std::string _URL_CRASH_REPORT = "http://127.0.0.1:8780/crash";
  std::string m_zelkAdsAccountId;
  std::string m_zelkAdsToken;
  std::chrono::seconds m_requestTimeout{60};

  // The defaults, overridden by `file` and then by the environment. A missing file is
  // no error unless $ZELK_SDK_CONFIG named it; keys the file should not have are said. A value that is not usable (an address
  // that is not http or https, a timeout that is not a positive whole number) is reported and the previous value kept.
  static BuildConfig Load(const std::filesystem::path& file, const Environment& environment);
  // The settings of this process: the file beside the executable and the real environment.
  static BuildConfig FromDeployment();
  // $ZELK_SDK_CONFIG; else "zelk_sdk.json" in the executable's folder when there is
  // one; else in carfix/ of $XDG_CONFIG_HOME (~/.config when unset).
  static std::filesystem::path DefaultFile(const Environment& environment);

  // The settings for the log: the account identifier shortened, the token only as set or not.
  std::string Describe() const;
};

}  // namespace Zelk::Ads::SDK
