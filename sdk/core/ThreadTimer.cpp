#include "sdk/core/ThreadTimer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/core/ScenarioBanner.h"
#include "sdk/core/ScenarioGameTop.h"
#include "sdk/net/NetRequest.h"

namespace Zelk::Ads::SDK {

std::unique_ptr<ThreadTimer> ThreadTimer::mc_this;

ThreadTimer::ThreadTimer(engine::Component& _component, std::function<Net::INetRequest*()> _net)
    : m_component(_component), m_net(std::move(_net)) {
  // On this path m_thread stays empty, so the destructor has no routine to stop.
  if (!_component.gameObject().activeInHierarchy()) {
    engine::Log::Warning("sdk: the SDK's object is inactive; the session timer does not run");
    return;
  }
  m_thread = _component.StartRoutine(IEUpdate());
}

ThreadTimer::~ThreadTimer() {
  // The routine runs on this timer; it must not outlive it.
  if (engine::Component* component = m_component.Get(); component && m_thread) component->StopRoutine(*m_thread);
}

void ThreadTimer::Create(engine::Component& _component, std::function<Net::INetRequest*()> _net) {
  if (!mc_this) mc_this = std::make_unique<ThreadTimer>(_component, std::move(_net));
}

ThreadTimer* ThreadTimer::_get() { return mc_this.get(); }

void ThreadTimer::Release() { mc_this.reset(); }

Net::INetRequest* ThreadTimer::Net() const { return m_net ? m_net() : Net::NetRequest::_get(); }

bool ThreadTimer::StartingTimerBanner(int _bannerTime) {
  bool started = false;
  if (m_bannerTime == -1) {
    // Counted down once a second: a time below 0 (which would also read as "not
    // running" at -1, or overflow at the bottom of the range) ends at the next second.
    m_bannerTime = std::max(_bannerTime, 0);
    m_isBannerActive = true;
    started = true;
  }
  m_isBannerShow = true;
  return started;
}

bool ThreadTimer::StartingTimerGameTop(int _gameTopTime) {
  bool started = false;
  if (m_GameTopTime == -1) {
    m_GameTopTime = std::max(_gameTopTime, 0);
    m_isGameTopActive = true;
    started = true;
  }
  m_isGameTopShow = true;
  return started;
}

void ThreadTimer::GameTopStoping() {
  m_GameTopTime = -1;
  m_isGameTopActive = false;
  m_isGameTopShow = false;
}

int ThreadTimer::GetActiveTimeInSecond(int _addTime) {
  m_activeTimeSecond += _addTime;
  return m_activeTimeSecond;
}

void ThreadTimer::Stop() {
  // Also ends the loop in IEUpdate if the routine is resumed again.
  m_isRun = false;
  if (engine::Component* component = m_component.Get()) component->StopAllRoutines();
  m_thread.reset();
}

engine::Routine ThreadTimer::IEUpdate() {
  while (m_isRun) {
    Tick(m_component->engine().time().deltaTime());
    co_await engine::NextFrame();
  }
}

void ThreadTimer::Tick(float _deltaTime) {
  if (m_isAppPause) return;
  _timeSecOne += _deltaTime;
  // At most one second a frame: a long frame's excess is used up by the next ones.
  if (_timeSecOne <= 1.0f) return;
  // The remainder is kept, not zeroed: 1.25 leaves 0.25 for the next second, so no time is lost.
  _timeSecOne -= 1.0f;
  ++m_activeTimeSecond;
  // With a period of 13, reports go out at 13, 26 and so on. If the active time jumps ahead, each
  // counted second sends one report until the difference is below a period.
  if (m_activeTimeSecond - m_sessionTime >= m_sessionSendPeriod) {
    m_sessionTime += m_sessionSendPeriod;
    if (Net::INetRequest* net = Net()) net->SendSessionTime(m_sessionTime);
  }
  // The decrement comes last in the condition, so a hidden banner does not count down. A time set
  // to 0 becomes -1 here and ends the period.
  if (m_isBannerActive && m_isBannerShow && --m_bannerTime <= 0) {
    m_isBannerActive = false;
    m_isBannerShow = false;
    // Reset before the scenario is told: OnTimerFinish starts the next load, and
    // StartingTimerBanner accepts a new period only at -1.
    m_bannerTime = -1;
    if (ScenarioBanner* banner = ScenarioBanner::_get()) banner->OnTimerFinish();
  }
  if (m_isGameTopActive && m_isGameTopShow && --m_GameTopTime <= 0) {
    m_isGameTopActive = false;
    m_isGameTopShow = false;
    m_GameTopTime = -1;
    if (ScenarioGameTop* gameTop = ScenarioGameTop::_get()) gameTop->OnTimerFinish();
  }
}

}  // namespace Zelk::Ads::SDK
