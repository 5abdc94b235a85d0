#pragma once
// The real HTTP client, on libcurl's multi interface: no thread of its own, every
// transfer advances inside Poll. HTTPS peers are verified against the system's
// certificates; redirects are followed.
#include <memory>

#include "engine/platform/Http.h"

namespace engine {

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(HttpClientOptions options = {});
  // Transfers still in flight are abandoned without calling back.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpRequestId Post(std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done) override;
  HttpRequestId Get(std::string url, HttpHeaders headers, HttpCallback done) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  std::size_t PendingCount() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
