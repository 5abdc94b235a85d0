/*
 * Turns NetInfo requests into HTTP transfers and acts on each outcome. Send picks the route by
 * command; IESend (POST) and IESendGet (GET) start a transfer, wait frame by frame for the flag
 * the client's callback sets, then call Finish, which unpacks and records the reply, and through
 * it SendFinish, which runs callbacks or moves the queue on. IEPoll drives the client meanwhile.
 * Queued requests leave ml_netOthers only after a successful send, and a running session report
 * holds back a newly queued one. Init must come before the first Send, since the routines need a
 * host component.
 */
#include "sdk/net/NetBase.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Gzip.h"
#include "sdk/net/Keys.h"

namespace Zelk::Ads::SDK::Net {
namespace {

// Decides both the Accept-Encoding header in StartTransfer and the unpacking in IESend, so the two
// agree for a POST. The reserve document is not listed because it goes out as a GET, which asks
// for gzip regardless.
bool AsksForGzip(Commands::E command) {
  return command == Commands::E::_QURATOR_INIT || command == Commands::E::_QURATOR_SCENARIO_GET;
}

void ReplaceAll(std::string& text, const std::string& what, std::string_view with) {
  // An empty text is found at every position, so without this test the loop would keep inserting
  // and never end.
  if (what.empty()) return;
  // The search resumes behind the inserted text; masking "*" as "***" would otherwise find its own
  // output again without end.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::string NetBase::_AUTH_TOKEN;

std::string EscapeUrlComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Bytes are read unsigned so that the shift and mask give indexes 0 to 15 beyond ASCII too: the
  // UTF-8 bytes C3 A9 become "%C3%A9", a space "%20".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
        c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string NetBase::MakeAuthToken(std::string_view _accountId, std::string_view _token) {
  return "?id=" + EscapeUrlComponent(_accountId) + "&token=" + EscapeUrlComponent(_token);
}

std::string NetBase::MaskSecrets(std::string text) {
  ReplaceAll(text, _AUTH_TOKEN, "?id=***&token=***");
  // The values as they appear in addresses, and the identifier as it is.
  for (std::string_view rest = _AUTH_TOKEN; !rest.empty();) {
    // With "?id=a%40b&token=x1" the first pass blanks "a%40b" and leaves "token=x1"; the second
    // blanks "x1" and ends the loop. MakeAuthToken escapes any = or & inside a value, so the split
    // cannot cut one short.
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos) break;
    rest.remove_prefix(eq + 1);
    const std::size_t amp = rest.find('&');
    ReplaceAll(text, std::string(rest.substr(0, amp)), "***");
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
  }
  ReplaceAll(text, NetInfo::_ZELK_ADS_ACCOUNT_ID, "***");
  ReplaceAll(text, EscapeUrlComponent(NetInfo::_ZELK_ADS_ACCOUNT_ID), "***");
  return text;
}

// What a send routine waits for; shared with the client's callback.
struct NetBase::Transfer {
  // Weak because the client holds the callback and the callback holds this transfer; a strong
  // pointer would close an ownership cycle.
  std::weak_ptr<engine::HttpClient> client;
  engine::HttpRequestId id = 0;
  std::string command;
  bool done = false;
  engine::HttpResponse response;
};

namespace {

// A routine stopped while its transfer runs (quit, a deactivated host) takes the
// transfer with it, so no callback arrives for a request nobody waits for.
struct CancelUnlessDone {
  // Owns the transfer, so that `done`, which points into it, is still valid when the destructor
  // reads it.
  std::shared_ptr<void> keep;
  std::weak_ptr<engine::HttpClient> client;
  engine::HttpRequestId id;
  const bool* done;
  ~CancelUnlessDone() {
    if (*done) return;
    if (auto c = client.lock()) c->Cancel(id);
  }
};

}  // namespace

// A null `http` is replaced by the offline client, so the other methods use m_http without testing
// it.
NetBase::NetBase(const IDevInfo& devInfo, IdbLocal& local, BuildConfig config, std::shared_ptr<engine::HttpClient> http)
    : m_devInfo(devInfo),
      m_local(local),
      m_config(std::move(config)),
      m_http(http ? std::move(http) : std::make_shared<engine::OfflineHttpClient>()) {}

// The routines are member coroutines that use `this`, so none may resume once the transport is
// gone.
NetBase::~NetBase() {
  if (engine::Component* host = m_host.Get())
    for (engine::RoutineId id : m_started) host->StopRoutine(id);
}

// Until this has run, StartOnHost finds no host and starts nothing. The authorisation text is
// static, so a second transport's Init replaces it for both.
void NetBase::Init(engine::Component& host, std::string _authToken) {
  m_host = host;
  _AUTH_TOKEN = std::move(_authToken);
}

void NetBase::AddPostParams(PostParams& _postParams, std::string_view _key, const std::string& _value) {
  if (_value.empty()) return;
  _postParams.emplace_back(std::string(_key), _value);
}

void NetBase::AddPostParams(PostParams& _postParams, std::string_view _key, int _value) {
  _postParams.emplace_back(std::string(_key), std::to_string(_value));
}

// A float holds 24 significant bits, so the stamp is coarse: at 100 s it moves in steps of 8
// microseconds. The 64-bit cast matters, as 32 bits would overflow after about 2,147 s. Without a
// host the stamp is "0".
std::string NetBase::GetTime() const {
  const engine::Component* host = m_host.Get();
  const float seconds = host ? static_cast<float>(host->engine().time().time()) : 0.0f;
  const float micro = seconds * 1000000.0f;
  return std::to_string(static_cast<std::int64_t>(micro));
}

PostParams NetBase::GetDefaultParams() const {
  PostParams p;
  AddPostParams(p, Keys::_PACKAGE_NAME, m_devInfo._PACKAGE_NAME());
  AddPostParams(p, Keys::_CLIENT_ID, m_devInfo._CLIENT_ID());
  AddPostParams(p, Keys::_CLIENT_TYPE, m_devInfo._CLIENT_TYPE());
  AddPostParams(p, Keys::_OPERATING_SYSTEM, m_devInfo._OPERATING_SYSTEM());
  return p;
}

PostParams NetBase::SendEventDefault(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, const std::string& _zelkAdId,
                                     EAdUnitType::E _eAdUnitType) const {
  PostParams p = GetDefaultParams();
  AddPostParams(p, Keys::_AD_NETWORK_ID, EAdNetworkType::GetIndex(_eAdNetworkType));
  AddPostParams(p, Keys::_AD_PRICE_LEVEL, _adUnitPrice);
  AddPostParams(p, Keys::_ZELK_AD_ID, _zelkAdId);
  AddPostParams(p, Keys::_BUNDLE_CODE, m_devInfo._BUNDLE_CODE());
  AddPostParams(p, Keys::_AD_TYPE_ID, ToInt(_eAdUnitType));
  AddPostParams(p, Keys::_TIME, GetTime());
  AddPostParams(p, Keys::_SDK_VERSION_CODE, m_devInfo._SDK_VERSION_FULL());
  return p;
}

std::size_t NetBase::ReplyLimit(Commands::E _command) {
  const bool rules = _command == Commands::E::_QURATOR_INIT || _command == Commands::E::_QURATOR_SCENARIO_GET ||
                     _command == Commands::E::_QURATOR_RESERVE;
  return rules ? kRuleReplyLimit : kReplyLimit;
}

std::optional<std::string> NetBase::Decompress(const std::vector<std::uint8_t>& _bytes) {
  std::vector<std::uint8_t> out;
  if (!engine::Gunzip(_bytes, out)) return std::nullopt;
  return std::string(out.begin(), out.end());
}

// Rule, install, rating and reward requests start at once and may overlap. The session report also
// starts at once, but its handle is kept so that the queue can wait for it. Everything else goes
// through the queue.
void NetBase::Send(std::shared_ptr<NetInfo> _netInfo) {
  if (!_netInfo) return;
  switch (_netInfo->_eNetCommand()) {
    case Commands::E::_QURATOR_INIT:
    case Commands::E::_QURATOR_SCENARIO_GET:
    case Commands::E::_EVENT_INSTALL:
    case Commands::E::_EVENT_RATE_APP:
    case Commands::E::_EVENT_REWARD:
      StartOnHost(IESend(std::move(_netInfo), false));
      return;
    case Commands::E::_QURATOR_RESERVE:
      // Made by the transport itself from a failed init; handed in, it is a plain GET.
      StartOnHost(IESendGet(std::move(_netInfo)));
      return;
    case Commands::E::_SESSION_TIME:
      if (RoutineHandle h = StartOnHost(IESend(std::move(_netInfo), false))) m_routineSessions = h;
      return;
    default:
      break;
  }
  // A full queue drops the newcomer, not the head, which may be on the wire; the caller is not
  // told.
  if (ml_netOthers.size() >= kQueueBound) return;
  ml_netOthers.push_back(std::move(_netInfo));
  if (IsSet(m_routineOthers) || IsSet(m_routineSessions)) return;
  // Sends the oldest waiting request, which need not be the one just added: earlier ones stay
  // queued when no routine could be started.
  m_routineOthers = StartOnHost(IESend(ml_netOthers.front(), false));
}

// Starts the head without removing it; SendFinish pops it after success, so a stopped or failed
// send loses nothing.
void NetBase::IsNextOthers(bool _isDelay) {
  if (ml_netOthers.empty() || IsSet(m_routineOthers)) return;
  m_routineOthers = StartOnHost(IESend(ml_netOthers.front(), _isDelay));
}

bool NetBase::IsSet(const RoutineHandle& handle) const {
  const engine::Component* host = m_host.Get();
  return handle && host && host->IsRoutineRunning(*handle);
}

// Returns no handle when the host is missing or inactive; the given routine is then discarded
// without running.
NetBase::RoutineHandle NetBase::StartOnHost(engine::Routine routine) {
  engine::Component* host = m_host.Get();
  if (!host || !host->gameObject().activeInHierarchy()) {
    engine::Log::Warning("sdk: the SDK's object is missing or inactive; a request is not sent");
    return std::nullopt;
  }
  // Forgets finished routines, so the list the destructor walks does not grow with every request.
  std::erase_if(m_started, [&](engine::RoutineId id) { return !host->IsRoutineRunning(id); });
  const engine::RoutineId id = host->StartRoutine(std::move(routine));
  m_started.push_back(id);
  return id;
}

std::shared_ptr<NetBase::Transfer> NetBase::StartTransfer(const NetInfo& info, bool isGet) {
  auto transfer = std::make_shared<Transfer>();
  transfer->client = m_http;
  transfer->command = info._eNetCommand() == Commands::E::_QURATOR_RESERVE ? "reserve document" : info._netCommand();
  std::erase_if(ml_transfers, [](const std::weak_ptr<Transfer>& t) { return t.expired(); });
  ml_transfers.push_back(transfer);
  // The callback shares ownership of the transfer, so a late reply still writes to live memory
  // after the waiting routine has gone.
  auto done = [transfer](const engine::HttpResponse& r) {
    transfer->response = r;
    transfer->done = true;
  };
  const bool gzip = isGet || AsksForGzip(info._eNetCommand());
  engine::HttpHeaders headers{{"Accept-Encoding", gzip ? "gzip" : ""}};
  const std::size_t limit = ReplyLimit(info._eNetCommand());
  transfer->id = isGet ? m_http->Get(info._urlRequest(), std::move(headers), std::move(done), limit)
                       : m_http->Post(info._urlRequest(), info._postParams(), std::move(headers), std::move(done), limit);
  // One poll loop serves all transfers and ends when nothing is pending, so it is checked after
  // the request has been handed to the client.
  if (!IsSet(m_routinePoll)) m_routinePoll = StartOnHost(IEPoll());
  return transfer;
}

engine::Routine NetBase::IEPoll() {
  while (m_http->PendingCount() > 0) {
    m_http->Poll();
    co_await engine::NextFrame();
  }
}

engine::Routine NetBase::IESend(std::shared_ptr<NetInfo> _netInfo, bool _isDelay) {
  if (_isDelay) {
    // Only IsNextOthers asks for the delay, so this one counter always belongs to the queue head.
    // At 60 frames a second, 8.9 s is about 534 frames.
    m_retryIn = kRetryDelay;
    while (m_retryIn > 0) {
      co_await engine::NextFrame();
      m_retryIn -= m_host->engine().time().deltaTime();
    }
    // The last step usually ends below zero, and _retryIn would show that value while the transfer
    // runs.
    m_retryIn = 0;
  }
  const std::shared_ptr<Transfer> transfer = StartTransfer(*_netInfo, false);
  CancelUnlessDone guard{transfer, transfer->client, transfer->id, &transfer->done};
  while (!transfer->done) co_await engine::NextFrame();
  Finish(_netInfo, AsksForGzip(_netInfo->_eNetCommand()), transfer->response);
}

engine::Routine NetBase::IESendGet(std::shared_ptr<NetInfo> _netInfo) {
  const std::shared_ptr<Transfer> transfer = StartTransfer(*_netInfo, true);
  CancelUnlessDone guard{transfer, transfer->client, transfer->id, &transfer->done};
  while (!transfer->done) co_await engine::NextFrame();
  Finish(_netInfo, true, transfer->response);
}

// A transfer counts from its start until the callback marks it done; expired entries are skipped
// here and erased by the next StartTransfer.
std::vector<std::string> NetBase::_inFlight() const {
  std::vector<std::string> out;
  for (const auto& weak : ml_transfers)
    if (auto t = weak.lock(); t && !t->done) out.push_back(t->command);
  return out;
}

// Reduces a response to success plus text: a network or HTTP error, or a failed unpacking, becomes
// failure with empty text. Each outcome is recorded before SendFinish, whose callbacks may start
// further requests.
void NetBase::Finish(const std::shared_ptr<NetInfo>& info, bool gunzip, const engine::HttpResponse& response) {
  const std::string what = info->_eNetCommand() == Commands::E::_QURATOR_RESERVE ? "reserve document" : info->_netCommand();
  auto record = [&](bool ok, std::size_t size) {
    const engine::Component* host = m_host.Get();
    ml_lastRequests.push_back({what, ok, size, host ? host->engine().time().time() : 0.0});
    if (ml_lastRequests.size() > kHistoryLength) ml_lastRequests.pop_front();
  };
  if (response.isNetworkError || response.isHttpError) {
    // The client's error text may quote the request address, which carries the authorisation
    // query.
    engine::Log::Info("sdk: " + what + " failed: " + MaskSecrets(response.error));
    record(false, 0);
    SendFinish(info, false, "");
    return;
  }
  if (!gunzip) {
    const std::string text = response.Text();
    record(true, text.size());
    SendFinish(info, true, text);
    return;
  }
  // A reply that was asked for gzipped and is not is a failed request, so the init
  // still falls back to its reserve and every callback still hears of it.
  std::optional<std::string> text = Decompress(response.body);
  if (!text) {
    engine::Log::Info("sdk: " + what + " failed: the reply is not a gzip stream");
    // Here the size is that of the raw body, as there is no unpacked text to measure.
    record(false, response.body.size());
    SendFinish(info, false, "");
    return;
  }
  record(true, text->size());
  SendFinish(info, true, *text);
}

void NetBase::SendFinish(const std::shared_ptr<NetInfo>& _netInfo, bool _status, const std::string& _text) {
  auto callBack = [&](const std::string& text) {
    if (_netInfo->_onReceive()) _netInfo->_onReceive()(text, _netInfo->_objectExtra());
  };
  switch (_netInfo->_eNetCommand()) {
    case Commands::E::_QURATOR_INIT:
      // An empty reply counts as a failed init even when the transfer succeeded.
      if (_status && !_text.empty()) {
        callBack(_text);
        return;
      }
      // The same NetInfo goes out again as a GET; its callback has not yet been called for the
      // failed init.
      _netInfo->SetReserve(m_config._URL_QURATOR_RESERVE, m_devInfo._OPERATING_SYSTEM());
      StartOnHost(IESendGet(_netInfo));
      return;
    case Commands::E::_QURATOR_RESERVE:
      // The flag covers just this synchronous call, so a callback must read it before returning.
      // It is also set when the reserve request failed and the text is empty.
      m_isReserveReply = true;
      callBack(_status ? _text : std::string());
      m_isReserveReply = false;
      return;
    case Commands::E::_QURATOR_SCENARIO_GET:
    case Commands::E::_EVENT_RATE_APP:
    case Commands::E::_EVENT_REWARD:
      callBack(_status ? _text : std::string());
      return;
    case Commands::E::_SESSION_TIME:
      // This still runs inside the session routine, so IsSet would see it as running; the handle
      // is cleared before the queue moves on.
      m_routineSessions.reset();
      if (_status) IsNextOthers(false);
      return;
    case Commands::E::_EVENT_INSTALL:
      // The stored referrer is cleared only after the server took it; a failure leaves it in
      // place.
      if (_status) m_local._installRefferer("");
      return;
    default:
      break;
  }
  // As with the session, the finishing routine still counts as running, and IsNextOthers would
  // return without starting the next send.
  m_routineOthers.reset();
  if (_status) {
    // The identity test keeps a request that is no longer the head from removing another one.
    if (!ml_netOthers.empty() && ml_netOthers.front() == _netInfo) ml_netOthers.pop_front();
    IsNextOthers(false);
  } else {
    // The head stays and is retried after the delay with no limit on attempts, so later events
    // wait behind it in order.
    IsNextOthers(true);
  }
}

}  // namespace Zelk::Ads::SDK::Net
