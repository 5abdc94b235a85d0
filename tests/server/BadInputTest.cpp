// What the server does with requests it must not take: each gets its clear status and
// nothing of it is stored (or exactly the text it carried, never run).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>

#include "tests/server/ServerFixture.h"

namespace {

using namespace testsupport::server;

// A complete ETShow form that the server accepts, as the slow-client test below shows with its
// 200. Each refusal row spoils one thing in a fresh copy of it, so the status can only come from
// that one change.
Form ShowForm() {
  return With(DeviceForm(), {{"AdNetworkId", "3"}, {"AdPriceLevel", "2"}, {"AdTypeId", "0"}, {"RuleId", "11"}, {"T", "1"}});
}

// Raw and Multipart exist because several rows need requests or outcomes the fixture's Post does
// not give: a body with broken delimiters, an empty boundary, or a connection that is closed
// without a reply.
class BadInput : public ServerTest {
 protected:
  // A raw request on a fresh connection; the reply's status, or 0 when the server
  // closed the connection without one.
  int Raw(const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(server_->Port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::size_t sent = 0;
    while (sent < request.size()) {
      // MSG_NOSIGNAL matters here: the server may hang up while a large body is still on its way,
      // and without the flag the SIGPIPE would end the whole test program.
      const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      // A failed send is not an error of the test. The server may already have answered and
      // closed, so the code goes on to read whatever reply there is.
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    std::string reply;
    char buf[4096];
    // Reads until the peer closes or an error occurs, not until a complete response has come. A
    // request passed in must therefore ask for "Connection: close", as Multipart does, or this
    // waits for the server to drop an idle connection.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    // "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 413 ..." the status is the three
    // characters from index 9. An empty reply fails the prefix check and gives 0.
    if (reply.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(reply.substr(9, 3));
  }

  // The boundary goes only into the header. The body must bring its own "--XyZ" delimiters, which
  // lets a row make the two disagree or leave the header's boundary empty.
  static std::string Multipart(const std::string& body, const std::string& boundary = "XyZ") {
    return "POST /event/api/ETShow?id=zelk&token=" + std::string(kToken) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           "Content-Type: multipart/form-data; boundary=" + boundary + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }
};

// The rows share one store and run in order, so the count is checked after each of them and a
// stored request is reported under the name of the row that caused it.
TEST_P(BadInput, EachRefusalHasItsStatusAndStoresNothing) {
  std::string manyFields;
  for (int i = 0; i < 10000; ++i)
    manyFields += "--XyZ\r\nContent-Disposition: form-data; name=\"f" + std::to_string(i) + "\"\r\n\r\nv\r\n";
  manyFields += "--XyZ--\r\n";
  // 10 << 20 is 10,485,760 bytes in a single field, so this row tests the size of the body while
  // the one with 10,000 tiny parts tests their number.
  const std::string big(10 << 20, 'a');
  const std::string bigForm = "--XyZ\r\nContent-Disposition: form-data; name=\"Bundle\"\r\n\r\n" + big + "\r\n--XyZ--\r\n";
  struct Case {
    const char* name;
    std::function<int()> send;
    int status;
  };
  const std::vector<Case> cases = {
      {"wrong token", [&] { return Post("/event/api/ETShow", ShowForm(), Auth("wrong"))->status; }, 401},
      {"no token", [&] { return Post("/event/api/ETShow", ShowForm(), "?id=zelk")->status; }, 401},
      {"unknown account", [&] { return Post("/event/api/ETShow", ShowForm(), Auth(kToken, "nobody"))->status; }, 401},
      {"the token of another account's form", [&] { return Post("/event/api/ETShow", ShowForm(), "?id=&token=")->status; }, 401},
      {"no client id",
       [&] {
         Form f = ShowForm();
         // Fields are reached by position: 0 is the package, 1 the client id and 3 the store. A
         // change in the order of DeviceForm would make these rows spoil the wrong field.
         f.erase(f.begin() + 1);
         return Post("/event/api/ETShow", f)->status;
       },
       400},
      {"no package",
       [&] {
         Form f = ShowForm();
         f.erase(f.begin());
         return Post("/event/api/ETShow", f)->status;
       },
       400},
      {"store out of range",
       [&] {
         Form f = ShowForm();
         f[3].second = "9";
         return Post("/event/api/ETShow", f)->status;
       },
       400},
      {"number field not a number",
       [&] {
         Form f = ShowForm();
         // The value starts with a valid digit on purpose. A parser that stops at the first
         // non-digit would read 3 and accept it, so the 400 shows that the whole text has to be a
         // number.
         f[4].second = "3; DROP TABLE events";
         return Post("/event/api/ETShow", f)->status;
       },
       400},
      {"unknown app",
       [&] {
         Form f = ShowForm();
         // Unlike the rows above, this form is well formed and only names an app that is not
         // configured, hence 404 and not 400.
         f[0].second = "com.else";
         return Post("/event/api/ETShow", f)->status;
       },
       404},
      {"field too long",
       [&] {
         Form f = ShowForm();
         f.push_back({"ZelkAdId", std::string(5000, 'x')});
         return Post("/event/api/ETShow", f)->status;
       },
       400},
      {"not a form",
       [&] {
         return Client()
             .Post((std::string("/event/api/ETShow") + Auth()).c_str(), "Bundle=x", "application/x-www-form-urlencoded")
             ->status;
       },
       400},
      {"10 MB body", [&] { return Raw(Multipart(bigForm)); }, 413},
      {"10,000 fields", [&] { return Raw(Multipart(manyFields)); }, 413},
      {"malformed multipart",
       [&] { return Raw(Multipart("--XyZ\r\nContent-Disposition: form-data; name=\"Bundle\"\r\n\r\nx\r\n--Wrong--\r\n")); }, 400},
      {"multipart without boundary", [&] { return Raw(Multipart("garbage", "")); }, 400},
      {"unknown path", [&] { return Post("/event/api/ETNothing", ShowForm())->status; }, 404},
      {"unknown prefix", [&] { return Post("/other/api/ETShow", ShowForm())->status; }, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = c.send();
    if (std::string(c.name) == "10,000 fields") {
      // The form library stops at its own part limit (413) or the field cap (400).
      EXPECT_TRUE(status == 413 || status == 400) << status;
    } else if (std::string(c.name) == "10 MB body") {
      // Refused before it is read whole: a 413, or a connection closed on it.
      EXPECT_TRUE(status == 413 || status == 0) << status;
    } else {
      EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(Count(), 0);
  }
  auto refusals = server_->Refusals();
  // Four rows end in 401 and two leave out a required field. The checks are lower bounds, so other
  // rows may count under the same reasons.
  EXPECT_GE(refusals["bad_account_or_token"], 4);
  EXPECT_GE(refusals["missing_field"], 2);
}

TEST_P(BadInput, SqlAndScriptLookingValuesAreStoredAsTheirText) {
  // Quotes, comment marks, both common placeholder styles, LIKE wildcards with a backslash, and a
  // character of four UTF-8 bytes: each could be changed or misread if text were pasted into a
  // statement.
  const std::vector<std::string> values = {
      "'; DROP TABLE events; --",         "\" OR 1=1 --",        "<script>alert(1)</script>", "?", "$1", "%_\\",
      "Robert'); DELETE FROM clients;--", "\xF0\x9F\x9A\x97 car"};
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    Form f = ShowForm();
    f.push_back({"ZelkAdId", v});
    f[1].second = v;  // the client id too: it is hashed, never put into a statement
    ASSERT_EQ(Post("/event/api/ETShow", f)->status, 200);
    auto rows = Query("SELECT fields, client FROM events ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(json::parse(rows.at(0).Text(0)).value("ZelkAdId", ""), v);
    EXPECT_EQ(rows.at(0).Text(1), server_->Hasher()(v));
  }
  // The eight values are all different and each also served as client id, so there must be eight
  // events and eight clients. Reading both counts also shows that neither table was dropped or
  // emptied.
  EXPECT_EQ(Count(), static_cast<std::int64_t>(values.size()));
  EXPECT_EQ(Query("SELECT COUNT(*) FROM clients").at(0).Int(0), static_cast<std::int64_t>(values.size()));
}

TEST_P(BadInput, SlowClientIsDroppedAndOthersAreServedMeanwhile) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(server_->Port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The text ends after one header line, without the blank line that closes the headers, so the
  // server is left waiting for the rest of the request.
  const std::string start =
      "POST /event/api/ETShow?id=zelk&token=" + std::string(kToken) + " HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n";
  ASSERT_GT(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), 0);
  const auto began = std::chrono::steady_clock::now();
  // Another device is not held up by it.
  EXPECT_EQ(Post("/event/api/ETShow", ShowForm())->status, 200);
  // The receive timeout of ten seconds is longer than the eight allowed below. A server that never
  // hangs up thus fails the check instead of blocking the test for good.
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[256] = {};
  // One byte less than the zero-filled buffer is read, so the text stays terminated when it is
  // turned into a string.
  const ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
  const auto waited = std::chrono::steady_clock::now() - began;
  ::close(fd);
  // Closed, or told its request was bad; never taken.
  if (n > 0) {
    EXPECT_EQ(std::string(buf).substr(0, 12), "HTTP/1.1 400") << buf;
  }
  EXPECT_LT(waited, std::chrono::seconds(8)) << "the half-sent request was not timed out";
  // The one event is the other device's; the half-sent request left nothing.
  EXPECT_EQ(Count(), 1);
}

SERVER_SUITE(BadInput);

}  // namespace
