#pragma once
// A real HTTP server on 127.0.0.1 (ephemeral port) for tests of code that talks to
// servers. It records every request, multipart fields in the order they arrived, and
// answers as the test says: any status, empty bodies, raw bytes (good or bad gzip),
// redirects, delays. Replies go out as application/octet-stream by default so the
// server never compresses them on its own: a body is sent exactly as written.
// Known limits of the server library: request headers with an empty value are not
// recorded, and header values arrive %-decoded.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/Gzip.h"

namespace testsupport {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string path;   // without the query
  NamedValues query;  // decoded query parameters
  NamedValues headers;
  NamedValues form;  // multipart/form-data parts, in order
  std::string body;  // the raw body of a request that is not multipart

  // The first value of that header (names compare case-insensitively), or nothing.
  std::optional<std::string> Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
      if (std::equal(n.begin(), n.end(), name.begin(), name.end(),
                     [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); })) {
        return v;
      }
    }
    return std::nullopt;
  }
  std::optional<std::string> Field(std::string_view name) const {
    for (const auto& [n, v] : form) {
      if (n == name) return v;
    }
    return std::nullopt;
  }
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  NamedValues headers;
  // Held back this long before answering (released early when the server stops).
  std::chrono::milliseconds delay{0};

  static Reply Text(std::string body, int status = 200) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static Reply Status(int status, std::string body = "") { return Text(std::move(body), status); }
  static Reply Gzipped(std::string_view text, int status = 200) {
    const auto bytes = engine::Gzip({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return Text(std::string(bytes.begin(), bytes.end()), status);
  }
  // Starts like gzip, then is not.
  static Reply BadGzip() {
    static constexpr char kBad[] = "\x1f\x8b\x08\x00garbage, not deflate";
    return Text(std::string(kBad, sizeof kBad - 1));
  }
  static Reply Redirect(std::string location, int status = 302) {
    Reply r = Status(status);
    r.headers.emplace_back("Location", std::move(location));
    return r;
  }
  Reply Delayed(std::chrono::milliseconds by) const {
    Reply r = *this;
    r.delay = by;
    return r;
  }
};

class TestHttpServer {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  TestHttpServer() {
    // One request per connection: no worker sits idle on a kept-alive socket, so bursts
    // are served at once and stop() never waits for one.
    server_.set_keep_alive_max_count(1);
    server_.set_socket_options([this](int sock) {
      httplib::default_socket_options(sock);
      listenSocket_ = sock;
    });
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Answer(Record(req, {}, req.body), res); });
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
      NamedValues form;
      std::string body;
      if (req.is_multipart_form_data()) {
        reader(
            [&](const httplib::MultipartFormData& part) {
              form.emplace_back(part.name, "");
              return true;
            },
            [&](const char* data, size_t n) {
              form.back().second.append(data, n);
              return true;
            });
      } else {
        reader([&](const char* data, size_t n) {
          body.append(data, n);
          return true;
        });
      }
      Answer(Record(req, std::move(form), std::move(body)), res);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind 127.0.0.1");
    // The library listens with a backlog of 5; a burst of parallel connects overflows
    // it and the kernel resets some of them. Listening again only enlarges the queue.
    ::listen(listenSocket_, 128);
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      listenEnded_ = true;
    });
    // stop() does nothing until the accept loop runs, so wait for it.
    while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
    if (listenEnded_) {
      thread_.join();
      throw std::runtime_error("test server: cannot listen");
    }
  }

  ~TestHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(std::string_view path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }

  // Answers every request to `path` (any method, query ignored). Unknown paths get 404.
  void On(const std::string& path, Reply reply) {
    On(path, [reply](const RecordedRequest&) { return reply; });
  }
  void On(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
  }

  std::vector<RecordedRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::size_t RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }
  // Waits until at least `count` requests have arrived; false on timeout.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
  }

  // An address on 127.0.0.1 where nothing listens, so a connection is refused.
  static std::string RefusingUrl(std::string_view path = "") {
    // A port the system just handed out and nobody listens on.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      if (fd >= 0) ::close(fd);
      throw std::runtime_error("test server: no free port");
    }
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + std::string(path);
  }

 private:
  RecordedRequest Record(const httplib::Request& req, NamedValues form, std::string body) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.query.assign(req.params.begin(), req.params.end());
    r.headers.assign(req.headers.begin(), req.headers.end());
    r.form = std::move(form);
    r.body = std::move(body);
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(r);
    }
    changed_.notify_all();
    return r;
  }

  void Answer(const RecordedRequest& request, httplib::Response& res) {
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      if (auto it = routes_.find(request.path); it != routes_.end()) handler = it->second;
    }
    const Reply reply = handler ? handler(request) : Reply::Status(404, "not found");
    if (reply.delay.count() > 0) {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, reply.delay, [&] { return stopping_; });
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    res.set_content(reply.body, reply.contentType);
  }

  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  std::atomic<int> listenSocket_{-1};
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, Handler> routes_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace testsupport
