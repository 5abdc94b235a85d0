/*
 * Drives a coroutine by testing its current wait once per step and resuming it when that wait is
 * over, descending first into the sub-routine it awaits.
 */
#include "engine/core/Routine.h"

namespace engine {

bool Routine::Begin(const Time& time) {
  if (!handle_) return true;
  handle_.promise().time = &time;
  handle_.resume();
  Rethrow(handle_);
  return handle_.done();
}

bool Routine::Ready(promise_type& p) {
  using W = promise_type::Wait;
  switch (p.wait) {
    case W::Frame:
      return true;
    case W::Seconds:
      return p.time && p.time->time() >= p.resumeAt;
    case W::Realtime:
      return p.time && p.time->realtimeSinceStartup() >= p.resumeAt;
    case W::Until:
      return !p.until || p.until();
  }
  return true;
}

bool Routine::StepHandle(Handle h) {
  auto& p = h.promise();
  if (p.child) {
    // With A awaiting B, only B's wait is tested; A resumes once B is done.
    if (!StepHandle(p.child)) return false;
    p.child = {};  // the sub-routine ended: its caller goes on in this same step
  } else if (!Ready(p)) {
    return false;
  }
  // Reset first, because the next co_await sets its own wait during resume.
  p.wait = promise_type::Wait::Frame;
  p.until = nullptr;
  h.resume();
  Rethrow(h);
  return h.done();
}

bool Routine::Step() {
  if (!handle_ || handle_.done()) return true;
  return StepHandle(handle_);
}

}  // namespace engine
