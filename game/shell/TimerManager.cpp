#include "game/shell/TimerManager.h"

#include <algorithm>

namespace Utilites {

std::recursive_mutex TimerManager::_sync;

void TimerManager::AddTimer(OnTimerHandler handler, TimerParameters parameters, float time, int id, bool loop) {
  TimerControlling::Timer t;
  t._time = t._currentTime = time;
  t._loop = loop;
  t._handler = std::move(handler);
  t._parameters = std::move(parameters);
  t.idTimer = id;
  t.serial = nextSerial_++;
  _timers.push_back(std::move(t));
}

void TimerManager::AddTimerIteraciy(OnTimerHandler handler, TimerParameters parameters, float time, int count) {
  AddTimer(std::move(handler), std::move(parameters), time, 0, false);
  _timers.back()._count = count;
}

void TimerManager::StopTimer(const OnTimerHandler& handler, int id) {
  std::erase_if(_timers, [&](const auto& t) { return t._handler == handler && t.idTimer == id; });
}

void TimerManager::StopTimer(const OnTimerHandler& handler) {
  std::erase_if(_timers, [&](const auto& t) { return t._handler == handler; });
}

bool TimerManager::FindTimer(const OnTimerHandler& handler) const {
  return std::any_of(_timers.begin(), _timers.end(), [&](const auto& t) { return t._handler == handler; });
}

void TimerManager::Update() {
  std::lock_guard lock(_sync);
  const float delta = deltaTime_();
  // Walk from the last timer to the first as the list stood at the start; callbacks
  // may remove timers (indices past the end are skipped) or add them (appended
  // behind the walk, first advanced next frame).
  for (int i = static_cast<int>(_timers.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int>(_timers.size())) continue;
    if (_timers[i].finished) {
      _timers.erase(_timers.begin() + i);
      continue;
    }
    _timers[i]._currentTime -= delta;
    if (_timers[i]._currentTime >= 0) continue;
    // The handler may change the list: call copies, then find the timer again (a
    // handler that stopped its own timer is not called again).
    OnTimerHandler handler = _timers[i]._handler;
    TimerParameters parameters = _timers[i]._parameters;
    const std::uint64_t serial = _timers[i].serial;
    handler(parameters);
    auto it = std::find_if(_timers.begin(), _timers.end(), [&](const auto& t) { return t.serial == serial; });
    if (it == _timers.end()) continue;
    i = static_cast<int>(it - _timers.begin());
    auto& t = *it;
    if (t._loop) {
      t._currentTime = t._time;
    } else if (t._count > 0) {
      --t._count;
      t._currentTime = t._time;
    } else {
      t.finished = true;
    }
  }
}

}  // namespace Utilites
