#pragma once
// An HttpClient for tests: it records every request and sends nothing; the test
// answers requests, and as with the real client the callbacks run at the next Poll.
#include <deque>
#include <optional>
#include <string_view>

#include "engine/platform/Http.h"

namespace engine {

class FakeHttpClient final : public HttpClient {
 public:
  struct Request {
    HttpRequestId id = 0;
    std::string method;  // "GET" or "POST"
    std::string url;
    HttpFormFields form;
    HttpHeaders headers;
    std::size_t replyLimit = kDefaultReplyLimit;

    // The first header of that name (case-insensitive), or nothing.
    std::optional<std::string> Header(std::string_view name) const;
    // The first form field of that name, or nothing.
    std::optional<std::string> Field(std::string_view name) const;
  };

  HttpRequestId Post(std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done,
                     std::size_t replyLimit = kDefaultReplyLimit) override;
  HttpRequestId Get(std::string url, HttpHeaders headers, HttpCallback done,
                    std::size_t replyLimit = kDefaultReplyLimit) override;
  void Cancel(HttpRequestId id) override;
  void Poll() override;
  std::size_t PendingCount() const override { return pending_.size(); }

  // Every request ever made, in order (answered and cancelled ones included).
  const std::vector<Request>& Requests() const { return requests_; }
  // Requests not yet answered or cancelled, oldest first.
  std::vector<Request> Unanswered() const;
  bool IsPending(HttpRequestId id) const;

  // Queues the answer to a pending request; throws engine::Error for an unknown or
  // already answered id. A body over the request's reply limit arrives, as from the
  // real client, as a network error.
  void Respond(HttpRequestId id, HttpResponse response);
  // Status 200 (or the given one) with that body; isHttpError follows the status.
  void Reply(HttpRequestId id, std::string body, long status = 200);
  void FailNetwork(HttpRequestId id, std::string error = "connection refused");
  // Answers the oldest unanswered request; throws engine::Error when there is none.
  HttpRequestId ReplyNext(std::string body, long status = 200);

 private:
  struct Pending {
    HttpRequestId id;
    HttpCallback done;
    std::optional<HttpResponse> answer;
  };
  HttpRequestId Add(std::string method, std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done,
                    std::size_t replyLimit);
  Pending* Find(HttpRequestId id);

  std::vector<Request> requests_;
  std::deque<Pending> pending_;
  std::deque<std::pair<std::uint64_t, HttpRequestId>> answerOrder_;  // (answer number, id)
  std::uint64_t answerSeq_ = 0;
  HttpRequestId lastId_ = 0;
};

}  // namespace engine
