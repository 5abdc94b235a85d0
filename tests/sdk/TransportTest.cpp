// The transport's behaviour against a real server on 127.0.0.1: dispatch, the queue
// and its bound, the retry of a failed head, gzip replies, the reserve document and
// every fault a server can throw at it.

#include <gtest/gtest.h>
#include <atomic>
#include <mutex>

#include "SdkTestSupport.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "support/RawHttpPeer.h"

namespace {

using namespace testsupport::sdk;

// The two documents differ in content, so the text a callback receives shows which address
// answered.
constexpr const char* kInitDoc = R"({"A":-2,"R":[{"U":1}]})";
constexpr const char* kReserveDoc = R"({"A":-2,"from":"reserve"})";

class TransportTest : public NetFixture {};

std::string FieldOr(const RecordedRequest& r, const char* name) { return r.Field(name).value_or("<none>"); }

TEST_F(TransportTest, InitReplyIsGunzippedForTheCallbackWithItsAdType) {
  server.On("/q/api/init", Reply::Gzipped(kInitDoc));
  Start();
  Received got;
  net->QuratorInit(got.Callback(), EAdUnitType::E::_SELECT, "0,1", true);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  // Pumping on after the first callback gives a second callback or a stray reserve request time to
  // appear; without it the counts below would prove little.
  PumpUntilIdle();
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.text, kInitDoc);
  EXPECT_EQ(got.AdType(), EAdUnitType::E::_SELECT);
  EXPECT_EQ(server.RequestCount(), 1u) << "no reserve request after a good init reply";
}

// Pairs a store with the path segment that selects its reserve document, for example
// /r/stat/init/a/acc-7 for Google Play.
struct StoreCase {
  EStoreType store;
  const char* letter;
};

class ReserveByStore : public NetFixture, public testing::WithParamInterface<StoreCase> {};

TEST_P(ReserveByStore, EmptyInitBodyFetchesTheStoresReserveDocument) {
  // The reply has a good status but no content. For the init command that counts as a failure, so
  // the reserve is fetched.
  server.On("/q/api/init", Reply::Text(""));
  const std::string reservePath = std::string("/r/stat/init/") + GetParam().letter + "/" + kAccount;
  server.On(reservePath, Reply::Gzipped(kReserveDoc));
  Start(GetParam().store);
  Received got;
  net->QuratorInit(got.Callback(), EAdUnitType::E::_SELECT, "", true);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  PumpUntilIdle();
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.text, kReserveDoc);
  EXPECT_EQ(got.AdType(), EAdUnitType::E::_SELECT) << "the reserve reply goes with the init request's extra object";
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Index 0 is the init request itself; the reserve request can only follow once that has failed.
  const RecordedRequest& reserve = requests[1];
  EXPECT_EQ(reserve.method, "GET");
  EXPECT_EQ(reserve.path, reservePath);
  EXPECT_TRUE(reserve.query.empty()) << "the reserve host gets no authorisation query";
  EXPECT_EQ(reserve.Header("Accept-Encoding"), "gzip");
  EXPECT_TRUE(reserve.form.empty());
  EXPECT_TRUE(reserve.body.empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, ReserveByStore,
                         testing::Values(StoreCase{EStoreType::_GOOGLE_PLAY, "a"}, StoreCase{EStoreType::_HUAWEI, "h"},
                                         StoreCase{EStoreType::_APPLE, "i"}),
                         [](const testing::TestParamInfo<StoreCase>& i) { return std::string(i.param.letter); });

// The ways a rule-set request can fail. Each one must end as a failure with the
// empty text: the init falls back to its reserve, a scenario request hears "".
struct FaultCase {
  // The arrange function must run before Start, because Start reads the fixture's timeout when it
  // creates the HTTP client. A timeout changed later would have no effect on that client.
  const char* name;
  std::function<void(NetFixture&, const std::string& path)> arrange;
};

// Most entries act on the path they are given, so one test can apply the same fault to the init,
// the reserve or the scenario address. ConnectionRefused instead replaces the whole rule server
// address and ignores the path.
const FaultCase kFaults[] = {
    {"Http500", [](NetFixture& f, const std::string& path) { f.server.On(path, Reply::Status(500, "oops")); }},
    {"Http404", [](NetFixture& f, const std::string&) { (void)f; }},  // nothing is routed
    {"CorruptGzip", [](NetFixture& f, const std::string& path) { f.server.On(path, Reply::BadGzip()); }},
    {"PlainTextWhereGzipWasAskedFor", [](NetFixture& f, const std::string& path) { f.server.On(path, Reply::Text(kInitDoc)); }},
    {"ConnectionRefused", [](NetFixture& f, const std::string&) { f.config._URL_QURATOR = TestHttpServer::RefusingUrl("/q"); }},
    // A 1000 MiB reply to the start-up request took the program to 2 GB.
    {"ReplyLargerThanARuleDocument",
     [](NetFixture& f, const std::string& path) {
       // One byte over the limit is the smallest reply that has to be refused. The body is not
       // gzip either, but the size alone is already too much.
       f.server.On(path, Reply::Text(std::string(Zelk::Ads::SDK::Net::NetBase::kRuleReplyLimit + 1, 'x')));
     }},
    {"SlowServerTimesOut",
     [](NetFixture& f, const std::string& path) {
       // The client gives up after 300 ms while the server holds its reply for 5 s, so the failure
       // arrives well inside Pump's 10 s limit.
       f.timeout = 300ms;
       f.server.On(path, Reply::Gzipped(kInitDoc).Delayed(5s));
     }},
};

class RuleSetFault : public NetFixture, public testing::WithParamInterface<FaultCase> {};

// Whatever the fault, the caller sees one ordinary reply: the reserve text, with the ad type given
// to the init request. The failed first attempt is not reported separately.
TEST_P(RuleSetFault, InitFallsBackToTheReserveDocument) {
  GetParam().arrange(*this, "/q/api/init");
  server.On(std::string("/r/stat/init/a/") + kAccount, Reply::Gzipped(kReserveDoc));
  Start();
  Received got;
  net->QuratorInit(got.Callback(), EAdUnitType::E::_SELECT, "0", true);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  PumpUntilIdle();
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.text, kReserveDoc);
  EXPECT_EQ(got.AdType(), EAdUnitType::E::_SELECT);
}

TEST_P(RuleSetFault, InitAndReserveBothFailingGiveTheEmptyText) {
  GetParam().arrange(*this, "/q/api/init");
  GetParam().arrange(*this, std::string("/r/stat/init/a/") + kAccount);
  // The arrange function for this case changes only the rule server's address, even when called
  // twice. The reserve has its own base address and must be pointed at a refusing one here, or it
  // would fail as an unrouted path instead.
  if (std::string(GetParam().name) == "ConnectionRefused") config._URL_QURATOR_RESERVE = TestHttpServer::RefusingUrl("/r");
  Start();
  Received got;
  // A preset text makes the check for "" meaningful: the callback must have overwritten it, since
  // an unused Received already holds an empty string.
  got.text = "untouched";
  net->QuratorInit(got.Callback(), EAdUnitType::E::_SELECT, "0", true);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  PumpUntilIdle();
  EXPECT_EQ(got.calls, 1) << "the reserve is tried once, never again";
  EXPECT_EQ(got.text, "");
  EXPECT_EQ(got.AdType(), EAdUnitType::E::_SELECT);
}

TEST_P(RuleSetFault, ScenarioRequestHearsTheEmptyTextWithItsAdType) {
  GetParam().arrange(*this, "/q/api/gs");
  Start();
  Received got;
  got.text = "untouched";
  net->QuratorScenarioGet(got.Callback(), EAdUnitType::E::_REWARD, false);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  PumpUntilIdle();
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.text, "");
  EXPECT_EQ(got.AdType(), EAdUnitType::E::_REWARD);
  // When the connection is refused the server has recorded nothing, and the loop passes without a
  // check. In the other cases it would catch a request to the reserve address.
  for (const RecordedRequest& r : server.Requests()) EXPECT_EQ(r.path, "/q/api/gs") << "no reserve for a scenario";
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Faults, RuleSetFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST_F(TransportTest, ScenarioReplyIsGunzipped) {
  server.On("/q/api/gs", Reply::Gzipped("{\"A\":1,\"R\":[]}"));
  Start();
  Received got;
  net->QuratorScenarioGet(got.Callback(), EAdUnitType::E::_INTERSTITIAL, true);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  EXPECT_EQ(got.text, "{\"A\":1,\"R\":[]}");
  EXPECT_EQ(got.AdType(), EAdUnitType::E::_INTERSTITIAL);
}

TEST_F(TransportTest, EventRepliesAreTakenAsPlainText) {
  // Even a body that looks like gzip is passed on as it came: only the two rule-set
  // commands ask for gzip.
  server.On("/e/api/ETRateApp", Reply::Text("{\"QID\":3}"));
  // The broken gzip body is a failure for a rule request, but here it must arrive byte for byte,
  // which shows that event replies are never unpacked.
  server.On("/e/api/ETReward", Reply::BadGzip());
  Start();
  Received rate, reward;
  net->SendRateAppResult(rate.Callback(), 2);
  net->SendEventRewarded(reward.Callback(), EAdNetworkType::E::_ADMOB, 2, 1, "u", false);
  ASSERT_TRUE(Pump([&] { return rate.calls > 0 && reward.calls > 0; }));
  EXPECT_EQ(rate.text, "{\"QID\":3}");
  EXPECT_EQ(reward.text, Reply::BadGzip().body);
  // Rate-app replies come with an empty extra object, unlike rule replies, which carry their ad
  // type. A callback must not assume that a type is there.
  EXPECT_FALSE(rate.extra.has_value());
}

TEST_F(TransportTest, AnEventReplyLargerThanAnAcknowledgementIsAFailure) {
  // The two replies sit on either side of the boundary: kReplyLimit + 1 bytes is refused and heard
  // as "", while exactly kReplyLimit bytes is delivered whole. This limit is separate from
  // kRuleReplyLimit, which applies to rule documents.
  server.On("/e/api/ETReward", Reply::Text(std::string(Zelk::Ads::SDK::Net::NetBase::kReplyLimit + 1, '{')));
  server.On("/e/api/ETRateApp", Reply::Text(std::string(Zelk::Ads::SDK::Net::NetBase::kReplyLimit, '{')));
  Start();
  Received reward, rate;
  reward.text = "untouched";
  net->SendEventRewarded(reward.Callback(), EAdNetworkType::E::_ADMOB, 2, 1, "u", false);
  net->SendRateAppResult(rate.Callback(), 2);
  ASSERT_TRUE(Pump([&] { return reward.calls > 0 && rate.calls > 0; }));
  EXPECT_EQ(reward.text, "");
  EXPECT_EQ(rate.text.size(), Zelk::Ads::SDK::Net::NetBase::kReplyLimit) << "up to the limit is a reply";
}

TEST_F(TransportTest, FailedEventWithCallbackHearsTheEmptyText) {
  // An error status reaches the callback as empty text, the same as an oversized reply, so the
  // caller cannot tell the two apart from the text.
  server.On("/e/api/ETReward", Reply::Status(503));
  Start();
  Received got;
  got.text = "untouched";
  net->SendEventRewarded(got.Callback(), EAdNetworkType::E::_ADMOB, 2, 1, "u", false);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  PumpUntilIdle();
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.text, "");
  EXPECT_EQ(server.RequestCount(), 1u) << "requests that go out at once are not retried";
}

// The rule server must not wait for the event queue, nor for each other.
TEST_F(TransportTest, ImmediateRequestsGoOutWhileTheQueueHeadHangs) {
  server.On("/e/api/ETClick", Reply::Text("ok").Delayed(2s));
  server.On("/q/api/gs", Reply::Gzipped("{}"));
  Start();
  net->SendEventClick(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 1, 1, "slow");
  // The click must have reached the server before the scenario requests are made, otherwise the
  // queue head would not yet be hanging.
  ASSERT_TRUE(WaitForRequests(1));
  Received a, b;
  net->QuratorScenarioGet(a.Callback(), EAdUnitType::E::_BANNER, false);
  net->QuratorScenarioGet(b.Callback(), EAdUnitType::E::_REWARD, false);
  // The 1.5 s limit is shorter than the click's 2 s delay. Both scenario replies can therefore
  // only arrive in time if they overtake the queue head.
  ASSERT_TRUE(Pump([&] { return a.calls > 0 && b.calls > 0; }, 1500ms));
}

// Event number `n`, so the server's log shows the queue's order.
void SendNumbered(NetRequest& net, int n) {
  net.SendEventLoaded(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 2, std::to_string(n));
}

// Joins path and identifier into entries such as "/e/api/ETAdLoaded#0", so a single comparison
// checks both the order and the kind of the requests.
std::vector<std::string> AdIds(const std::vector<RecordedRequest>& requests) {
  std::vector<std::string> ids;
  for (const auto& r : requests) ids.push_back(r.path + "#" + FieldOr(r, "ZelkAdId"));
  return ids;
}

TEST_F(TransportTest, QueueHoldsAtMost233AndSendsThemInOrder) {
  server.On("/e/api/ETAdLoaded", Reply::Text("ok"));
  server.On("/c/report", Reply::Text("ok"));
  Start();
  // All in one frame: the head is on its way, the rest wait.
  for (int n = 0; n < 232; ++n) SendNumbered(*net, n);
  EXPECT_EQ(net->QueueLength(), 232u);
  SendNumbered(*net, 232);
  EXPECT_EQ(net->QueueLength(), 233u) << "with 232 waiting a further request is accepted";
  SendNumbered(*net, 233);
  EXPECT_EQ(net->QueueLength(), 233u) << "the 234th is dropped";
  // Crash reports share the bound with events. This one leaves no trace, and the list expected
  // below holds numbers 0 to 232 only.
  net->CrashError("Test", "Full", "401", "dropped before it is built");
  EXPECT_EQ(net->QueueLength(), 233u);

  ASSERT_TRUE(WaitForRequests(233));
  PumpUntilIdle();
  EXPECT_EQ(net->QueueLength(), 0u);
  std::vector<std::string> expected;
  for (int n = 0; n < 233; ++n) expected.push_back("/e/api/ETAdLoaded#" + std::to_string(n));
  EXPECT_EQ(AdIds(server.Requests()), expected);
}

// A failing head is sent again 8.9 s (of game time) later, the very same request,
// and the request behind it waits; after the head's success the next goes at once.
TEST_F(TransportTest, FailedQueueHeadIsRetriedAfter8point9Seconds) {
  std::atomic<int> attemptsOfFirst{0};
  server.On("/e/api/ETAdLoaded", [&](const RecordedRequest& r) {
    // The comparison comes first, so only event 0 raises the counter. Its attempts 1 and 2 get
    // status 500 and the third succeeds, while event 1 succeeds at its first attempt. That makes
    // four requests in all.
    if (r.Field("ZelkAdId") == "0" && ++attemptsOfFirst <= 2) return Reply::Status(500);
    return Reply::Text("ok");
  });
  Start();
  h.Frames(30);  // a non-zero time stamp
  SendNumbered(*net, 0);
  SendNumbered(*net, 1);

  // The retry delay runs on the game clock, while Pump's limit is real time. Each arrival is
  // therefore stamped with engine time when the loop notices it. The inner while adds one entry
  // per request, even if several arrived since the last look.
  std::vector<double> arrivals;  // game time at which each request was seen
  const bool done = Pump(
      [&] {
        while (arrivals.size() < server.RequestCount()) arrivals.push_back(h.engine().time().time());
        return arrivals.size() >= 4;
      },
      20s);
  ASSERT_TRUE(done) << "saw " << arrivals.size() << " requests";
  PumpUntilIdle();
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(AdIds(requests), (std::vector<std::string>{"/e/api/ETAdLoaded#0", "/e/api/ETAdLoaded#0", "/e/api/ETAdLoaded#0",
                                                       "/e/api/ETAdLoaded#1"}));
  // Equal forms show that the queued request is resent as it was built. Event 0 was made after 30
  // frames, and a rebuilt copy would carry the time of its retry.
  EXPECT_EQ(requests[1].form, requests[0].form) << "a retry is not rebuilt (same time stamp)";
  EXPECT_EQ(requests[2].form, requests[0].form);
  for (int i : {1, 2}) {
    // The lower bound allows a millisecond for rounding. The upper one leaves half a second of
    // game time for frames that pass while the transfer is under way.
    const double gap = arrivals[i] - arrivals[i - 1];
    EXPECT_GE(gap, 8.9 - 1e-3) << "attempt " << i;
    EXPECT_LT(gap, 8.9 + 0.5) << "attempt " << i;
  }
  EXPECT_LT(arrivals[3] - arrivals[2], 0.5) << "after the head's success the next one goes without delay";
  EXPECT_EQ(net->QueueLength(), 0u);
}

// What the SDK test screen shows of the transport: the request on the wire, the
// wait before a failed head goes again, the last twenty results with their sizes.
TEST_F(TransportTest, TheWireTheRetryWaitAndTheLastTwentyRequestsAreOnView) {
  std::atomic<int> attempts{0};
  server.On("/e/api/ETAdLoaded",
            [&](const RecordedRequest&) { return ++attempts == 1 ? Reply::Status(500) : Reply::Text("ok"); });
  Start();
  SendNumbered(*net, 0);
  // No frame has run yet, so a request entering an empty queue is on the wire as soon as the send
  // call returns. The command is listed without its server address.
  EXPECT_EQ(net->_inFlight(), std::vector<std::string>{"/ETAdLoaded"});
  // A wait above zero means that the failure has been handled and the head is held back. The
  // checks that follow describe that state: nothing in flight, one failed result, and the request
  // still queued.
  ASSERT_TRUE(Pump([&] { return net->_retryIn() > 0; }));
  EXPECT_TRUE(net->_inFlight().empty()) << "nothing is on the wire while the retry waits";
  EXPECT_LE(net->_retryIn(), NetBase::kRetryDelay);
  ASSERT_EQ(net->_lastRequests().size(), 1u);
  EXPECT_EQ(net->_lastRequests().back().command, "/ETAdLoaded");
  EXPECT_FALSE(net->_lastRequests().back().ok);
  EXPECT_EQ(net->QueueLength(), 1u) << "the failed head stays queued";

  ASSERT_TRUE(Pump([&] { return net->_lastRequests().size() == 2; }, 20s));
  EXPECT_TRUE(net->_lastRequests().back().ok);
  // The size is that of the reply body, the two bytes of "ok".
  EXPECT_EQ(net->_lastRequests().back().replySize, 2u);
  EXPECT_EQ(net->_retryIn(), 0.0f);

  // These 25 follow the two results already recorded, making 27. With twenty kept, the oldest left
  // is the eighth, so the failed first attempt has dropped out and the front entry is a success.
  for (int n = 1; n <= 25; ++n) SendNumbered(*net, n);
  ASSERT_TRUE(Pump([&] { return net->QueueLength() == 0; }));
  PumpUntilIdle();
  EXPECT_EQ(net->_lastRequests().size(), NetBase::kHistoryLength) << "only the latest twenty are kept";
  EXPECT_TRUE(net->_lastRequests().front().ok);
}

TEST_F(TransportTest, SessionRequestGoesFirstAndTheQueueWaitsForIt) {
  server.On("/s/api/session", Reply::Text("ok").Delayed(400ms));
  server.On("/e/api/ETAdLoaded", Reply::Text("ok"));
  Start();
  net->SendSessionTime(12);
  SendNumbered(*net, 0);
  ASSERT_TRUE(WaitForRequests(1));
  // Half of the session's 400 ms delay: long enough for a wrongly released event to show up, short
  // enough that the session reply is still outstanding.
  PumpFor(200ms);
  EXPECT_EQ(server.RequestCount(), 1u) << "no queued request while the session request is on its way";
  ASSERT_TRUE(WaitForRequests(2));
  EXPECT_EQ(AdIds(server.Requests()), (std::vector<std::string>{"/s/api/session#<none>", "/e/api/ETAdLoaded#0"}));
}

// Success of the session request releases the queue, but failure does not. The waiting event is
// kept, and the next queued request starts the queue again from its head, so event 0 still goes
// before event 1. The session request itself is not repeated.
TEST_F(TransportTest, FailedSessionRequestLeavesTheQueueIdleUntilTheNextQueuedRequest) {
  server.On("/s/api/session", Reply::Status(500).Delayed(200ms));
  server.On("/e/api/ETAdLoaded", Reply::Text("ok"));
  Start();
  net->SendSessionTime(12);
  SendNumbered(*net, 0);
  ASSERT_TRUE(WaitForRequests(1));
  ASSERT_TRUE(PumpUntilIdle());
  PumpFor(200ms);
  EXPECT_EQ(server.RequestCount(), 1u) << "a failed session request does not start the queue";
  EXPECT_EQ(net->QueueLength(), 1u);
  SendNumbered(*net, 1);
  // Three in all: the one failed session request and the two events.
  ASSERT_TRUE(WaitForRequests(3));
  PumpUntilIdle();
  EXPECT_EQ(AdIds(server.Requests()),
            (std::vector<std::string>{"/s/api/session#<none>", "/e/api/ETAdLoaded#0", "/e/api/ETAdLoaded#1"}));
}

TEST_F(TransportTest, SessionSuccessStartsTheWaitingQueue) {
  server.On("/s/api/session", Reply::Text("ok").Delayed(100ms));
  server.On("/e/api/ETAdLoaded", Reply::Text("ok"));
  Start();
  // The counterpart of the failure case: nothing is sent after these calls, so the session's
  // success alone must set all three events going.
  net->SendSessionTime(1);
  for (int n = 0; n < 3; ++n) SendNumbered(*net, n);
  ASSERT_TRUE(WaitForRequests(4));
  PumpUntilIdle();
  EXPECT_EQ(net->QueueLength(), 0u);
}

// Describes a server condition and the referrer the store must hold afterwards: "" once it has
// been delivered, the old value if delivery failed.
struct InstallCase {
  const char* name;
  std::function<void(NetFixture&)> arrange;
  const char* storedAfter;
};

class InstallEvent : public NetFixture, public testing::WithParamInterface<InstallCase> {};

// The stored referrer is the only record that delivery is still owed, so a failure must leave it
// in place. The accepted case replies with an empty body, which is a success here, although the
// init command treats one as a failure.
TEST_P(InstallEvent, ClearsTheStoredReferrerOnlyOnSuccess) {
  GetParam().arrange(*this);
  Start();
  // The value is stored before the event is sent, so that success has something to clear and
  // failure something to keep.
  local->_installRefferer("utm=1");
  net->OnInstallRefferer("utm=1");
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(local->_installRefferer(), GetParam().storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, InstallEvent,
    testing::Values(InstallCase{"Accepted", [](NetFixture& f) { f.server.On("/e/api/install", Reply::Text("")); }, ""},
                    InstallCase{"Http500", [](NetFixture& f) { f.server.On("/e/api/install", Reply::Status(500)); }, "utm=1"},
                    InstallCase{"Refused", [](NetFixture& f) { f.config._URL_EVENT = TestHttpServer::RefusingUrl("/e"); },
                                "utm=1"}),
    [](const testing::TestParamInfo<InstallCase>& i) { return std::string(i.param.name); });

// Stopping every routine of the SDK's object (as the quit does) must not leave a
// stale routine handle that holds the queue for ever.
TEST_F(TransportTest, QueueResumesAfterItsRoutinesWereStopped) {
  // The delay keeps the first transfer open while the routines are stopped. With an instant reply,
  // the event could be finished before the stop and the case would not arise.
  server.On("/e/api/ETAdLoaded", Reply::Text("ok").Delayed(300ms));
  Start();
  SendNumbered(*net, 0);
  ASSERT_TRUE(WaitForRequests(1));
  // This ends the routine that was waiting for event 0, so its reply is never credited and the
  // event stays at the head. Sending event 1 must start a new routine, which sends event 0 again.
  host->StopAllRoutines();
  h.Frame();
  SendNumbered(*net, 1);
  ASSERT_TRUE(Pump([&] { return net->QueueLength() == 0; }));
  const auto ids = AdIds(server.Requests());
  // At least three requests are expected: event 0 before the stop, event 0 again, then event 1.
  // Only the last two are compared, as they show the order after the restart.
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(ids.end() - 2, ids.end()),
            (std::vector<std::string>{"/e/api/ETAdLoaded#0", "/e/api/ETAdLoaded#1"}));
}

TEST_F(TransportTest, RequestsFromAnotherThreadAreSentFromTheFrameThread) {
  server.On("/e/api/ETClick", Reply::Text("ok"));
  server.On("/c/report", Reply::Text("ok"));
  Start();
  std::thread plugin([&] {
    net->SendEventClick(EAdNetworkType::E::_FACEBOOK, EAdUnitType::E::_BANNER, 1, 3, "from-plugin");
    net->SendCrashReport("plugin", "it broke");
  });
  // The thread is joined before any frame runs, so its calls can only have been handed over. The
  // frames run by WaitForRequests then build and send them in the order they were made, click
  // before crash report.
  plugin.join();
  EXPECT_EQ(net->QueueLength(), 0u) << "nothing is built off the frame thread";
  ASSERT_TRUE(WaitForRequests(2));
  PumpUntilIdle();
  const auto requests = server.Requests();
  EXPECT_EQ(FieldOr(requests[0], "ZelkAdId"), "from-plugin");
  EXPECT_EQ(FieldOr(requests[1], "Details"), "plugin");
}

TEST_F(TransportTest, AuthorisationValuesAreEscapedInTheQuery) {
  server.On("/e/api/ETClick", Reply::Text("ok"));
  Start();
  // Set after Start, which has already supplied a token of its own. The request must carry this
  // later value, so the token is read when a request is built. Sent unescaped, the "&" would split
  // the token into two parameters and the "#" would cut off the rest.
  NetBase::_AUTH_TOKEN = NetBase::MakeAuthToken("a b&c", "t=1&x=2#y");
  net->SendEventClick(EAdNetworkType::E::_FACEBOOK, EAdUnitType::E::_BANNER, 1, 3, "u");
  ASSERT_TRUE(WaitForRequests(1));
  const RecordedRequest r = server.Requests()[0];
  EXPECT_EQ(r.path, "/e/api/ETClick");
  EXPECT_EQ(r.query, (testsupport::NamedValues{{"id", "a b&c"}, {"token", "t=1&x=2#y"}}));
}

// Neither address gives a document: init answers 500 and the reserve path is not routed. The
// callback still fires, and only the address of the second request matters here.
TEST_F(TransportTest, ReserveAddressEscapesTheAccountIdentifier) {
  server.On("/q/api/init", Reply::Status(500));
  NetInfo::_ZELK_ADS_ACCOUNT_ID = "../x?y";
  Start();
  Received got;
  net->QuratorInit(got.Callback(), EAdUnitType::E::_SELECT, "", true);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The server decodes the path. Unescaped, the client would have folded "a/../x"
  // into "x" and sent "y" as a query.
  EXPECT_EQ(requests[1].path, "/r/stat/init/a/../x?y");
  EXPECT_TRUE(requests[1].query.empty());
}

TEST_F(TransportTest, TimeStampIsTheGameClockInMicrosecondsAtSinglePrecision) {
  Start();
  EXPECT_EQ(net->GetTime(), "0");
  // One sixteenth is exact in binary, so 1601 steps add up to 100.0625 without rounding error, and
  // the exact comparison below can hold.
  h.step = 0.0625f;
  h.Frames(1601);  // 100.0625 s: a float holds it, but not its 100062500 microseconds
  EXPECT_EQ(h.engine().time().time(), 100.0625);
  // Near 100 million, neighbouring floats are 8 apart. 100062500 lies halfway between 100062496
  // and 100062504, and the tie goes to the even mantissa, which is the lower one.
  EXPECT_EQ(net->GetTime(), "100062496");
}

TEST_F(TransportTest, DeviceInformationReportsAMissingClientIdentifierAsACrash) {
  server.On("/c/report", Reply::Text("ok"));
  Start();
  // The DevInfo made below is given no NetRequest, so its report has to go through the shared
  // instance that Create sets up.
  NetRequest::Create(*host, NetBase::MakeAuthToken(kAccount, kToken),
                     NetServices{.adsGet = ads, .devInfo = *devInfo, .local = *local, .config = config, .http = http});
  DevInfo fresh(h.backend(), *local, "com.test.app", EStoreType::_GOOGLE_PLAY);
  // Start has already run OnCreate with an identifier. Blanking the stored one and passing ""
  // below leaves no identifier from either source.
  local->_clientID("");
  fresh.OnCreate(1, "", "14", "43");
  ASSERT_TRUE(WaitForRequests(1));
  PumpUntilIdle();
  // The fixture's destructor resets only its own net. The shared instance was handed the fixture's
  // store and device information, so it has to go before they do.
  NetRequest::Destroy();
  const RecordedRequest r = server.Requests()[0];
  EXPECT_EQ(r.path, "/c/report");
  EXPECT_EQ(FieldOr(r, "Details"), "U_SDK: DevInfo: OnCreate: ???");
  EXPECT_EQ(FieldOr(r, "Report"), "401: _clientId.Length = 0");
  EXPECT_EQ(fresh._CLIENT_ID(), "");
  EXPECT_EQ(fresh._CLIENT_TYPE(), 1);
  EXPECT_EQ(fresh._OPERATING_SYSTEM_VERSION(), "14");
}

TEST_F(TransportTest, SecretsNeverReachTheLog) {
  // Capturing starts before any traffic, so messages from start-up and from the failures below are
  // all searched.
  testsupport::LogCapture log;
  // Three kinds of failure are provoked, each with its own chance to log an address: an error
  // status, a corrupt body and a refused connection.
  server.On("/e/api/ETAdLoaded", Reply::Status(500));
  server.On("/q/api/init", Reply::BadGzip());
  config._URL_SESSION = TestHttpServer::RefusingUrl("/s");
  Start();
  Received got;
  net->QuratorInit(got.Callback(), EAdUnitType::E::_SELECT, "", true);
  SendNumbered(*net, 0);
  net->SendSessionTime(3);
  // The three requests are the init, its reserve and the event. The session request is refused and
  // never reaches the server, so it is not counted.
  const bool done = Pump([&] { return got.calls > 0 && server.RequestCount() >= 3; });
  PumpFor(50ms);
  EXPECT_TRUE(done);
  // The configuration's own description is logged as well, so its text is held to the same rule.
  engine::Log::Info(config.Describe());
  const std::string logged = log.Text();
  // Without this check, an empty log would pass the two searches below.
  EXPECT_NE(logged.find("failed"), std::string::npos) << "failures are logged:\n" << logged;
  EXPECT_EQ(logged.find(kToken), std::string::npos) << logged;
  EXPECT_EQ(logged.find(kAccount), std::string::npos) << logged;
}

// The account appears both escaped, as "acc%201", and plain, as "acc 1", and both forms must be
// blanked. Parameter names and the rest of the address stay readable, so a masked message still
// shows which request it concerns.
TEST_F(TransportTest, MaskSecretsBlanksTheQueryAndTheAccount) {
  NetBase::_AUTH_TOKEN = NetBase::MakeAuthToken("acc 1", "s3cr3t");
  NetInfo::_ZELK_ADS_ACCOUNT_ID = "acc 1";
  const std::string masked =
      NetBase::MaskSecrets("http://h/api/init?id=acc%201&token=s3cr3t; http://r/stat/init/a/acc%201; acc 1 s3cr3t");
  EXPECT_EQ(masked, "http://h/api/init?id=***&token=***; http://r/stat/init/a/***; *** ***");
}

TEST_F(TransportTest, EventsAskForNoEncodingOnTheWire) {
  // The raw peer exposes the request head as text, so the exact header line can be checked: the
  // name is present with nothing after the colon.
  testsupport::RawHttpPeer peer;
  ASSERT_TRUE(peer.ok());
  config._URL_EVENT = peer.Url("/e");
  Start();
  Received got;
  net->SendRateAppResult(got.Callback(), 1);
  ASSERT_TRUE(Pump([&] { return got.calls > 0; }));
  EXPECT_EQ(got.text, "ok");
  const std::string& head = peer.Head();
  EXPECT_NE(head.find("\r\nAccept-Encoding:\r\n"), std::string::npos) << head;
}

}  // namespace
