/*
 * Answers requests with a network error instead of a transfer. Post and Get keep just the
 * callback, queued through Refuse under a fresh id; Poll takes the whole queue and delivers it in
 * order, and Cancel can strike out an entry before or during that delivery.
 */
#include "engine/platform/Http.h"

#include <algorithm>

namespace engine {

std::string HttpResponse::Text() const { return std::string(body.begin(), body.end()); }

HttpRequestId OfflineHttpClient::Post(std::string, HttpFormFields, HttpHeaders, HttpCallback done, std::size_t) {
  return Refuse(std::move(done));
}

HttpRequestId OfflineHttpClient::Get(std::string, HttpHeaders, HttpCallback done, std::size_t) { return Refuse(std::move(done)); }

HttpRequestId OfflineHttpClient::Refuse(HttpCallback done) {
  pending_.emplace_back(next_, std::move(done));
  return next_++;
}

void OfflineHttpClient::Cancel(HttpRequestId id) {
  std::erase_if(pending_, [id](const auto& p) { return p.first == id; });
  // While Poll delivers, the queue sits in its local `due`, out of reach of the erase above; this
  // list makes its loop skip the id.
  cancelled_.push_back(id);
}

void OfflineHttpClient::Poll() {
  // Callbacks may start requests (those wait for the next Poll) or cancel the ones
  // still to be delivered here.
  auto due = std::move(pending_);
  pending_.clear();
  cancelled_.clear();
  for (auto& [id, done] : due) {
    if (std::find(cancelled_.begin(), cancelled_.end(), id) != cancelled_.end()) continue;
    HttpResponse r;
    r.isNetworkError = true;
    r.error = "this program has no network client";
    if (done) done(r);
  }
}

std::string ReplyTooLarge(std::size_t limit) { return "the reply is larger than " + std::to_string(limit) + " bytes"; }

}  // namespace engine
