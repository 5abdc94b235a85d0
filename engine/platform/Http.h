#pragma once
// The HTTP client the SDK talks to its servers through. Transfers run in the
// background of the frame loop: Poll, once per frame, advances them and calls each
// finished request's callback on the polling thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpResponse {
  // No usable reply: refused, unreachable, timed out, broken, or a bad request.
  bool isNetworkError = false;
  // The server answered with status 400 or above (never set with isNetworkError).
  bool isHttpError = false;
  long status = 0;
  // The reply body exactly as it came over the wire; no content coding is undone.
  std::vector<std::uint8_t> body;
  // What went wrong, empty on success.
  std::string error;

  // The body as text (the servers send UTF-8; bytes are passed through unchanged).
  std::string Text() const;
};

// Ordered (name, value) pairs. A header with an empty value is sent as "Name:".
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
// Ordered multipart/form-data text fields (name, value).
using HttpFormFields = std::vector<std::pair<std::string, std::string>>;
using HttpRequestId = std::uint64_t;  // 0 is never a request
using HttpCallback = std::function<void(const HttpResponse&)>;

// The most of a reply body a request holds unless it asks for more. A reply that
// grows past its request's limit is not kept: the transfer stops as it arrives and
// ends as a network error.
inline constexpr std::size_t kDefaultReplyLimit = 256 << 10;

// The error of a reply cut off at `limit` bytes.
std::string ReplyTooLarge(std::size_t limit);

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Starts a POST of a multipart form; `done` runs from a later Poll.
  virtual HttpRequestId Post(std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done,
                             std::size_t replyLimit = kDefaultReplyLimit) = 0;
  virtual HttpRequestId Get(std::string url, HttpHeaders headers, HttpCallback done,
                            std::size_t replyLimit = kDefaultReplyLimit) = 0;
  // Drops a request that has not been delivered yet; its callback never runs.
  virtual void Cancel(HttpRequestId id) = 0;
  // Never blocks. Callbacks may start or cancel requests.
  virtual void Poll() = 0;
  // Requests whose callback has not run and that were not cancelled.
  virtual std::size_t PendingCount() const = 0;
};

// The client of a program that was given none (the tests of game code, say): every
// request fails as a network error at the next Poll, so nothing leaves the machine.
class OfflineHttpClient final : public HttpClient {
 public:
  HttpRequestId Post(std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done,
                     std::size_t replyLimit = kDefaultReplyLimit) override;
  HttpRequestId Get(std::string url, HttpHeaders headers, HttpCallback done,
                    std::size_t replyLimit = kDefaultReplyLimit) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  std::size_t PendingCount() const override { return pending_.size(); }

 private:
  HttpRequestId Refuse(HttpCallback done);
  std::vector<std::pair<HttpRequestId, HttpCallback>> pending_;
  std::vector<HttpRequestId> cancelled_;  // while a Poll delivers
  HttpRequestId next_ = 1;
};

struct HttpClientOptions {
  // A transfer still unfinished after this long ends as a network error.
  std::chrono::milliseconds timeout{60'000};
  std::chrono::milliseconds connectTimeout{20'000};
  long maxRedirects = 10;
};

}  // namespace engine
