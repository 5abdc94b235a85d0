#pragma once
// Actions any thread may post; the loop runs them once per frame, in posting order.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue final {
 public:
  void Post(std::function<void()> action);
  // Runs everything posted before the call; actions posted while draining wait a frame.
  void Drain();
  std::size_t Pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace engine
