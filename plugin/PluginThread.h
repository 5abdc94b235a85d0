#pragma once
// The plugin's own thread: the main plugin object answers the SDK from here, in the
// order the answers were posted, as the maker's plugin does from its worker.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace plugin {

class PluginThread final {
 public:
  PluginThread();
  // Answers still queued are dropped (the app is going); the one running finishes.
  ~PluginThread();
  PluginThread(const PluginThread&) = delete;
  PluginThread& operator=(const PluginThread&) = delete;

  // Any thread may post. A task that throws is logged; the thread goes on.
  void Post(std::function<void()> task);
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stop_ = false;
  std::thread thread_;  // last: it starts once the rest exists
};

}  // namespace plugin
