#pragma once
// A one-shot HTTP peer on a bare loopback socket that keeps the request head exactly
// as it arrived. The test server's library drops headers with an empty value, so
// tests that check such a header on the wire use this.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/LoopbackListener.h"

namespace testsupport {

class RawHttpPeer {
 public:
  // Listens on an ephemeral port and answers the first request with "ok".
  RawHttpPeer() {
    listener_ = ListenOnLoopback(1, port_);
    ok_ = listener_ >= 0;
    if (ok_) peer_ = std::thread([this] { Serve(); });
  }
  ~RawHttpPeer() {
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (peer_.joinable()) peer_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  RawHttpPeer(const RawHttpPeer&) = delete;
  RawHttpPeer& operator=(const RawHttpPeer&) = delete;

  bool ok() const { return ok_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The request head, once the request has been answered.
  const std::string& Head() {
    if (peer_.joinable()) peer_.join();
    return head_;
  }

 private:
  void Serve() {
    const int c = ::accept(listener_, nullptr, nullptr);
    if (c < 0) return;
    char buf[4096];
    ssize_t n;
    while (head_.find("\r\n\r\n") == std::string::npos && (n = ::recv(c, buf, sizeof buf, 0)) > 0) head_.append(buf, n);
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(c);
  }

  int listener_ = -1;
  int port_ = 0;
  bool ok_ = false;
  std::string head_;
  std::thread peer_;
};

}  // namespace testsupport
