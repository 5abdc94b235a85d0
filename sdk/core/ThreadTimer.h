#pragma once
// The SDK's one-second clock. Not a thread: a routine on the SDK's component that
// runs once per frame, counts the seconds the app is active, reports the active time
// to the session server each period, and counts down the banner's and the game-top's
// show periods while they are on screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Zelk::Ads::SDK {

namespace Net {
class INetRequest;
}

class ThreadTimer final {
 public:
  // Null `net`: Net::NetRequest::_get, read at each report.
  ThreadTimer(engine::Component& _component, std::function<Net::INetRequest*()> _net = nullptr);
  ~ThreadTimer();
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

  // Makes the timer once (later calls do nothing) and starts its routine on the
  // SDK's component.
  static void Create(engine::Component& _component, std::function<Net::INetRequest*()> _net = nullptr);
  // Null before Create.
  static ThreadTimer* _get();
  // Ends the process-wide timer (tests, a restarted SDK).
  static void Release();

  void SetSessionPeriod(int _sessionSendPeriod) { m_sessionSendPeriod = _sessionSendPeriod; }
  // Counting is suspended while paused (app paused, rate dialog open).
  void OnApplicationPause(bool _isPause) { m_isAppPause = _isPause; }
  // Starts a banner period unless one is running (true when it started); either way
  // the banner counts as on screen.
  bool StartingTimerBanner(int _bannerTime);
  bool StartingTimerGameTop(int _gameTopTime);
  // The period ends at the next counted second.
  void FinishTimerBanner() { m_bannerTime = 0; }
  void FinishTimerGameTop() { m_GameTopTime = 0; }
  // Not on screen: the countdown pauses, the period stays.
  void BannerSetHide() { m_isBannerShow = false; }
  void GameTopSetHide() { m_isGameTopShow = false; }
  // Ends the game-top period at once, without telling the scenario.
  void GameTopStoping();
  // Adds to the active seconds and returns the new total.
  int GetActiveTimeInSecond(int _addTime);
  // Stops this timer and every routine the SDK's component runs.
  void Stop();

  // One frame of the routine, `_deltaTime` seconds long.
  void Tick(float _deltaTime);

  int _activeTimeSecond() const { return m_activeTimeSecond; }
  int _sessionTime() const { return m_sessionTime; }
  int _sessionSendPeriod() const { return m_sessionSendPeriod; }
  bool _isBannerActive() const { return m_isBannerActive; }
  bool _isBannerShow() const { return m_isBannerShow; }
  int _bannerTime() const { return m_bannerTime; }
  bool _isGameTopActive() const { return m_isGameTopActive; }
  bool _isGameTopShow() const { return m_isGameTopShow; }
  int _GameTopTime() const { return m_GameTopTime; }
  bool _isRun() const { return m_isRun; }
  bool _isAppPause() const { return m_isAppPause; }

 private:
  engine::Routine IEUpdate();
  Net::INetRequest* Net() const;

  engine::Ref<engine::Component> m_component;
  std::function<Net::INetRequest*()> m_net;
  std::optional<engine::RoutineId> m_thread;
  float _timeSecOne = 0;
  int m_activeTimeSecond = 0;
  int m_sessionTime = 0;
  int m_sessionSendPeriod = 13;
  bool m_isBannerActive = false;
  bool m_isBannerShow = false;
  int m_bannerTime = -1;
  bool m_isGameTopActive = false;
  bool m_isGameTopShow = false;
  int m_GameTopTime = -1;
  bool m_isRun = true;
  bool m_isAppPause = false;
  static std::unique_ptr<ThreadTimer> mc_this;
};

}  // namespace Zelk::Ads::SDK
