#pragma once
// The SDK's single request builder: the wire format of every request (command,
// server, form fields in order) over the transport it derives from. Any thread may
// call it; requests made off the frame thread are moved there before they are built.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "sdk/core/IAdsGet.h"
#include "sdk/net/INetRequest.h"
#include "sdk/net/NetBase.h"

namespace Zelk::Ads::SDK::Net {

// What the request builder reads; the references outlive it.
struct NetServices {
  const IAdsGet& adsGet;
  const IDevInfo& devInfo;
  IdbLocal& local;
  BuildConfig config = {};
  // Null: the real client, with the configured timeout.
  std::shared_ptr<engine::HttpClient> http = nullptr;
  // The current rate question identifier; null reads as -1 (no rate document yet).
  std::function<int()> rateQuestionId = nullptr;
};

class NetRequest final : public NetBase, public INetRequest {
 public:
  // Built on the frame thread; `host` runs the send routines.
  NetRequest(engine::Component& host, std::string _authToken, NetServices services);
  ~NetRequest() override;

  // The process-wide request builder; later calls do nothing.
  static void Create(engine::Component& host, std::string _authToken, NetServices services);
  // Null before Create.
  static INetRequest* _get();
  static void Destroy();

  // The device set, the two "Test" fields, the rule-set request fields.
  PostParams GetPostInitOrGs(EAdUnitType::E _eAdUnitType, bool _isQueueReset) const;

  void OnInstallRefferer(const std::string& _installRefferer) override;
  void QuratorInit(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, const std::string& _eAdUnitTypeList,
                   bool _isQueueReset) override;
  void QuratorScenarioGet(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, bool _isQueueReset) override;
  void SendSessionTime(int _sessionTime) override;
  void SendEventLoaded(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                       const std::string& _zelkAdId) override;
  void SendEventLoadFailed(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                           const std::string& _zelkAdId, int _eAdUnitLoadFailed) override;
  void SendEventShowing(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                        const std::string& _zelkAdId) override;
  void SendEventShowingError(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, const std::string& _zelkAdId,
                             EAdUnitType::E _eAdUnitType, const std::string& _messageError) override;
  void SendEventClick(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                      const std::string& _zelkAdId) override;
  void SendEventRewarded(DL_OnReceive _onReceive, EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, int _ruleId,
                         const std::string& _zelkAdId, bool _isIgnore) override;
  void SendRateAppResult(DL_OnReceive _onReceive, int _rateResult) override;
  void CrashError(const std::string& _className, const std::string& _methodName, const std::string& _code,
                  const std::string& _messageCodeError) override;
  void CrashWarn(const std::string& _className, const std::string& _methodName, const std::string& _code,
                 const std::string& _messageCodeError) override;
  void SendCrashReport(const std::string& _crashDetails, const std::string& _messageError) override;
  bool _isReserveReply() const override { return m_isReserveReply; }

  // A report's text is cut to this many bytes (on a character boundary, marked as
  // cut): it may quote what a server sent, and every report waits in the queue,
  // retried, until it is through.
  static constexpr std::size_t kCrashReportMax = 4096;

 private:
  void CrashSend(const std::string& _className, const std::string& _methodName, const std::string& _statusCodeError,
                 const std::string& _code, const std::string& _messageCodeError);
  void Post(PostParams params, Commands::E command, const std::string& url, bool isApi, DL_OnReceive onReceive = {},
            std::any extra = {});
  // Off the frame thread: posts `call` to it and answers true.
  bool ElsewhereThan(std::function<void()> call);

  const IAdsGet& m_adsGet;
  std::function<int()> m_rateQuestionId;
  engine::MainThreadQueue& m_mainQueue;
  std::thread::id m_mainThread;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  static std::unique_ptr<NetRequest> mc_this;
};

}  // namespace Zelk::Ads::SDK::Net
