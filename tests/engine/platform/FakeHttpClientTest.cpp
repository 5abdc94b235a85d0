/*
 * Exercises two HTTP clients that reach no network: one whose answers the test supplies, and one
 * that fails its requests by itself. In both, a request only queues a callback under an id, and
 * nothing is heard until Poll runs. With the first client, a test makes requests, answers them by
 * id with Reply, ReplyNext or FailNetwork, then polls. Callbacks append to a list, so comparing
 * that list checks content and order together. Requests made inside a callback are left for the
 * following Poll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/platform/FakeHttpClient.h"

namespace {

using namespace engine;

class FakeHttpClientTest : public testing::Test {
 protected:
  // Gives a callback that logs tag, status and body, so a 200 with "reserve" under tag b reads
  // "b:200:reserve". It captures the fixture, so it must not run after the test ends.
  HttpCallback Record(const std::string& tag) {
    return [this, tag](const HttpResponse& r) { log_.push_back(tag + ":" + std::to_string(r.status) + ":" + r.Text()); };
  }
  FakeHttpClient http_;
  std::vector<std::string> log_;
};

TEST_F(FakeHttpClientTest, RecordsRequestsAndDeliversAnswersOnlyFromPoll) {
  const auto a = http_.Post("http://h/api/init", {{"A", "1"}, {"B", ""}}, {{"Accept-Encoding", "gzip"}}, Record("a"));
  const auto b = http_.Get("http://h/stat/init/a/acc", {}, Record("b"));
  ASSERT_EQ(http_.Requests().size(), 2u);
  const auto& post = http_.Requests()[0];
  EXPECT_EQ(post.id, a);
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.url, "http://h/api/init");
  EXPECT_EQ(post.Field("A"), "1");
  EXPECT_EQ(post.Field("B"), "");
  // A field sent empty, like B, differs from one never sent: only the latter has no value.
  EXPECT_FALSE(post.Field("C").has_value());
  EXPECT_EQ(post.Header("accept-encoding"), "gzip");
  EXPECT_EQ(http_.Requests()[1].method, "GET");
  EXPECT_EQ(http_.PendingCount(), 2u);

  // Answered in the other order: delivered in answer order, and not before Poll.
  http_.Reply(b, "reserve");
  http_.Reply(a, "", 500);
  EXPECT_TRUE(log_.empty());
  // An answered request leaves Unanswered at once, although its callback has yet to run.
  EXPECT_TRUE(http_.Unanswered().empty());
  http_.Poll();
  EXPECT_EQ(log_, (std::vector<std::string>{"b:200:reserve", "a:500:"}));
  EXPECT_EQ(http_.PendingCount(), 0u);
  EXPECT_EQ(http_.Requests().size(), 2u);
}

TEST_F(FakeHttpClientTest, AnswerKindsSetTheFlags) {
  std::vector<HttpResponse> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  http_.Reply(http_.Get("u", {}, keep), "ok");
  http_.Reply(http_.Get("u", {}, keep), "boom", 503);
  http_.FailNetwork(http_.Get("u", {}, keep));
  http_.Poll();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(got[0].isHttpError || got[0].isNetworkError);
  // An HTTP status such as 503 and a failed network set separate flags, never both; the body of an
  // error status still arrives.
  EXPECT_TRUE(got[1].isHttpError);
  EXPECT_FALSE(got[1].isNetworkError);
  EXPECT_EQ(got[1].Text(), "boom");
  EXPECT_TRUE(got[2].isNetworkError);
  EXPECT_FALSE(got[2].isHttpError);
  EXPECT_FALSE(got[2].error.empty());
}

TEST_F(FakeHttpClientTest, CallbacksMayRequestAndCancelAndTheirAnswersWaitAFrame) {
  // The callback captures both ids by reference because third is assigned only after the first
  // request is made. By the time Poll runs the callback, it holds the real id.
  HttpRequestId second = 0, third = 0;
  const auto first = http_.Get("first", {}, [&](const HttpResponse&) {
    log_.push_back("first");
    second = http_.Get("second", {}, Record("second"));
    http_.Reply(second, "2");
    http_.Cancel(third);
  });
  third = http_.Get("third", {}, Record("third"));
  http_.Reply(first, "1");
  http_.Reply(third, "3");
  http_.Poll();
  EXPECT_EQ(log_, (std::vector<std::string>{"first"}));  // third was cancelled, second waits
  http_.Poll();
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "second:200:2"}));
}

TEST_F(FakeHttpClientTest, MisusedAnswersThrow) {
  const auto id = http_.Get("u", {}, Record("u"));
  EXPECT_EQ(http_.ReplyNext("x"), id);
  EXPECT_THROW(http_.Reply(id, "again"), Error);
  EXPECT_THROW(http_.ReplyNext("none left"), Error);
  // Cancelling after the answer but before Poll still drops the delivery, which is why the log
  // stays empty at the end.
  http_.Cancel(id);
  EXPECT_FALSE(http_.IsPending(id));
  EXPECT_THROW(http_.Reply(id, "cancelled"), Error);
  EXPECT_THROW(http_.Reply(999, "unknown"), Error);
  http_.Poll();
  EXPECT_TRUE(log_.empty());
}

// A program given no network client: every request fails at the next Poll, in order;
// one cancelled meanwhile, even by an earlier callback, is never answered.
TEST(OfflineHttpClientTest, EveryRequestFailsAtTheNextPollAndCancelsHold) {
  OfflineHttpClient http;
  std::vector<std::string> heard;
  HttpRequestId third = 0;
  http.Post("http://127.0.0.1:1/a", {{"k", "v"}}, {}, [&](const HttpResponse& r) {
    heard.push_back("a:" + std::to_string(r.isNetworkError) + ":" + r.error);
    http.Cancel(third);
    http.Get("c", {}, [&](const HttpResponse&) { heard.push_back("later"); });
  });
  http.Get("b", {}, [&](const HttpResponse& r) { heard.push_back("b:" + std::to_string(r.isNetworkError)); });
  third = http.Get("never", {}, [&](const HttpResponse&) { heard.push_back("cancelled"); });
  EXPECT_EQ(http.PendingCount(), 3u);
  EXPECT_TRUE(heard.empty()) << "nothing is answered before a Poll";
  http.Poll();
  EXPECT_EQ(heard, (std::vector<std::string>{"a:1:this program has no network client", "b:1"}));
  // Three were pending; a and b were answered, the third was cancelled by a's callback, and that
  // callback added c, leaving one.
  EXPECT_EQ(http.PendingCount(), 1u);
  http.Poll();
  EXPECT_EQ(heard.back(), "later");
  EXPECT_EQ(http.PendingCount(), 0u);
}

}  // namespace
