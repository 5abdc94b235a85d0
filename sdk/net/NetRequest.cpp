/*
 * Turns calls from the rest of the SDK into form posts and hands them to the transport in the base
 * class. A request first moves to the frame thread if needed, then gathers device fields and its
 * own fields in sending order, picks a command and a configured address, and ends in Post. Rule
 * requests carry their ad type along, so the reply handler gets it back. Crash reports are
 * shortened and filtered before they join the same queue.
 */
#include "sdk/net/NetRequest.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "sdk/net/Keys.h"

namespace Zelk::Ads::SDK::Net {

std::unique_ptr<NetRequest> NetRequest::mc_this;

// Must run on the frame thread, because the current thread's id is what later calls are compared
// with. Built elsewhere, a posted call would find itself on the wrong thread again and be posted
// without end. Init comes last, when this class's own members are set.
NetRequest::NetRequest(engine::Component& host, std::string _authToken, NetServices services)
    : NetBase(services.devInfo, services.local, std::move(services.config), std::move(services.http)),
      m_adsGet(services.adsGet),
      m_rateQuestionId(std::move(services.rateQuestionId)),
      m_mainQueue(host.engine().mainThread()),
      m_mainThread(std::this_thread::get_id()) {
  Init(host, std::move(_authToken));
}

// Calls still waiting in the main queue hold their own share of the flag, so they can read it
// after this object is gone and then do nothing. It is a plain bool without a lock, so destruction
// belongs on the frame thread, where those calls run.
NetRequest::~NetRequest() { *m_alive = false; }

// While an instance exists, the arguments of a later call are dropped; after Destroy the next call
// builds a new one.
void NetRequest::Create(engine::Component& host, std::string _authToken, NetServices services) {
  if (!mc_this) mc_this = std::make_unique<NetRequest>(host, std::move(_authToken), std::move(services));
}

INetRequest* NetRequest::_get() { return mc_this.get(); }

void NetRequest::Destroy() { mc_this.reset(); }

// On true the caller must return at once: the whole call runs again on the frame thread, where
// this answers false and the request is built. Callers capture with [=], which copies strings
// taken by reference, since the originals may be gone by then.
bool NetRequest::ElsewhereThan(std::function<void()> call) {
  if (std::this_thread::get_id() == m_mainThread) return false;
  m_mainQueue.Post([alive = m_alive, call = std::move(call)] {
    if (*alive) call();
  });
  return true;
}

// An empty callback and extra object are the defaults, used by events that expect no answer.
void NetRequest::Post(PostParams params, Commands::E command, const std::string& url, bool isApi, DL_OnReceive onReceive,
                      std::any extra) {
  Send(std::make_shared<NetInfo>(std::move(onReceive), std::move(extra), std::move(params), command, url, isApi));
}

PostParams NetRequest::GetPostInitOrGs(EAdUnitType::E _eAdUnitType, bool _isQueueReset) const {
  PostParams p = GetDefaultParams();
  // The servers read the test flag from the first of the two fields.
  AddPostParams(p, Keys::_TEST, m_adsGet._isTesting() ? 1 : 0);
  // Sent whatever the test state: a testing app posts 1 then 0, any other 0 then 0. The order of
  // the two lines therefore matters.
  AddPostParams(p, Keys::_TEST, 0);
  AddPostParams(p, Keys::_SDK_VERSION_CODE, m_devInfo._SDK_VERSION_FULL());
  AddPostParams(p, Keys::_BUNDLE_CODE, m_devInfo._BUNDLE_CODE());
  AddPostParams(p, Keys::_SCREEN_HEIGHT, m_devInfo._SCREEN_HEIGHT());
  AddPostParams(p, Keys::_SCREEN_WIDTH, m_devInfo._SCREEN_WIDTH());
  AddPostParams(p, Keys::_SCREEN_ORIENTATION, m_devInfo._SCREEN_ORIENTATION());
  AddPostParams(p, Keys::_DEVICE_LANGUAGE, m_devInfo._DEVICE_LANGUAGE());
  AddPostParams(p, Keys::_OPERATING_SYSTEM_VERSION, m_devInfo._OPERATING_SYSTEM_VERSION());
  AddPostParams(p, Keys::_MAKE, m_devInfo._MAKE());
  AddPostParams(p, Keys::_MODEL, m_devInfo._MODEL());
  AddPostParams(p, Keys::_AD_TYPE_ID, EAdUnitType::GetIndex(_eAdUnitType));
  AddPostParams(p, Keys::_QUEUE_RESET, _isQueueReset ? 1 : 0);
  // Under the children's content rating these two fields are left out altogether, not sent blank.
  if (m_adsGet._eContentRating() != EContentRating::_CHILDREN) {
    AddPostParams(p, Keys::_YOB, m_devInfo._YOB());
    AddPostParams(p, Keys::_GENDER, m_devInfo._GENDER());
  }
  return p;
}

void NetRequest::OnInstallRefferer(const std::string& _installRefferer) {
  if (ElsewhereThan([=, this] { OnInstallRefferer(_installRefferer); })) return;
  PostParams p = GetDefaultParams();
  AddPostParams(p, Keys::_SDK_VERSION_CODE, m_devInfo._SDK_VERSION_FULL());
  AddPostParams(p, Keys::_UTM_RAW, _installRefferer);
  Post(std::move(p), Commands::E::_EVENT_INSTALL, Config()._URL_EVENT, true);
}

void NetRequest::QuratorInit(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, const std::string& _eAdUnitTypeList,
                             bool _isQueueReset) {
  if (ElsewhereThan([=, this] { QuratorInit(_onReceive, _eAdUnitType, _eAdUnitTypeList, _isQueueReset); })) return;
  PostParams p = GetPostInitOrGs(_eAdUnitType, _isQueueReset);
  AddPostParams(p, Keys::_AD_TYPE_LIST, _eAdUnitTypeList);
  // The ad type travels twice: as a form field for the server and as the extra object that comes
  // back with the reply. It must be stored as the enum itself, because Qurator reads it by exact
  // type and would take a plain int for _ERROR.
  Post(std::move(p), Commands::E::_QURATOR_INIT, Config()._URL_QURATOR, true, std::move(_onReceive), _eAdUnitType);
}

void NetRequest::QuratorScenarioGet(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, bool _isQueueReset) {
  if (ElsewhereThan([=, this] { QuratorScenarioGet(_onReceive, _eAdUnitType, _isQueueReset); })) return;
  Post(GetPostInitOrGs(_eAdUnitType, _isQueueReset), Commands::E::_QURATOR_SCENARIO_GET, Config()._URL_QURATOR, true,
       std::move(_onReceive), _eAdUnitType);
}

void NetRequest::SendSessionTime(int _sessionTime) {
  if (ElsewhereThan([=, this] { SendSessionTime(_sessionTime); })) return;
  PostParams p = GetDefaultParams();
  AddPostParams(p, Keys::_OPERATING_SYSTEM_VERSION, m_devInfo._OPERATING_SYSTEM_VERSION());
  AddPostParams(p, Keys::_BUNDLE_CODE, m_devInfo._BUNDLE_CODE());
  AddPostParams(p, Keys::_SESSION_TIME, _sessionTime);
  AddPostParams(p, Keys::_SDK_VERSION_CODE, m_devInfo._SDK_VERSION_FULL());
  Post(std::move(p), Commands::E::_SESSION_TIME, Config()._URL_SESSION, true);
}

void NetRequest::SendEventLoaded(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                                 const std::string& _zelkAdId) {
  if (ElsewhereThan([=, this] { SendEventLoaded(_eAdNetworkType, _eAdUnitType, _adUnitPrice, _zelkAdId); })) return;
  Post(SendEventDefault(_eAdNetworkType, _adUnitPrice, _zelkAdId, _eAdUnitType), Commands::E::_EVENT_ON_LOADED,
       Config()._URL_EVENT, true);
}

void NetRequest::SendEventLoadFailed(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                                     const std::string& _zelkAdId, int _eAdUnitLoadFailed) {
  if (ElsewhereThan(
          [=, this] { SendEventLoadFailed(_eAdNetworkType, _eAdUnitType, _adUnitPrice, _zelkAdId, _eAdUnitLoadFailed); }))
    return;
  PostParams p = SendEventDefault(_eAdNetworkType, _adUnitPrice, _zelkAdId, _eAdUnitType);
  AddPostParams(p, Keys::_ERROR_TYPE_INT, _eAdUnitLoadFailed);
  Post(std::move(p), Commands::E::_EVENT_LOAD_FAILED, Config()._URL_EVENT, true);
}

// Sends the same fields in the same order as SendEventClick; only the command differs.
void NetRequest::SendEventShowing(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                                  const std::string& _zelkAdId) {
  if (ElsewhereThan([=, this] { SendEventShowing(_eAdNetworkType, _eAdUnitType, _adUnitPrice, _ruleId, _zelkAdId); })) return;
  PostParams p = SendEventDefault(_eAdNetworkType, _adUnitPrice, _zelkAdId, _eAdUnitType);
  AddPostParams(p, Keys::_ID_RULE, _ruleId);
  Post(std::move(p), Commands::E::_EVENT_SHOWING, Config()._URL_EVENT, true);
}

void NetRequest::SendEventShowingError(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, const std::string& _zelkAdId,
                                       EAdUnitType::E _eAdUnitType, const std::string& _messageError) {
  if (ElsewhereThan([=, this] { SendEventShowingError(_eAdNetworkType, _adUnitPrice, _zelkAdId, _eAdUnitType, _messageError); }))
    return;
  PostParams p = SendEventDefault(_eAdNetworkType, _adUnitPrice, _zelkAdId, _eAdUnitType);
  AddPostParams(p, Keys::_ERROR, _messageError);
  Post(std::move(p), Commands::E::_EVENT_SHOW_ERROR, Config()._URL_EVENT, true);
}

void NetRequest::SendEventClick(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                                const std::string& _zelkAdId) {
  if (ElsewhereThan([=, this] { SendEventClick(_eAdNetworkType, _eAdUnitType, _adUnitPrice, _ruleId, _zelkAdId); })) return;
  PostParams p = SendEventDefault(_eAdNetworkType, _adUnitPrice, _zelkAdId, _eAdUnitType);
  AddPostParams(p, Keys::_ID_RULE, _ruleId);
  Post(std::move(p), Commands::E::_EVENT_CLICK, Config()._URL_EVENT, true);
}

// The ad type is fixed to _REWARD. A callback is taken because the reply can bring new reward
// limits, which Qurator::OnRewardData reads.
void NetRequest::SendEventRewarded(DL_OnReceive _onReceive, EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, int _ruleId,
                                   const std::string& _zelkAdId, bool _isIgnore) {
  if (ElsewhereThan([=, this] { SendEventRewarded(_onReceive, _eAdNetworkType, _adUnitPrice, _ruleId, _zelkAdId, _isIgnore); }))
    return;
  PostParams p = SendEventDefault(_eAdNetworkType, _adUnitPrice, _zelkAdId, EAdUnitType::E::_REWARD);
  AddPostParams(p, Keys::_ID_RULE, _ruleId);
  AddPostParams(p, Keys::_IGNORE_REWARD, _isIgnore ? 1 : 0);
  Post(std::move(p), Commands::E::_EVENT_REWARD, Config()._URL_EVENT, true, std::move(_onReceive));
}

// Borrows the event format: the result takes the price's place, so a result of 4 goes out as price
// 4, with an empty ad identifier and a fixed network and ad type.
void NetRequest::SendRateAppResult(DL_OnReceive _onReceive, int _rateResult) {
  if (ElsewhereThan([=, this] { SendRateAppResult(_onReceive, _rateResult); })) return;
  PostParams p = SendEventDefault(EAdNetworkType::E::_CROSS_PROMOTION, _rateResult, "", EAdUnitType::E::_BANNER);
  // The question's identifier goes in the rule field, asked for only now so that it is the current
  // one.
  AddPostParams(p, Keys::_ID_RULE, m_rateQuestionId ? m_rateQuestionId() : -1);
  Post(std::move(p), Commands::E::_EVENT_RATE_APP, Config()._URL_EVENT, true, std::move(_onReceive));
}

void NetRequest::CrashError(const std::string& _className, const std::string& _methodName, const std::string& _code,
                            const std::string& _messageCodeError) {
  CrashSend(_className, _methodName, "???", _code, _messageCodeError);
}

void NetRequest::CrashWarn(const std::string& _className, const std::string& _methodName, const std::string& _code,
                           const std::string& _messageCodeError) {
  CrashSend(_className, _methodName, "!!!", _code, _messageCodeError);
}

void NetRequest::CrashSend(const std::string& _className, const std::string& _methodName, const std::string& _statusCodeError,
                           const std::string& _code, const std::string& _messageCodeError) {
  // Changes thread before the queue length is read, so that check happens on the frame thread.
  if (ElsewhereThan([=, this] { CrashSend(_className, _methodName, _statusCodeError, _code, _messageCodeError); })) return;
  // The report would be dropped by the full queue anyway; do not even build it.
  if (QueueLength() >= kQueueBound) return;
  const std::string details = "U_SDK: " + _className + ": " + _methodName + ": " + _statusCodeError;
  const std::string report = _code.empty() ? _messageCodeError : _code + ": " + _messageCodeError;
  SendCrashReport(details, report);
}

void NetRequest::SendCrashReport(const std::string& _crashDetails, const std::string& _messageError) {
  if (ElsewhereThan([=, this] { SendCrashReport(_crashDetails, _messageError); })) return;
  std::string report(engine::Utf8Prefix(_messageError, kCrashReportMax));
  // The mark is added after the cut, so a cut report can be longer than kCrashReportMax: a
  // 10000-byte text becomes at most 4096 bytes followed by " ... [cut: 10000 bytes in all]".
  if (report.size() < _messageError.size()) report += " ... [cut: " + std::to_string(_messageError.size()) + " bytes in all]";
  // An ampersand separates the fields of a form body, so "a=1&b=2" in a report is sent as
  // "a=1$b=2". The details text is not changed.
  std::replace(report.begin(), report.end(), '&', '$');
  PostParams p = GetDefaultParams();
  AddPostParams(p, Keys::_SDK_VERSION_CODE, m_devInfo._SDK_VERSION_FULL());
  AddPostParams(p, Keys::_OPERATING_SYSTEM_VERSION, m_devInfo._OPERATING_SYSTEM_VERSION());
  AddPostParams(p, Keys::_MAKE, m_devInfo._MAKE());
  AddPostParams(p, Keys::_MODEL, m_devInfo._MODEL());
  AddPostParams(p, Keys::_BUNDLE_CODE, m_devInfo._BUNDLE_CODE());
  AddPostParams(p, Keys::_CRASH_DETAILS, _crashDetails);
  AddPostParams(p, Keys::_CRASH_REPORT, report);
  // This is the time of building, not of sending: a retry sends the same NetInfo and keeps it.
  AddPostParams(p, Keys::_TIME, GetTime());
  // The one post here whose address goes without "/api".
  Post(std::move(p), Commands::E::_CRASH_REPORT, Config()._URL_CRASH_REPORT, false);
}

}  // namespace Zelk::Ads::SDK::Net
