#pragma once
// Every delay, repetition and small animation step of the game: callbacks after a
// period of scaled game time, once, a number of times or for ever. A timer is known
// by its callback, so an owner stops it by handing in an equal one.
#include <any>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Delegate.h"
#include "game/shell/IService.h"

namespace Utilites {

using TimerParameters = std::vector<std::any>;
// Equal when bound from the same object and method.
using OnTimerHandler = engine::Delegate<void(const TimerParameters&)>;

namespace TimerControlling {

struct Timer {
  float _time = 0;
  float _currentTime = 0;
  bool _loop = false;
  int _count = 0;
  OnTimerHandler _handler;
  TimerParameters _parameters;
  bool finished = false;
  int idTimer = 0;
  std::uint64_t serial = 0;  // bookkeeping: finds the timer again after its callback
};

}  // namespace TimerControlling

class ITimeManager {
 public:
  virtual ~ITimeManager() = default;
  virtual void AddTimer(OnTimerHandler handler, TimerParameters parameters, float time, int id, bool loop) = 0;
  virtual void AddTimer(OnTimerHandler handler, TimerParameters parameters, float time, bool loop) = 0;
  virtual void AddTimerIteraciy(OnTimerHandler handler, TimerParameters parameters, float time, int count) = 0;
  virtual void StopTimer(const OnTimerHandler& handler, int id) = 0;
  virtual void StopTimer(const OnTimerHandler& handler) = 0;
  virtual void StopTimerAll() = 0;
  // Removes every timer whose callback calls a method of `target`: what an owner
  // does as it goes, so that no pending step reaches it afterwards.
  virtual void StopTimersOf(const void* target) = 0;
  virtual bool FindTimer(const OnTimerHandler& handler) const = 0;
};

class TimerManager final : public ITimeManager, public ZelkProject::IService {
 public:
  // Scaled frame time of the current frame (the engine's deltaTime).
  explicit TimerManager(std::function<float()> deltaTime) : deltaTime_(std::move(deltaTime)) {}

  void AddTimer(OnTimerHandler handler, TimerParameters parameters, float time, int id, bool loop) override;
  void AddTimer(OnTimerHandler handler, TimerParameters parameters, float time, bool loop) override {
    AddTimer(std::move(handler), std::move(parameters), time, 0, loop);
  }
  void AddTimerIteraciy(OnTimerHandler handler, TimerParameters parameters, float time, int count) override;
  void StopTimer(const OnTimerHandler& handler, int id) override;
  void StopTimer(const OnTimerHandler& handler) override;
  void StopTimerAll() override { _timers.clear(); }
  void StopTimersOf(const void* target) override;
  bool FindTimer(const OnTimerHandler& handler) const override;

  void Init() override {}
  void Update() override;
  void FixedUpdate() override {}

  std::size_t Count() const { return _timers.size(); }

 private:
  // The first timer whose serial is `serial` or later.
  std::vector<TimerControlling::Timer>::iterator AtOrAfter(std::uint64_t serial);

  std::vector<TimerControlling::Timer> _timers;
  // One lock for the whole process; re-entrant so callbacks may add and stop timers.
  static std::recursive_mutex _sync;
  std::function<float()> deltaTime_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace Utilites
