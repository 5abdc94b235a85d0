/*
 * Runs the HTTP client against small servers on this machine and checks what goes over the wire
 * and what comes back to the callbacks. Requests are started on the client, and their callbacks
 * run later from Poll, which the fixture calls in a loop as a frame loop would. Failures to get a
 * reply show as network errors and statuses from 400 up as HTTP errors. Most tests use the
 * recording server; two use raw sockets, where the exact header bytes or a body without end
 * matter.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/Gzip.h"
#include "support/RawHttpPeer.h"
#include "support/TestHttpServer.h"

namespace {

using namespace engine;

using namespace std::chrono_literals;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::TestHttpServer;

class CurlHttpClientTest : public testing::Test {
 protected:
  // Polls as the frame loop does until `done`; the bound only keeps a broken build
  // from hanging and is far beyond any expected duration.
  void PollUntil(const std::function<bool()>& done, CurlHttpClient& client) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
      // A fatal assertion leaves this helper alone, not the calling test, which goes on to its own
      // checks.
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "request never finished";
      client.Poll();
      std::this_thread::sleep_for(1ms);
    }
  }
  // Polls for the whole span whatever happens, to give an unwanted callback the chance to show
  // itself.
  void PollFor(std::chrono::milliseconds span, CurlHttpClient& client) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      client.Poll();
      std::this_thread::sleep_for(1ms);
    }
  }

  // Starts one request and polls until its callback ran exactly once.
  HttpResponse Await(const std::function<HttpRequestId(HttpCallback)>& start) { return Await(start, client_); }
  // The start function gets a callback that counts its calls and copies the response, because the
  // reference it receives is not kept beyond the call. The request must be the client's only one,
  // since the pending count has to be zero at the end.
  HttpResponse Await(const std::function<HttpRequestId(HttpCallback)>& start, CurlHttpClient& client) {
    int calls = 0;
    HttpResponse got;
    start([&](const HttpResponse& r) {
      ++calls;
      got = r;
    });
    // Even a request refused at once must report through Poll, so callers can finish storing the
    // id before the callback runs.
    EXPECT_EQ(calls, 0) << "callback ran inside the call that started the request";
    PollUntil([&] { return calls > 0; }, client);
    // Keeps polling a little after the first call, so that a second one would be counted.
    PollFor(20ms, client);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.PendingCount(), 0u);
    return got;
  }
  HttpResponse AwaitGet(const std::string& url, HttpHeaders headers = {}, std::size_t limit = kDefaultReplyLimit) {
    return Await([&](HttpCallback cb) { return client_.Get(url, headers, std::move(cb), limit); });
  }

  TestHttpServer server_;
  CurlHttpClient client_;  // declared last: it closes its connections before the server stops
};

TEST_F(CurlHttpClientTest, PostSendsTheFormInOrderWithTheHeaders) {
  server_.On("/api/init", Reply::Text("{\"ok\":1}"));
  // The values are chosen to upset a form encoder: keys out of alphabetical order, a repeated key,
  // UTF-8, quotes, line breaks, text that looks like a multipart boundary, and an empty value.
  const HttpFormFields form = {{"Z", "first field, last name"},
                               {"A", "1"},
                               {"dup", "x"},
                               {"dup", "y"},
                               {"utf", "Grüße 日本"},
                               {"json", "{\"a\":[1,2],\"b\":\"q\\\"\"}"},
                               {"lines", "a\r\nb\n--boundary-like--"},
                               {"blank", ""}};
  const HttpResponse r = Await([&](HttpCallback cb) {
    return client_.Post(server_.Url("/api/init?id=acc&token=tok"), form, {{"X-Custom", "value 1"}, {"X-Second", "2"}},
                        std::move(cb));
  });
  EXPECT_FALSE(r.isNetworkError) << r.error;
  EXPECT_FALSE(r.isHttpError);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Text(), "{\"ok\":1}");
  EXPECT_TRUE(r.error.empty());

  ASSERT_EQ(server_.RequestCount(), 1u);
  const RecordedRequest got = server_.Requests()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/api/init");
  // The query in the address stays apart from the form fields, although both travel in one POST.
  EXPECT_EQ(got.query, (testsupport::NamedValues{{"id", "acc"}, {"token", "tok"}}));
  EXPECT_EQ(got.form, form);
  EXPECT_EQ(got.Header("X-Custom"), "value 1");
  EXPECT_EQ(got.Header("X-Second"), "2");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; a
  // missing header becomes an empty string and fails it.
  EXPECT_EQ(got.Header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
  // libcurl may add "Expect: 100-continue" to a larger POST and then wait for the server before
  // sending the body.
  EXPECT_FALSE(got.Header("Expect").has_value());
}

// libcurl takes a header given as "Name:" as an order to leave it out, so an empty value needs its
// special form "Name;". The raw peer shows the bytes of the head, where an empty header and an
// absent one can be told apart.
TEST_F(CurlHttpClientTest, AHeaderWithAnEmptyValueIsSentEmpty) {
  testsupport::RawHttpPeer peer;
  ASSERT_TRUE(peer.ok());
  const HttpResponse r = AwaitGet(peer.Url("/api/event"), {{"Accept-Encoding", ""}, {"X-After", "1"}});
  const std::string& head = peer.Head();
  EXPECT_EQ(r.Text(), "ok");
  EXPECT_NE(head.find("\r\nAccept-Encoding:\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nX-After: 1\r\n"), std::string::npos) << head;
}

TEST_F(CurlHttpClientTest, GetReturnsBinaryBodiesUnchanged) {
  std::string bytes(1 << 20, '\0');
  // As 31 is odd, each run of 256 bytes holds every byte value once, zero and line breaks
  // included. The added i / 256 shifts each run by one (byte 0 is 0, byte 256 is 1), so a lost or
  // doubled block would show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 256);
  server_.On("/blob", Reply::Text(bytes));
  // The limit equals the body's size, so a reply that just fits has to pass.
  const HttpResponse r = AwaitGet(server_.Url("/blob"), {{"Accept-Encoding", "gzip"}}, bytes.size());
  EXPECT_FALSE(r.isNetworkError) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Text(), bytes);
  ASSERT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(server_.Requests()[0].method, "GET");
  EXPECT_EQ(server_.Requests()[0].Header("Accept-Encoding"), "gzip");
}

// Sends a reply head without a length, then bytes for as long as the client reads
// them: the body's size is known only as it arrives.
class EndlessPeer {
 public:
  // Binds to port 0, which lets the system pick a free port, and reads the chosen one back with
  // getsockname. The thread starts only when the whole chain succeeded; otherwise ok() is false
  // and there is nothing to join.
  EndlessPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ok_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
          ::listen(listener_, 1) == 0 && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    port_ = ntohs(addr.sin_port);
    if (ok_) peer_ = std::thread([this] { Serve(); });
  }
  // The shutdown wakes a thread still waiting in accept, which then ends. The listener is closed
  // after the join, so its descriptor cannot be reused while the thread may still use it.
  ~EndlessPeer() {
    ::shutdown(listener_, SHUT_RDWR);
    if (peer_.joinable()) peer_.join();
    ::close(listener_);
  }
  bool ok() const { return ok_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/init"; }
  std::size_t sent() const { return sent_; }

 private:
  // Serves a single connection: one read takes the request, whose content does not matter, and
  // then the body starts.
  void Serve() {
    const int c = ::accept(listener_, nullptr, nullptr);
    if (c < 0) return;
    char head[4096];
    (void)::recv(c, head, sizeof head, 0);
    // With neither a length nor chunked encoding, the body lasts until the connection closes, so
    // the client cannot refuse it from the head.
    const std::string reply = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    const std::string chunk(64 << 10, 'z');
    // Stops when the client hangs up, or at 1 GiB should it never.
    while (sent_ < (1u << 30)) {
      // MSG_NOSIGNAL turns a hang-up into an error return; without it the SIGPIPE would end the
      // whole test program.
      const ssize_t n = ::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent_ += static_cast<std::size_t>(n);
    }
    ::close(c);
  }
  int listener_ = -1;
  bool ok_ = false;
  int port_ = 0;
  // Atomic because the serving thread adds to it while sent() may read it from another.
  std::atomic<std::size_t> sent_{0};
  std::thread peer_;
};

TEST_F(CurlHttpClientTest, AReplyPastItsLimitIsCutOffAsANetworkError) {
  // Announced: refused before its body comes.
  server_.On("/big", Reply::Text(std::string(100'001, 'b')));
  // One byte over the limit is refused, and the body of exactly 100,000 bytes below is accepted.
  HttpResponse r = AwaitGet(server_.Url("/big"), {}, 100'000);
  EXPECT_TRUE(r.isNetworkError);
  EXPECT_EQ(r.error, "the reply is larger than 100000 bytes");
  EXPECT_TRUE(r.body.empty());
  server_.On("/fits", Reply::Text(std::string(100'000, 'b')));
  r = AwaitGet(server_.Url("/fits"), {}, 100'000);
  EXPECT_FALSE(r.isNetworkError) << r.error;
  EXPECT_EQ(r.body.size(), 100'000u);

  // Unannounced and without end: stopped as it arrives, not held first.
  EndlessPeer peer;
  ASSERT_TRUE(peer.ok());
  r = AwaitGet(peer.Url(), {}, 1 << 20);
  EXPECT_TRUE(r.isNetworkError);
  EXPECT_EQ(r.error, "the reply is larger than 1048576 bytes");
  EXPECT_TRUE(r.body.empty());
}

TEST_F(CurlHttpClientTest, StatusCodesSetTheHttpErrorFlag) {
  struct Case {
    int status;
    std::string body;
    bool httpError;
  };
  // The pairs around the border matter most: 399 is still no error and 400 is one. An HTTP error
  // keeps its status and body, unlike a network error.
  const Case cases[] = {{200, "fine", false}, {201, "", false}, {204, "", false},    {399, "odd", false},
                        {400, "bad", true},   {404, "", true},  {500, "boom", true}, {503, "later", true}};
  for (const Case& c : cases) {
    const std::string path = "/status" + std::to_string(c.status);
    server_.On(path, Reply::Status(c.status, c.body));
    const HttpResponse r = AwaitGet(server_.Url(path));
    EXPECT_FALSE(r.isNetworkError) << c.status << ": " << r.error;
    EXPECT_EQ(r.isHttpError, c.httpError) << c.status;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.Text(), c.body) << c.status;
    // The error text is filled exactly when the status counts as an error.
    EXPECT_EQ(r.error.empty(), !c.httpError) << c.status;
  }
}

TEST_F(CurlHttpClientTest, UnreachableOrUnusableAddressesAreNetworkErrors) {
  // In turn: a port that refuses, an address without a host, one without a scheme, two schemes
  // other than HTTP, and a line break that would add a header.
  const std::string cases[] = {
      TestHttpServer::RefusingUrl("/api/init"), "http://", "not an address", "file:///etc/passwd", "ftp://127.0.0.1/x",
      "http://127.0.0.1:1/\r\nX-Injected: 1"};
  for (const std::string& url : cases) {
    // Await also checks here that a bad address is reported from a later Poll and not from inside
    // Post.
    const HttpResponse r = Await([&](HttpCallback cb) { return client_.Post(url, {{"a", "b"}}, {}, std::move(cb)); });
    EXPECT_TRUE(r.isNetworkError) << url;
    EXPECT_FALSE(r.isHttpError) << url;
    EXPECT_TRUE(r.body.empty()) << url;
    EXPECT_FALSE(r.error.empty()) << url;
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(CurlHttpClientTest, HeadersThatWouldSmuggleLinesAreRefusedUnsent) {
  server_.On("/x", Reply::Text("sent"));
  // A line break in the value, one in the name, a colon in the name, an empty name, and a zero
  // byte, which needs the explicit length 3 to stay in the string.
  const HttpHeaders cases[] = {{{"X-A", "1\r\nX-Injected: 1"}},
                               {{"X-A\r\nX-Injected", "1"}},
                               {{"X-A: b", "1"}},
                               {{"", "1"}},
                               {{"X-A", std::string("a\0b", 3)}}};
  for (const HttpHeaders& headers : cases) {
    const HttpResponse r = AwaitGet(server_.Url("/x"), headers);
    EXPECT_TRUE(r.isNetworkError) << headers[0].first;
    EXPECT_NE(r.error.find("header"), std::string::npos) << r.error;
  }
  // The refusal has to come before anything is sent; an error after the request went out would be
  // too late.
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(CurlHttpClientTest, AReplyPastTheTimeoutIsANetworkError) {
  // A client of its own with short limits; the reply is held back for 30 s, a hundred times the
  // timeout, so a slow machine cannot change the outcome.
  CurlHttpClient client(HttpClientOptions{.timeout = 300ms, .connectTimeout = 300ms});
  server_.On("/slow", Reply::Text("too late").Delayed(30s));
  const HttpResponse r = Await(
      [&](HttpCallback cb) {
        return client.Post(server_.Url("/slow"), {{"a", "b"}}, {}, std::move(cb));
      },
      client);
  EXPECT_TRUE(r.isNetworkError);
  EXPECT_FALSE(r.isHttpError);
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(CurlHttpClientTest, GzipBodiesArriveAsSentForTheCallerToInflate) {
  server_.On("/rules", Reply::Gzipped("{\"A\":3}"));
  Reply declared = Reply::Gzipped("{\"A\":1}");
  // The same kind of body, but now with the header that declares it. The client must leave it
  // compressed in this case too, or the caller's Gunzip would be given plain text.
  declared.headers.emplace_back("Content-Encoding", "gzip");
  server_.On("/declared", declared);
  server_.On("/bad", Reply::BadGzip());
  server_.On("/empty", Reply::Text(""));

  for (const char* path : {"/rules", "/declared"}) {
    const HttpResponse r = AwaitGet(server_.Url(path), {{"Accept-Encoding", "gzip"}});
    ASSERT_FALSE(r.isNetworkError) << r.error;
    std::vector<std::uint8_t> text;
    std::string error;
    ASSERT_TRUE(Gunzip(r.body, text, &error)) << path << ": " << error;
    // One side is made a std::string so that the texts are compared and not two pointers.
    EXPECT_EQ(std::string(text.begin(), text.end()), path == std::string("/rules") ? "{\"A\":3}" : "{\"A\":1}");
  }

  // Damaged gzip data is no transfer error: the bytes arrive as sent, and the fault shows only
  // when the caller inflates them.
  const HttpResponse bad = AwaitGet(server_.Url("/bad"), {{"Accept-Encoding", "gzip"}});
  ASSERT_FALSE(bad.isNetworkError) << bad.error;
  EXPECT_EQ(bad.Text(), Reply::BadGzip().body);
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(Gunzip(bad.body, out));

  // An empty body stays an empty success even though gzip was asked for.
  const HttpResponse empty = AwaitGet(server_.Url("/empty"), {{"Accept-Encoding", "gzip"}});
  EXPECT_FALSE(empty.isNetworkError);
  EXPECT_EQ(empty.status, 200);
  EXPECT_TRUE(empty.body.empty());
}

TEST_F(CurlHttpClientTest, FollowsRedirectsButNotForever) {
  server_.On("/old", Reply::Redirect("/new"));
  server_.On("/new", Reply::Text("moved"));
  server_.On("/loop", Reply::Redirect("/loop"));
  const HttpResponse r = AwaitGet(server_.Url("/old"));
  EXPECT_FALSE(r.isNetworkError) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Text(), "moved");

  // The address redirects to itself, so only the client's own bound on redirects can end this
  // request.
  const HttpResponse loop = AwaitGet(server_.Url("/loop"));
  EXPECT_TRUE(loop.isNetworkError);
}

TEST(RedirectRefusalTest, NoDowngradeAndNoFormToAnotherHost) {
  // A form counts only where the status repeats it: 307 and 308 do, while 301 and 302 go on
  // without it, so those may change host. Hosts are compared without regard to case. Where two
  // reasons apply, as in the fourth row, the step down from https is the one named.
  struct Case {
    const char* from;
    const char* to;
    long status;
    bool sentForm;
    const char* refusal;  // part of the reason, "" when followed
  } cases[] = {
      {"https://a.example/x", "https://a.example/y", 302, false, ""},
      {"http://a.example/x", "https://b.example/y", 301, true, ""},  // the form is not sent again
      {"https://a.example/x", "http://a.example/y", 302, false, "from https down to http"},
      {"HTTPS://a.example/x", "http://b.example/y", 307, true, "from https down to http"},
      {"https://a.example/x", "https://A.EXAMPLE/y", 307, true, ""},
      {"https://a.example/x", "https://b.example/y", 307, true, "the form would be sent to another host"},
      {"http://a.example/x", "http://b.example/y", 308, true, "the form would be sent to another host"},
      {"http://a.example/x", "http://b.example/y", 307, false, ""},  // a GET carries nothing
      {"http://a.example/x", "file:///etc/passwd", 302, false, "to a file address"},
      {"http://a.example/x", "ftp://a.example/f", 302, false, "to a ftp address"},
  };
  for (const Case& c : cases) {
    const std::string why = RedirectRefusal(c.from, c.to, c.status, c.sentForm);
    // Followed redirects need their own branch, since a search for an empty text succeeds in any
    // string and would accept every reason.
    if (*c.refusal == '\0')
      EXPECT_EQ(why, "") << c.from << " -> " << c.to;
    else
      EXPECT_NE(why.find(c.refusal), std::string::npos) << c.from << " -> " << c.to << ": " << why;
  }
}

// A 307 or 308 keeps the method and body: the form may follow only to the same host.
TEST_F(CurlHttpClientTest, AFormIsSentAgainOnlyToTheSameHost) {
  TestHttpServer other;
  other.On("/stolen", Reply::Text("thanks"));
  server_.On("/same", Reply::Redirect("/target", 307));
  server_.On("/target", Reply::Text("kept"));
  // The address says localhost, which counts as another host than the one in server_.Url.
  server_.On("/away", Reply::Redirect("http://localhost:" + std::to_string(other.Port()) + "/stolen", 307));
  server_.On("/away-found", Reply::Redirect("http://localhost:" + std::to_string(other.Port()) + "/stolen", 302));
  auto post = [&](const char* path) {
    return Await([&](HttpCallback cb) { return client_.Post(server_.Url(path), {{"token", "secret"}}, {}, std::move(cb)); });
  };

  const HttpResponse same = post("/same");
  EXPECT_FALSE(same.isNetworkError) << same.error;
  EXPECT_EQ(same.Text(), "kept");
  // The first request is the one to /same and the second the repeat to /target, which must still
  // carry the method and the field.
  ASSERT_EQ(server_.Requests().size(), 2u);
  EXPECT_EQ(server_.Requests()[1].method, "POST");
  EXPECT_EQ(server_.Requests()[1].Field("token"), "secret");

  // Comes before the 302 case, because that one does reach the other server and would spoil the
  // count of zero.
  const HttpResponse away = post("/away");
  EXPECT_TRUE(away.isNetworkError);
  EXPECT_NE(away.error.find("the form would be sent to another host"), std::string::npos) << away.error;
  EXPECT_EQ(other.RequestCount(), 0u) << "the other host never saw the form";

  // After 302 the request goes on as a GET, without the form.
  const HttpResponse found = post("/away-found");
  EXPECT_FALSE(found.isNetworkError) << found.error;
  EXPECT_EQ(found.Text(), "thanks");
  ASSERT_EQ(other.RequestCount(), 1u);
  EXPECT_EQ(other.Requests()[0].method, "GET");
  EXPECT_TRUE(other.Requests()[0].form.empty());
}

TEST_F(CurlHttpClientTest, ACancelledRequestNeverCallsBack) {
  server_.On("/slow", Reply::Text("late").Delayed(200ms));
  bool called = false;
  const HttpRequestId id = client_.Post(server_.Url("/slow"), {{"a", "b"}}, {}, [&](const HttpResponse&) { called = true; });
  EXPECT_NE(id, 0u);
  EXPECT_EQ(client_.PendingCount(), 1u);
  // Waits until the server has the request, so that Cancel meets a transfer in flight and not one
  // still waiting to start.
  PollUntil([&] { return server_.RequestCount() == 1; }, client_);
  client_.Cancel(id);
  client_.Cancel(id);       // twice is harmless
  client_.Cancel(id + 99);  // as is an unknown id
  EXPECT_EQ(client_.PendingCount(), 0u);
  // Three times the reply's delay, so a callback that survived the cancelling would have run by
  // now.
  PollFor(600ms, client_);
  EXPECT_FALSE(called);
}

TEST_F(CurlHttpClientTest, CallbacksMayStartAndCancelRequests) {
  server_.On("/a", Reply::Text("a"));
  server_.On("/b", Reply::Text("b"));

  // A failed request falls back to another one from its callback.
  std::optional<HttpResponse> second;
  // The second Get is made while Poll is still delivering the first reply, so the client must cope
  // with its set of requests growing in the middle of a delivery.
  client_.Get(server_.Url("/a"), {},
              [&](const HttpResponse&) { client_.Get(server_.Url("/b"), {}, [&](const HttpResponse& r) { second = r; }); });
  PollUntil([&] { return second.has_value(); }, client_);
  EXPECT_EQ(second->Text(), "b");

  // Both finish before the Poll that delivers them; the first cancels the second.
  // The second's reply leaves a little later, so on a slow machine it can never be
  // answered in an earlier Poll than the first (then the first cancels it in flight).
  server_.On("/b-later", Reply::Text("b").Delayed(50ms));
  int calls = 0;
  // Captured by reference: the first callback needs the id that is assigned only after its own
  // request has started. That works because no Poll runs in between.
  HttpRequestId other = 0;
  const auto first = client_.Get(server_.Url("/a"), {}, [&](const HttpResponse&) {
    ++calls;
    client_.Cancel(other);
  });
  other = client_.Get(server_.Url("/b-later"), {}, [&](const HttpResponse&) { ++calls; });
  EXPECT_LT(first, other);
  // Four in all: /a and /b from the first half, then /a and /b-later.
  PollUntil([&] { return server_.RequestCount() == 4; }, client_);
  // Time for both replies to arrive, so that one Poll finds both done (generous: CI
  // machines are busy).
  std::this_thread::sleep_for(500ms);
  PollUntil([&] { return calls > 0; }, client_);
  PollFor(100ms, client_);
  // The one call is the first request's; the second was cancelled and must stay silent even if its
  // reply had already arrived.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client_.PendingCount(), 0u);
}

TEST_F(CurlHttpClientTest, ConcurrentRequestsGetTheirOwnReplies) {
  // Answers with the number the request carried, from the form for a POST and from the query for a
  // GET, so a mixed-up reply shows as a wrong number.
  server_.On("/echo", [](const RecordedRequest& req) {
    return Reply::Text(req.method == "POST" ? req.Field("n").value_or("?") : req.query.at(0).second);
  });
  constexpr int kCount = 24;
  std::vector<std::optional<HttpResponse>> got(kCount);
  for (int i = 0; i < kCount; ++i) {
    const std::string n = std::to_string(i);
    // The index is copied, as the loop variable has moved on when the callback runs; the vector
    // has its full size from the start, so each reply goes to its own slot.
    auto store = [&got, i](const HttpResponse& r) { got[i] = r; };
    if (i % 2) {
      client_.Post(server_.Url("/echo"), {{"n", n}}, {}, store);
    } else {
      client_.Get(server_.Url("/echo?n=" + n), {}, store);
    }
  }
  // Nothing has been polled yet, so no request can have finished, however fast the server is.
  EXPECT_EQ(client_.PendingCount(), static_cast<std::size_t>(kCount));
  PollUntil([&] { return client_.PendingCount() == 0; }, client_);
  for (int i = 0; i < kCount; ++i) {
    // Stops the test before an empty slot is read.
    ASSERT_TRUE(got[i].has_value()) << i;
    EXPECT_EQ(got[i]->Text(), std::to_string(i)) << got[i]->error;
  }
}

TEST_F(CurlHttpClientTest, DestroyingTheClientAbandonsTransfersInFlight) {
  server_.On("/slow", Reply::Text("late").Delayed(300ms));
  bool called = false;
  {
    // The inner block ends the client's life while the server and the flag live on.
    CurlHttpClient client;
    client.Post(server_.Url("/slow"), {{"a", "b"}}, {}, [&](const HttpResponse&) { called = true; });
    client.Get(server_.Url("/slow"), {}, [&](const HttpResponse&) { called = true; });
    // Both requests have reached the server, and with replies held for 300 ms the client is
    // normally destroyed while they are open. Its destructor must drop them without running the
    // callbacks.
    PollUntil([&] { return server_.RequestCount() == 2; }, client);
  }
  EXPECT_FALSE(called);
}

}  // namespace
