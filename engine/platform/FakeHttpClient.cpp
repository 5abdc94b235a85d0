/*
 * Stands in for the network: a request is recorded and held until the caller supplies its answer,
 * and Poll hands that answer to the callback. Add enters a request in both requests_, which Cancel
 * and Poll leave untouched, and pending_, which it leaves on cancellation or delivery. Respond
 * stores the answer in the pending entry and queues the id in answerOrder_, so callbacks run in
 * the order answers were given, not the order requests were made.
 */
#include "engine/platform/FakeHttpClient.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Error.h"

namespace engine {
namespace {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // Passing both end iterators makes lengths count too, so a mere prefix does not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::optional<std::string> FakeHttpClient::Request::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (SameNameIgnoringCase(n, name)) return v;
  }
  return std::nullopt;
}

std::optional<std::string> FakeHttpClient::Request::Field(std::string_view name) const {
  for (const auto& [n, v] : form) {
    // Unlike header names, field names must match in case; the first of several duplicates wins.
    if (n == name) return v;
  }
  return std::nullopt;
}

HttpRequestId FakeHttpClient::Add(std::string method, std::string url, HttpFormFields form, HttpHeaders headers,
                                  HttpCallback done, std::size_t replyLimit) {
  const HttpRequestId id = ++lastId_;
  requests_.push_back({id, std::move(method), std::move(url), std::move(form), std::move(headers), replyLimit});
  pending_.push_back({id, std::move(done), std::nullopt});
  return id;
}

HttpRequestId FakeHttpClient::Post(std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done,
                                   std::size_t replyLimit) {
  return Add("POST", std::move(url), std::move(form), std::move(headers), std::move(done), replyLimit);
}

HttpRequestId FakeHttpClient::Get(std::string url, HttpHeaders headers, HttpCallback done, std::size_t replyLimit) {
  return Add("GET", std::move(url), {}, std::move(headers), std::move(done), replyLimit);
}

FakeHttpClient::Pending* FakeHttpClient::Find(HttpRequestId id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
  return it == pending_.end() ? nullptr : &*it;
}

bool FakeHttpClient::IsPending(HttpRequestId id) const {
  return std::any_of(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
}

void FakeHttpClient::Cancel(HttpRequestId id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
  // An answer may already be queued for delivery, so it goes along with the request.
  std::erase_if(answerOrder_, [id](const auto& a) { return a.second == id; });
}

std::vector<FakeHttpClient::Request> FakeHttpClient::Unanswered() const {
  std::vector<Request> out;
  for (const Pending& p : pending_) {
    // Answered requests stay in pending_ until Poll delivers them, hence the check.
    if (p.answer) continue;
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.id == p.id; });
    out.push_back(*it);
  }
  return out;
}

void FakeHttpClient::Respond(HttpRequestId id, HttpResponse response) {
  Pending* p = Find(id);
  if (!p) throw Error("fake http: request " + std::to_string(id) + " is not pending");
  if (p->answer) throw Error("fake http: request " + std::to_string(id) + " is already answered");
  auto it = std::find_if(requests_.begin(), requests_.end(), [id](const Request& r) { return r.id == id; });
  // The limit is inclusive: with a limit of 10, a 10-byte body passes, while 11 bytes turn the
  // whole response, status included, into a network error.
  if (!response.isNetworkError && response.body.size() > it->replyLimit) {
    HttpResponse refused;
    refused.isNetworkError = true;
    refused.error = ReplyTooLarge(it->replyLimit);
    response = std::move(refused);
  }
  p->answer = std::move(response);
  answerOrder_.emplace_back(++answerSeq_, id);
}

void FakeHttpClient::Reply(HttpRequestId id, std::string body, long status) {
  HttpResponse r;
  r.status = status;
  // A 404 counts as an HTTP error yet still carries its body; a 302 is delivered as an ordinary
  // reply.
  r.isHttpError = status >= 400;
  if (r.isHttpError) r.error = "HTTP status " + std::to_string(status);
  r.body.assign(body.begin(), body.end());
  Respond(id, std::move(r));
}

void FakeHttpClient::FailNetwork(HttpRequestId id, std::string error) {
  HttpResponse r;
  r.isNetworkError = true;
  r.error = std::move(error);
  Respond(id, std::move(r));
}

HttpRequestId FakeHttpClient::ReplyNext(std::string body, long status) {
  // Add appends to pending_, so the first match is the oldest unanswered request.
  auto it = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.answer; });
  if (it == pending_.end()) throw Error("fake http: no unanswered request");
  const HttpRequestId id = it->id;
  Reply(id, std::move(body), status);
  return id;
}

void FakeHttpClient::Poll() {
  // Only answers given before this Poll; answers given from a callback wait a frame,
  // as they would on the network.
  const std::uint64_t last = answerSeq_;
  // With answers 1 and 2 queued, last is 2; one given inside a callback gets number 3 and stops
  // the loop.
  while (!answerOrder_.empty() && answerOrder_.front().first <= last) {
    const HttpRequestId id = answerOrder_.front().second;
    answerOrder_.pop_front();
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) continue;
    HttpCallback done = std::move(it->done);
    const HttpResponse response = std::move(*it->answer);
    // Erased before the callback runs, which may itself add or cancel requests and so invalidate
    // the iterator; callback and response were moved out first.
    pending_.erase(it);
    if (done) done(response);
  }
}

}  // namespace engine
