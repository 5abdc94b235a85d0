/*
 * Records what the plugin reports and sets up an engine for tests to drive it. A test names the
 * callbacks it expects with Listener::Hear and hands the listener's proxy to the plugin objects it
 * creates through the bridge. Each call then becomes one line of text with the thread it came on,
 * kept behind a mutex, and is read back through heard or calls. PluginFixture supplies the engine,
 * the bridge and the activity, and registers the plugin with the given fills before the body of a
 * derived constructor runs.
 */
#pragma once
// A recording listener for the plugin's proxies and an engine with the plugin
// registered on the null backend, its identifier kept in a fresh folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/platform/JavaBridge.h"
#include "engine/testing/Harness.h"
#include "plugin/DesktopPlugin.h"

namespace testsupport::plugin {

using namespace std::chrono_literals;

struct Heard {
  std::string call;  // "OnFailedToLoad(3,No fill)"
  std::thread::id thread;
};

// Records every call of the interface it implements, with the thread it came on.
class Listener {
 public:
  explicit Listener(const std::string& interfaceName) : proxy(std::make_shared<engine::JavaProxy>(interfaceName)) {}

  template <class... A>
  Listener& Hear(const std::string& method) {
    // The handler keeps a pointer to this listener, so the listener must outlive any call through
    // its proxy. The separator is empty for the first argument and a comma from then on: 3 and "No
    // fill" add "3" and then ",No fill" between the brackets.
    proxy->Implement(method, std::function<void(A...)>([this, method](A... args) {
                       std::string text = method + "(";
                       std::string sep;
                       ((text += sep + ToText(args), sep = ","), ...);
                       std::lock_guard lock(mutex_);
                       heard_.push_back({text + ")", std::this_thread::get_id()});
                     }));
    return *this;
  }
  std::vector<Heard> heard() const {
    // Returns a copy made under the lock, so a caller can walk through it while further calls are
    // being recorded.
    std::lock_guard lock(mutex_);
    return heard_;
  }
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const Heard& h : heard()) out.push_back(h.call);
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    heard_.clear();
  }
  // Waits (real time) until `count` calls were heard.
  bool WaitFor(std::size_t count, std::chrono::milliseconds limit = 5s) const {
    // The loop only sleeps and looks again; it does not advance the engine. It therefore suits
    // calls that come from another thread, not answers that wait for engine time. It gives up with
    // false once the limit has passed.
    auto giveUp = std::chrono::steady_clock::now() + limit;
    while (heard().size() < count) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  std::shared_ptr<engine::JavaProxy> proxy;

 private:
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(int v) { return std::to_string(v); }
  static std::string ToText(bool v) { return v ? "true" : "false"; }
  mutable std::mutex mutex_;
  std::vector<Heard> heard_;
};

class PluginFixture : public testing::Test {
 protected:
  explicit PluginFixture(const char* fills = R"({"seed":1,"default":{"fill":1,"latency":0.5}})") {
    // Process number and test name together keep test processes that run side by side out of each
    // other's folder.
    dataDir = std::filesystem::temp_directory_path() / ("zelk_plugin_test_" + std::to_string(::getpid()) + "_" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process numbers are reused, so a folder left by an earlier run could still be there. It has
    // to go before the plugin is registered with this path.
    std::filesystem::remove_all(dataDir);
    ::plugin::Register(h.engine(), {.dataDirectory = dataDir, .fills = ::plugin::FillConfig::Parse(fills, "test fills")});
  }
  ~PluginFixture() override { std::filesystem::remove_all(dataDir); }

  engine::JavaBridge& bridge() { return h.engine().Module<engine::JavaBridge>(); }
  engine::JavaObjectRef activity() {
    return std::get<engine::JavaObjectRef>(
        bridge().GetStatic(engine::JavaBridge::kPlayerClass, engine::JavaBridge::kCurrentActivity));
  }

  engine::Harness h;
  std::filesystem::path dataDir;
};

}  // namespace testsupport::plugin
