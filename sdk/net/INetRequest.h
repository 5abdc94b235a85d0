#pragma once
// Every request the SDK makes of its servers, and the crash reporter every SDK part
// reports its unexpected conditions through. Nothing here throws or fails: values
// that cannot be sent are left out or sent as -99.
#include <string>

#include "sdk/core/Enumerations.h"
#include "sdk/net/NetInfo.h"

namespace Zelk::Ads::SDK::Net {

class INetRequest {
 public:
  // Virtual so that an implementation can be destroyed through a pointer to this interface.
  virtual ~INetRequest() = default;

  virtual void OnInstallRefferer(const std::string& _installRefferer) = 0;
  virtual void QuratorInit(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, const std::string& _eAdUnitTypeList,
                           bool _isQueueReset) = 0;
  virtual void QuratorScenarioGet(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, bool _isQueueReset) = 0;
  virtual void SendSessionTime(int _sessionTime) = 0;
  virtual void SendEventLoaded(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                               const std::string& _zelkAdId) = 0;
  virtual void SendEventLoadFailed(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                                   const std::string& _zelkAdId, int _eAdUnitLoadFailed) = 0;
  // Price and rule id are neighbouring ints, so a swapped pair still compiles; the click and
  // reward calls carry the same pair.
  virtual void SendEventShowing(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                                const std::string& _zelkAdId) = 0;
  // The unit type comes after the ad id here, not second as in the loaded, showing and click
  // calls.
  virtual void SendEventShowingError(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, const std::string& _zelkAdId,
                                     EAdUnitType::E _eAdUnitType, const std::string& _messageError) = 0;
  virtual void SendEventClick(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                              const std::string& _zelkAdId) = 0;
  virtual void SendEventRewarded(DL_OnReceive _onReceive, EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, int _ruleId,
                                 const std::string& _zelkAdId, bool _isIgnore) = 0;
  virtual void SendRateAppResult(DL_OnReceive _onReceive, int _rateResult) = 0;
  // Four strings in a row: the compiler can't catch a wrong order.
  virtual void CrashError(const std::string& _className, const std::string& _methodName, const std::string& _code,
                          const std::string& _messageCodeError) = 0;
  virtual void CrashWarn(const std::string& _className, const std::string& _methodName, const std::string& _code,
                         const std::string& _messageCodeError) = 0;
  virtual void SendCrashReport(const std::string& _crashDetails, const std::string& _messageError) = 0;

  // True only while the reply being handed to its callback is the reserve host's copy
  // of the start-up document, not the rule server's answer.
  virtual bool _isReserveReply() const { return false; }
};

}  // namespace Zelk::Ads::SDK::Net
