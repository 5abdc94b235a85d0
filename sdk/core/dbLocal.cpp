#include "sdk/core/dbLocal.h"

#include <algorithm>
#include <limits>

#include "sdk/core/Scenario.h"

namespace Zelk::Ads::SDK {

std::unique_ptr<dbLocal> dbLocal::mc_this;

// The SDK's one Unix clock (the engine's calendar clock, unless a test replaced it).
std::int32_t dbLocal::UnixNow() { return Scenario::GetUnixTimeStamp(); }

// Returns string literals, so the pointer stays valid for the whole run. The game-top document
// carries no R list, and a type outside the four gets an empty text.
const char* dbLocal::DefaultScenarioRules(EAdUnitType::E _eAdUnitType) {
  switch (_eAdUnitType) {
    case EAdUnitType::E::_BANNER:
      return R"({"A":0,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":50,"P":2},{"U":0,"A":3,"L":2,"V":0,"S":40,"P":1},{"U":0,"A":3,"L":3,"V":0,"S":30,"P":0}]})";
    case EAdUnitType::E::_INTERSTITIAL:
      return R"({"A":1,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":3,"P":2},{"U":0,"A":3,"L":2,"V":0,"S":3,"P":1},{"U":0,"A":3,"L":3,"V":0,"S":3,"P":0}]})";
    case EAdUnitType::E::_REWARD:
      return R"({"A":2,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":30,"P":2},{"U":0,"A":3,"L":2,"V":0,"S":30,"P":1},{"U":0,"A":3,"L":3,"V":0,"S":30,"P":0}]})";
    case EAdUnitType::E::_GAME_TOP:
      return R"({"A":3})";
    default:
      return "";
  }
}

dbLocal::dbLocal(engine::Prefs& prefs, UnixClock unixNow) : m_prefs(prefs), m_unixNow(std::move(unixNow)) {
  // Only the marker's presence counts, not its value. A new version has a new marker key, so the
  // defaults below overwrite what an earlier one stored, while the client identifier, the ad
  // domains and the first-start key are not touched.
  if (m_prefs.HasKey(mk_dbLocalVersion)) return;
  // All or nothing: the defaults and then the marker go to the disk in one flush. A
  // process killed during the set-up (a child swiping the app away on its first
  // launch) leaves no marker, and the next start writes every default again.
  m_prefs.SetString(mk_installRefferer, "");
  m_prefs.SetInt(mk_sessionPeriod, 13);
  m_prefs.SetInt(mk_videoVolume, 21);
  for (auto type : {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD, EAdUnitType::E::_GAME_TOP}) {
    // Each type has its own key: the common prefix followed by the type's name text.
    m_prefs.SetString(mk_scenarioRules + EAdUnitType::GetString(type), DefaultScenarioRules(type));
  }
  // A negative maximum means no limit, so the two values below do not matter to _isRewardAvailable
  // until SetRewardData stores a maximum of 0 or more.
  m_prefs.SetInt(mk_rewardCountPerDayMax, -1);
  m_prefs.SetInt(mk_rewardCountShowing24, 55);
  m_prefs.SetInt(mk_rewardNextShowAvailable, 0);
  m_prefs.SetInt(mk_dbLocalVersion, 0);
  m_prefs.Flush();
}

void dbLocal::Create(engine::Prefs& prefs) {
  if (!mc_this) mc_this = std::make_unique<dbLocal>(prefs);
}

IdbLocal* dbLocal::_get() { return mc_this.get(); }

void dbLocal::Destroy() { mc_this.reset(); }

bool dbLocal::_firstStart() {
  if (m_prefs.HasKey(mk_isFirstStart)) return false;
  m_prefs.SetInt(mk_isFirstStart, 0);
  // Flushed before answering true, so a process killed right afterwards does not count as a first
  // start again.
  m_prefs.Flush();
  return true;
}

void dbLocal::SetStringFlushed(const char* key, const std::string& value) {
  m_prefs.SetString(key, value);
  m_prefs.Flush();
}

// The client identifier and the referrer are not flushed here: they reach the disk
// with the next flush or when the store closes.
std::string dbLocal::_installRefferer() const { return m_prefs.GetString(mk_installRefferer, ""); }
void dbLocal::_installRefferer(const std::string& _value) { m_prefs.SetString(mk_installRefferer, _value); }
std::string dbLocal::_clientID() const { return m_prefs.GetString(mk_clientID, ""); }
void dbLocal::_clientID(const std::string& _value) { m_prefs.SetString(mk_clientID, _value); }

// The fallback equals the setter's lower bound; after the set-up the stored 13 is read instead.
int dbLocal::_sessionPeriod() const { return m_prefs.GetInt(mk_sessionPeriod, 10); }
void dbLocal::_sessionPeriod(int _value) {
  // Periods under 10 are raised: 4 is stored as 10, while 60 stays 60.
  m_prefs.SetInt(mk_sessionPeriod, std::max(_value, 10));
  m_prefs.Flush();
}

int dbLocal::_videoVolume() const { return m_prefs.GetInt(mk_videoVolume, 21); }
void dbLocal::_videoVolume(int _value) {
  m_prefs.SetInt(mk_videoVolume, _value);
  m_prefs.Flush();
}

std::string dbLocal::_domenUrlClick() const { return m_prefs.GetString(mk_domenUrlClick, ""); }
void dbLocal::_domenUrlClick(const std::string& _value) { SetStringFlushed(mk_domenUrlClick, _value); }
std::string dbLocal::_domenUrlImage() const { return m_prefs.GetString(mk_domenUrlImage, ""); }
void dbLocal::_domenUrlImage(const std::string& _value) { SetStringFlushed(mk_domenUrlImage, _value); }
std::string dbLocal::_domenUrlVideo() const { return m_prefs.GetString(mk_domenUrlVideo, ""); }
void dbLocal::_domenUrlVideo(const std::string& _value) { SetStringFlushed(mk_domenUrlVideo, _value); }

std::string dbLocal::GetScenarioRules(EAdUnitType::E _eAdUnitType) const {
  return m_prefs.GetString(mk_scenarioRules + EAdUnitType::GetString(_eAdUnitType), "");
}

void dbLocal::SetScenarioRules(EAdUnitType::E _eAdUnitType, const std::string& _rules) {
  // An empty document would replace the rules already stored, so it is dropped.
  if (_rules.empty()) return;
  // The joined key is a temporary that lives until the end of this statement, long enough for the
  // call to use its c_str().
  SetStringFlushed((mk_scenarioRules + EAdUnitType::GetString(_eAdUnitType)).c_str(), _rules);
}

// The three values go to the disk in one flush, as they are judged together.
void dbLocal::SetRewardData(int _countPerDayMax, int _rewardCountShowing24, int _rewardNextShowAvailable) {
  m_prefs.SetInt(mk_rewardCountPerDayMax, _countPerDayMax);
  m_prefs.SetInt(mk_rewardCountShowing24, _rewardCountShowing24);
  m_prefs.SetInt(mk_rewardNextShowAvailable, _rewardNextShowAvailable);
  m_prefs.Flush();
}

int dbLocal::_isRewardTimeOk() const {
  // In 64 bits: a next-show time far in the past or future must not wrap around.
  const std::int64_t wait = std::int64_t{m_prefs.GetInt(mk_rewardNextShowAvailable, 0)} - m_unixNow();
  // With a next show at 1000, a clock at 900 gives 100 and one at 1600 gives -600. A stored
  // -2000000000 against a clock of 1700000000 gives -3700000000, which is cut to the smallest int.
  return static_cast<int>(std::clamp<std::int64_t>(wait, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool dbLocal::_isRewardAvailable() const {
  const int countPerDayMax = m_prefs.GetInt(mk_rewardCountPerDayMax, -1);
  // No maximum also skips the waiting time.
  if (countPerDayMax < 0) return true;
  // Both limits must agree. With a maximum of 5, a count of 4 passes once the wait is 0 or less,
  // and a count of 5 is refused however long ago the time came. A maximum of 0 refuses every count
  // from 0 up.
  return m_prefs.GetInt(mk_rewardCountShowing24, 0) < countPerDayMax && _isRewardTimeOk() <= 0;
}

}  // namespace Zelk::Ads::SDK
