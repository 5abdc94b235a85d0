#pragma once
// A loopback HTTP peer that takes every connection and reads what arrives but never
// answers: a server that has gone quiet. It keeps the request heads it saw.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <vector>
#include "support/LoopbackListener.h"

namespace testsupport {

class SilentHttpPeer {
 public:
  SilentHttpPeer() {
    listener_ = ListenOnLoopback(16, port_);
    ok_ = listener_ >= 0;
    if (ok_) peer_ = std::thread([this] { Serve(); });
  }
  ~SilentHttpPeer() {
    stop_ = true;
    if (peer_.joinable()) peer_.join();
    for (int c : clients_) ::close(c);
    if (listener_ >= 0) ::close(listener_);
  }
  SilentHttpPeer(const SilentHttpPeer&) = delete;
  SilentHttpPeer& operator=(const SilentHttpPeer&) = delete;

  bool ok() const { return ok_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Everything received so far, all connections together.
  std::string Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Serve() {
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int c : clients_) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = ::accept(listener_, nullptr, nullptr);
        if (c >= 0) clients_.push_back(c);
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        const ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, 0);
        if (n > 0) {
          std::lock_guard lock(mutex_);
          received_.append(buf, static_cast<std::size_t>(n));
        } else {
          // The client gave up on its request.
          ::close(fds[i].fd);
          std::erase(clients_, fds[i].fd);
        }
      }
    }
  }

  int listener_ = -1;
  int port_ = 0;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::vector<int> clients_;  // the peer thread's
  mutable std::mutex mutex_;
  std::string received_;
  std::thread peer_;
};

}  // namespace testsupport
