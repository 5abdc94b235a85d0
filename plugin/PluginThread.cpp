/*
 * Runs posted tasks one after another on one worker thread, which sleeps until Post or the
 * destructor changes the queue or the stop flag under the shared mutex and wakes it.
 */
#include "plugin/PluginThread.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace plugin {

PluginThread::PluginThread() : thread_([this] { Run(); }) {}

PluginThread::~PluginThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    tasks_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void PluginThread::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void PluginThread::Run() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
      if (stop_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // The lock is released by now, so other threads can post during a long task, and the task
    // itself may post too.
    try {
      task();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("plugin thread: ") + e.what());
    }
  }
}

}  // namespace plugin
