#pragma once
// The real HTTP client, on libcurl's multi interface: no thread of its own, every
// transfer advances inside Poll. HTTPS peers are verified against the system's
// certificates; redirects are followed by the client itself, as RedirectRefusal allows.
#include <memory>
#include <string>

#include "engine/platform/Http.h"

namespace engine {

// Why a redirect from `from` to `to`, answered with `status` to a request that sent a
// form or not, must not be followed; empty when it may. Only http and https are
// followed, never from https down to http, and a form is sent again (307 and 308
// keep the method and body) only to the same host. 301, 302 and 303 after a form
// continue as a GET without it, as browsers do.
std::string RedirectRefusal(const std::string& from, const std::string& to, long status, bool sentForm);

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(HttpClientOptions options = {});
  // Transfers still in flight are abandoned without calling back.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId Post(std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done,
                     std::size_t replyLimit = kDefaultReplyLimit) override;
  HttpRequestId Get(std::string url, HttpHeaders headers, HttpCallback done,
                    std::size_t replyLimit = kDefaultReplyLimit) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  std::size_t PendingCount() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
