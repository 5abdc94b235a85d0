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

void TimerManager::StopTimersOf(const void* target) {
  if (!target) return;
  std::erase_if(_timers, [&](const auto& t) { return t._handler.Target() == target; });
}

bool TimerManager::FindTimer(const OnTimerHandler& handler) const {
  return std::any_of(_timers.begin(), _timers.end(), [&](const auto& t) { return t._handler == handler; });
}

std::vector<TimerControlling::Timer>::iterator TimerManager::AtOrAfter(std::uint64_t serial) {
  return std::lower_bound(_timers.begin(), _timers.end(), serial, [](const auto& t, std::uint64_t s) { return t.serial < s; });
}

void TimerManager::Update() {
  std::lock_guard lock(_sync);
  const float delta = deltaTime_();
  // Walk from the last timer to the first as the list stood at the start of the pass.
  // Callbacks may remove timers or add them; a timer is found again by its serial
  // (serials grow along the list), so a removed one is skipped and one added during
  // the pass, even into a list a callback emptied, waits for the next frame.
  std::uint64_t below = nextSerial_;
  while (true) {
    // The next timer of the pass: the last one whose serial is below the one handled.
    auto it = AtOrAfter(below);
    if (it == _timers.begin()) break;
    --it;
    below = it->serial;
    if (it->finished) {
      _timers.erase(it);
      continue;
    }
    it->_currentTime -= delta;
    if (it->_currentTime >= 0) continue;
    // The handler may change the list: call copies, then find the timer again (a
    // handler that stopped its own timer is not called again).
    OnTimerHandler handler = it->_handler;
    TimerParameters parameters = it->_parameters;
    const std::uint64_t serial = it->serial;
    handler(parameters);
    auto again = AtOrAfter(serial);
    if (again == _timers.end() || again->serial != serial) continue;
    auto& t = *again;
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
