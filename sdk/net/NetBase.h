#pragma once
// The SDK's HTTP transport. Some requests go out at once, the session report goes
// out as the one session request, and the ad events and crash reports wait in one
// ordered queue that sends its head, one at a time, until it gets through. Sends run
// as routines on the SDK's host component; a per-frame routine polls the HTTP client,
// so no request ever blocks a frame and no thread of our own exists.
//
// Main-thread state: call Send on the frame thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/platform/Http.h"
#include "sdk/core/DevInfo.h"
#include "sdk/core/Enumerations.h"
#include "sdk/core/dbLocal.h"
#include "sdk/net/BuildConfig.h"
#include "sdk/net/NetInfo.h"

namespace Zelk::Ads::SDK::Net {

// Percent-escapes everything but letters, digits and "-._~", for a query value or a
// path segment.
std::string EscapeUrlComponent(std::string_view text);

class NetBase {
 public:
  // The queue never holds more waiting requests than this; further ones are dropped.
  static constexpr std::size_t kQueueBound = 233;
  // A failed queue head is sent again after this many seconds of game time.
  static constexpr float kRetryDelay = 8.9f;
  // The most of a reply body a request holds as it arrives (gzipped, for the rule
  // documents): the rule documents carry the creatives of every queue; every other
  // reply is an acknowledgement or a small document.
  static constexpr std::size_t kRuleReplyLimit = 4 << 20;
  static constexpr std::size_t kReplyLimit = 64 << 10;
  // What the request of that command may hold of its reply.
  static std::size_t ReplyLimit(Commands::E _command);

  // The authorisation query appended to every POST address; empty until Init.
  static std::string _AUTH_TOKEN;
  // "?id=" + account identifier + "&token=" + token, both escaped.
  static std::string MakeAuthToken(std::string_view _accountId, std::string_view _token);

  // `devInfo` and `local` outlive the transport. `http` null: no network, every
  // request fails as a network error.
  NetBase(const IDevInfo& devInfo, IdbLocal& local, BuildConfig config, std::shared_ptr<engine::HttpClient> http);
  // Stops every routine the transport started, in flight or waiting.
  ~NetBase();
  NetBase(const NetBase&) = delete;
  NetBase& operator=(const NetBase&) = delete;

  // The component every send routine runs on, and the authorisation query.
  void Init(engine::Component& host, std::string _authToken);

  // The one entry for every request.
  void Send(std::shared_ptr<NetInfo> _netInfo);

  // Appends the field unless the value is empty.
  static void AddPostParams(PostParams& _postParams, std::string_view _key, const std::string& _value);
  // Appends the number's decimal text (never empty, so always appended).
  static void AddPostParams(PostParams& _postParams, std::string_view _key, int _value);

  // The "T" time stamp: the game clock in microseconds, at single precision.
  std::string GetTime() const;
  // Bundle, GAID, GaidType, OSint.
  PostParams GetDefaultParams() const;
  // The device set, then the ad event fields.
  PostParams SendEventDefault(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, const std::string& _zelkAdId,
                              EAdUnitType::E _eAdUnitType) const;

  // Requests waiting in the queue, its head included.
  std::size_t QueueLength() const { return ml_netOthers.size(); }

  // What the SDK test screen shows of the transport; none of it steers a send.
  struct RequestRecord {
    std::string command;
    bool ok = false;
    std::size_t replySize = 0;  // bytes of the reply text (after gunzip)
    double time = 0;            // game seconds when it finished
  };
  static constexpr std::size_t kHistoryLength = 20;
  // The latest finished requests, oldest first.
  const std::deque<RequestRecord>& _lastRequests() const { return ml_lastRequests; }
  // The commands of the requests on the wire now.
  std::vector<std::string> _inFlight() const;
  // Seconds before a failed queue head is sent again; 0 when no retry waits.
  float _retryIn() const { return IsSet(m_routineOthers) ? m_retryIn : 0; }
  // Gunzips a whole body; nothing when it is not a valid gzip stream.
  static std::optional<std::string> Decompress(const std::vector<std::uint8_t>& _bytes);
  // `text` with the account identifier and the authorisation query's values blanked,
  // for anything that goes to a log.
  static std::string MaskSecrets(std::string text);
  // The addresses in use and whether the account is set, never the secrets themselves.
  std::string DescribeConfig() const { return m_config.Describe(); }

 protected:
  const IDevInfo& m_devInfo;
  const BuildConfig& Config() const { return m_config; }
  // The reserve document's reply is on its way to its callback.
  bool m_isReserveReply = false;

 private:
  struct Transfer;
  using RoutineHandle = std::optional<engine::RoutineId>;

  engine::Routine IESend(std::shared_ptr<NetInfo> _netInfo, bool _isDelay);
  engine::Routine IESendGet(std::shared_ptr<NetInfo> _netInfo);
  engine::Routine IEPoll();
  std::shared_ptr<Transfer> StartTransfer(const NetInfo& info, bool isGet);
  void Finish(const std::shared_ptr<NetInfo>& info, bool gunzip, const engine::HttpResponse& response);
  void SendFinish(const std::shared_ptr<NetInfo>& _netInfo, bool _status, const std::string& _text);
  void IsNextOthers(bool _isDelay);
  RoutineHandle StartOnHost(engine::Routine routine);
  // A handle counts only while its routine runs: a routine stopped from outside (the
  // host deactivated, or every routine stopped at quit) must not hold the queue.
  bool IsSet(const RoutineHandle& handle) const;

  IdbLocal& m_local;
  BuildConfig m_config;
  std::shared_ptr<engine::HttpClient> m_http;
  engine::Ref<engine::Component> m_host;
  std::deque<std::shared_ptr<NetInfo>> ml_netOthers;
  RoutineHandle m_routineOthers;
  RoutineHandle m_routineSessions;
  RoutineHandle m_routinePoll;
  std::vector<engine::RoutineId> m_started;  // every routine that may still run
  std::vector<std::weak_ptr<Transfer>> ml_transfers;
  std::deque<RequestRecord> ml_lastRequests;
  float m_retryIn = 0;
};

}  // namespace Zelk::Ads::SDK::Net
