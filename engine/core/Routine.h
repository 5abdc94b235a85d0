#pragma once
// Routines: work that runs over several frames, written as C++20 coroutines and owned
// by the component that started them. A routine runs at once up to its first wait,
// then resumes once per frame (after the updates) when its wait is over.
//
//   Routine IEBlink() { while (true) { Toggle(); co_await WaitForSeconds(0.5f); } }
//   StartRoutine(IEBlink());
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    enum class Wait { Frame, Seconds, Realtime, Until };
    Wait wait = Wait::Frame;
    double resumeAt = 0;
    std::function<bool()> until;
    const Time* time = nullptr;
    std::coroutine_handle<promise_type> child;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }

  // Binds the routine to a clock and runs it up to its first wait.
  // Returns true when it has finished. Rethrows what the routine threw.
  bool Begin(const Time& time);
  // Resumes the routine if its wait is over; true when it has finished.
  bool Step();

  // co_await on a routine runs it as a sub-routine; the caller goes on when it ends.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle child;
      bool await_ready() const noexcept { return !child || child.done(); }
      bool await_suspend(Handle parent) {
        child.promise().time = parent.promise().time;
        child.resume();
        Rethrow(child);
        if (child.done()) return false;
        parent.promise().child = child;
        return true;
      }
      void await_resume() const noexcept {}
    };
    return Awaiter{handle_};
  }

  static void Rethrow(Handle h) {
    if (h && h.promise().error) {
      auto e = std::exchange(h.promise().error, nullptr);
      std::rethrow_exception(e);
    }
  }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  static bool Ready(promise_type& p);
  static bool StepHandle(Handle h);

  Handle handle_;
};

// Suspends until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::promise_type::Wait::Frame; }
  void await_resume() const noexcept {}
};

// Suspends for a span of scaled game time (never ends while the time scale is 0).
// (The constructors let `WaitForSeconds(0.5f)` compile with clang 14 too, which does
// not yet make aggregates from parentheses.)
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::Seconds;
    p.resumeAt = (p.time ? p.time->time() : 0) + seconds;
  }
  void await_resume() const noexcept {}
};

// Suspends for a span of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::Realtime;
    p.resumeAt = (p.time ? p.time->realtimeSinceStartup() : 0) + seconds;
  }
  void await_resume() const noexcept {}
};

// Suspends until the condition holds (checked once per frame).
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::promise_type::Wait::Until;
    h.promise().until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
