#include "engine/platform/CurlHttpClient.h"

#include <algorithm>

#include <curl/curl.h>

#include <map>
#include <mutex>

#include "engine/core/Error.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Transfer {
  HttpRequestId id = 0;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  bool attached = false;   // added to the multi handle
  std::string url;         // where the current leg of the transfer goes
  bool sendsForm = false;  // a POST whose form is (still) sent
  long redirects = 0;
  std::string setupError;  // set when the request could not be built or a redirect was refused
  std::vector<std::uint8_t> body;
  std::size_t replyLimit = kDefaultReplyLimit;
  bool tooLarge = false;  // the reply grew past replyLimit and was cut off
  char errorBuffer[CURL_ERROR_SIZE] = {};
  HttpCallback done;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    // The form must outlive the easy handle that sends it.
    curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
  }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // Checked before the bytes are held: a server sending without end must not take
  // the device's memory with it.
  if (size * count > transfer->replyLimit - transfer->body.size()) {
    transfer->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  try {
    transfer->body.insert(transfer->body.end(), data, data + size * count);
  } catch (...) {
    return 0;  // curl ends the transfer with a write error
  }
  return size * count;
}

// A line break in a header or field name would let a value smuggle in headers of
// its own.
bool IsSafeText(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

bool IsSafeName(std::string_view name) {
  return !name.empty() && IsSafeText(name) && name.find_first_of(":; \t") == std::string_view::npos;
}

// The scheme and host of an address as curl reads it (lower case; the host empty
// for addresses without one, as file:); false for one it cannot read.
bool SplitUrl(const std::string& url, std::string& scheme, std::string& host) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &scheme}, std::pair{CURLUPART_HOST, &host}}) {
    char* text = nullptr;
    if (ok && curl_url_get(u, part, &text, 0) == CURLUE_OK) *out = text;
    curl_free(text);
  }
  ok = ok && !scheme.empty();
  curl_url_cleanup(u);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  return ok;
}

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw Error("libcurl failed to initialise");
  });
}

}  // namespace

std::string RedirectRefusal(const std::string& from, const std::string& to, long status, bool sentForm) {
  std::string fromScheme, fromHost, toScheme, toHost;
  if (!SplitUrl(from, fromScheme, fromHost) || !SplitUrl(to, toScheme, toHost)) return "not an address";
  if (toScheme != "http" && toScheme != "https") return "to a " + toScheme + " address";
  if (fromScheme == "https" && toScheme == "http") return "from https down to http";
  if (sentForm && (status == 307 || status == 308) && fromHost != toHost) return "the form would be sent to another host";
  return "";
}

struct CurlHttpClient::Impl {
  HttpClientOptions options;
  CURLM* multi = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
  HttpRequestId lastId = 0;
  bool polling = false;

  std::string Setup(Transfer& t, const std::string& url, const HttpFormFields* form, const HttpHeaders& headers);
  HttpRequestId Start(const std::string& url, const HttpFormFields* form, const HttpHeaders& headers, HttpCallback done,
                      std::size_t replyLimit);
  std::unique_ptr<Transfer> Take(HttpRequestId id);
  // Starts the next leg of a transfer answered with a redirect; false when it ends
  // here (no redirect, or one refused: then setupError says why).
  bool FollowRedirect(Transfer& t);
  static HttpResponse Finish(Transfer& t, CURLcode result);
};

std::string CurlHttpClient::Impl::Setup(Transfer& t, const std::string& url, const HttpFormFields* form,
                                        const HttpHeaders& headers) {
  t.easy = curl_easy_init();
  if (!t.easy) return "cannot create a transfer";
  if (!IsSafeText(url)) return "invalid character in the address";

  // Without this curl waits for "100 Continue" before sending larger forms.
  if (form) t.headers = curl_slist_append(t.headers, "Expect:");
  for (const auto& [name, value] : headers) {
    if (!IsSafeName(name) || !IsSafeText(value)) return "invalid request header \"" + name + "\"";
    // "Name;" is curl's way to send a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* grown = curl_slist_append(t.headers, line.c_str());
    if (!grown) return "out of memory";
    t.headers = grown;
  }

  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  // A reply that announces its size beyond the limit is refused before its body.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.replyLimit));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  // Redirects are followed in FollowRedirect, where each leg is checked.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  t.url = url;
  if (curl_easy_setopt(e, CURLOPT_URL, t.url.c_str()) != CURLE_OK) return "invalid address";

  if (form) {
    t.mime = curl_mime_init(e);
    if (!t.mime) return "out of memory";
    for (const auto& [name, value] : *form) {
      if (!IsSafeText(name)) return "invalid form field name \"" + name + "\"";
      curl_mimepart* part = curl_mime_addpart(t.mime);
      if (!part || curl_mime_name(part, name.c_str()) != CURLE_OK ||
          curl_mime_data(part, value.data(), value.size()) != CURLE_OK) {
        return "out of memory";
      }
    }
    curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
    t.sendsForm = true;
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  return "";
}

HttpRequestId CurlHttpClient::Impl::Start(const std::string& url, const HttpFormFields* form, const HttpHeaders& headers,
                                          HttpCallback done, std::size_t replyLimit) {
  auto t = std::make_unique<Transfer>();
  t->id = ++lastId;
  t->replyLimit = replyLimit;
  t->done = std::move(done);
  t->setupError = Setup(*t, url, form, headers);
  if (t->setupError.empty()) {
    if (curl_multi_add_handle(multi, t->easy) == CURLM_OK) {
      t->attached = true;
    } else {
      t->setupError = "cannot start the transfer";
    }
  }
  const HttpRequestId id = t->id;
  transfers.emplace(id, std::move(t));
  return id;
}

std::unique_ptr<Transfer> CurlHttpClient::Impl::Take(HttpRequestId id) {
  auto it = transfers.find(id);
  if (it == transfers.end()) return nullptr;
  std::unique_ptr<Transfer> t = std::move(it->second);
  transfers.erase(it);
  if (t->attached) {
    curl_multi_remove_handle(multi, t->easy);
    t->attached = false;
  }
  return t;
}

bool CurlHttpClient::Impl::FollowRedirect(Transfer& t) {
  long status = 0;
  char* location = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
  if (!IsRedirect(status) || !location) return false;  // a redirect with nowhere to go is the answer
  const std::string next = location;                   // owned by the handle, which is about to change
  std::string why =
      t.redirects >= options.maxRedirects ? "too many redirects" : RedirectRefusal(t.url, next, status, t.sendsForm);
  if (!why.empty()) {
    t.setupError = "redirect to " + next + " refused: " + why;
    return false;
  }
  curl_multi_remove_handle(multi, t.easy);
  t.attached = false;
  if (t.sendsForm && status != 307 && status != 308) {
    curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
    t.sendsForm = false;
  }
  ++t.redirects;
  t.url = next;
  t.body.clear();
  t.errorBuffer[0] = '\0';
  if (curl_easy_setopt(t.easy, CURLOPT_URL, t.url.c_str()) != CURLE_OK || curl_multi_add_handle(multi, t.easy) != CURLM_OK) {
    t.setupError = "cannot follow the redirect to " + next;
    return false;
  }
  t.attached = true;
  return true;
}

HttpResponse CurlHttpClient::Impl::Finish(Transfer& t, CURLcode result) {
  HttpResponse r;
  if (!t.setupError.empty()) {
    r.isNetworkError = true;
    r.error = t.setupError;
    return r;
  }
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
  if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    r.isNetworkError = true;
    r.error = ReplyTooLarge(t.replyLimit);
    return r;
  }
  if (result != CURLE_OK) {
    r.isNetworkError = true;
    r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    return r;  // a partial body is of no use to anyone
  }
  r.isHttpError = r.status >= 400;
  if (r.isHttpError) r.error = "HTTP status " + std::to_string(r.status);
  r.body = std::move(t.body);
  return r;
}

CurlHttpClient::CurlHttpClient(HttpClientOptions options) : impl_(std::make_unique<Impl>()) {
  InitCurlOnce();
  impl_->options = options;
  impl_->multi = curl_multi_init();
  if (!impl_->multi) throw Error("libcurl: cannot create a transfer set");
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& [id, t] : impl_->transfers) {
    if (t->attached) curl_multi_remove_handle(impl_->multi, t->easy);
  }
  impl_->transfers.clear();
  curl_multi_cleanup(impl_->multi);
}

HttpRequestId CurlHttpClient::Post(std::string url, HttpFormFields form, HttpHeaders headers, HttpCallback done,
                                   std::size_t replyLimit) {
  return impl_->Start(url, &form, headers, std::move(done), replyLimit);
}

HttpRequestId CurlHttpClient::Get(std::string url, HttpHeaders headers, HttpCallback done, std::size_t replyLimit) {
  return impl_->Start(url, nullptr, headers, std::move(done), replyLimit);
}

void CurlHttpClient::Cancel(HttpRequestId id) { impl_->Take(id); }

std::size_t CurlHttpClient::PendingCount() const { return impl_->transfers.size(); }

void CurlHttpClient::Poll() {
  Impl& s = *impl_;
  if (s.polling) return;  // a callback polling again would deliver out of order
  s.polling = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{s.polling};

  int running = 0;
  if (const CURLMcode mc = curl_multi_perform(s.multi, &running); mc != CURLM_OK) {
    Log::Error(std::string("http: ") + curl_multi_strerror(mc));
  }

  // Requests that never started are answered first, oldest first.
  std::vector<HttpRequestId> unstarted;
  for (const auto& [id, t] : s.transfers) {
    if (!t->attached) unstarted.push_back(id);
  }
  for (HttpRequestId id : unstarted) {
    std::unique_ptr<Transfer> t = s.Take(id);
    if (!t) continue;  // cancelled by an earlier callback
    const HttpResponse r = Impl::Finish(*t, CURLE_OK);
    HttpCallback done = std::move(t->done);
    t.reset();
    if (done) done(r);
  }

  // Finished transfers are answered oldest first, whatever order curl finished them
  // in; a callback may cancel another finished transfer, which is then skipped.
  std::vector<std::pair<HttpRequestId, CURLcode>> finished;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* owner = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
    finished.emplace_back(reinterpret_cast<Transfer*>(owner)->id, msg->data.result);
  }
  std::sort(finished.begin(), finished.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, result] : finished) {
    auto it = s.transfers.find(id);
    if (it == s.transfers.end()) continue;
    if (result == CURLE_OK && s.FollowRedirect(*it->second)) continue;
    std::unique_ptr<Transfer> t = s.Take(id);
    const HttpResponse r = Impl::Finish(*t, result);
    HttpCallback done = std::move(t->done);
    t.reset();
    if (done) done(r);
  }
}

}  // namespace engine
