#pragma once
// The SDK's persistent state: what must survive a restart (client identifier,
// install referrer, session period, video volume, ad domains, reward limits) and the
// built-in rule documents the scenarios fall back to. Every property reads or writes
// the engine's preference store at once; nothing is cached here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Prefs.h"
#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

class IdbLocal {
 public:
  virtual ~IdbLocal() = default;

  // True exactly once per installation.
  virtual bool _firstStart() = 0;
  virtual std::string _installRefferer() const = 0;
  virtual void _installRefferer(const std::string& _value) = 0;
  virtual std::string _clientID() const = 0;
  virtual void _clientID(const std::string& _value) = 0;
  virtual int _sessionPeriod() const = 0;
  virtual void _sessionPeriod(int _value) = 0;
  virtual int _videoVolume() const = 0;
  virtual void _videoVolume(int _value) = 0;
  virtual std::string _domenUrlClick() const = 0;
  virtual void _domenUrlClick(const std::string& _value) = 0;
  virtual std::string _domenUrlImage() const = 0;
  virtual void _domenUrlImage(const std::string& _value) = 0;
  virtual std::string _domenUrlVideo() const = 0;
  virtual void _domenUrlVideo(const std::string& _value) = 0;
  virtual std::string GetScenarioRules(EAdUnitType::E _eAdUnitType) const = 0;
  virtual void SetRewardData(int _countPerDayMax, int _rewardCountShowing24, int _rewardNextShowAvailable) = 0;
  virtual bool _isRewardAvailable() const = 0;
  // Seconds still to wait for the next rewarded ad; 0 or negative once it may show.
  virtual int _isRewardTimeOk() const = 0;
};

class dbLocal final : public IdbLocal {
 public:
  // Unix time in whole seconds, as the servers count it (32-bit).
  using UnixClock = std::function<std::int32_t()>;
  static std::int32_t UnixNow();

  // The marker of the first-run set-up; another SDK version writes its defaults again.
  static constexpr const char* mk_dbLocalVersion = "zelk_dbLocal_6.0.2";
  static constexpr const char* mk_isFirstStart = "mk_isFirstStart";
  static constexpr const char* mk_clientID = "mk_clientID";
  static constexpr const char* mk_installRefferer = "mk_installRefferer";
  static constexpr const char* mk_sessionPeriod = "mk_sessionPeriod";
  static constexpr const char* mk_videoVolume = "mk_videoVolume";
  static constexpr const char* mk_domenUrlClick = "mk_domenUrlClick";
  static constexpr const char* mk_domenUrlImage = "mk_domenUrlImage";
  static constexpr const char* mk_domenUrlVideo = "mk_domenUrlVideo";
  static constexpr const char* mk_scenarioRules = "mk_scenarioRules_";
  static constexpr const char* mk_rewardCountPerDayMax = "mk_rewardCountPerDayMax";
  static constexpr const char* mk_rewardCountShowing24 = "mk_rewardCountShowing24";
  static constexpr const char* mk_rewardNextShowAvailable = "mk_rewardNextShowAvailable";

  // The rule documents written at first run, by ad type.
  static const char* DefaultScenarioRules(EAdUnitType::E _eAdUnitType);

  // Does the first-run set-up when the store has never seen this SDK version.
  explicit dbLocal(engine::Prefs& prefs, UnixClock unixNow = UnixNow);

  // The process-wide store over `prefs` (which must outlive it); later calls do nothing.
  static void Create(engine::Prefs& prefs);
  // Null before Create.
  static IdbLocal* _get();
  // Ends the process-wide store so a test (or a restarted SDK) can create it anew.
  static void Destroy();

  bool _firstStart() override;
  std::string _installRefferer() const override;
  void _installRefferer(const std::string& _value) override;
  std::string _clientID() const override;
  void _clientID(const std::string& _value) override;
  int _sessionPeriod() const override;
  void _sessionPeriod(int _value) override;
  int _videoVolume() const override;
  void _videoVolume(int _value) override;
  std::string _domenUrlClick() const override;
  void _domenUrlClick(const std::string& _value) override;
  std::string _domenUrlImage() const override;
  void _domenUrlImage(const std::string& _value) override;
  std::string _domenUrlVideo() const override;
  void _domenUrlVideo(const std::string& _value) override;
  std::string GetScenarioRules(EAdUnitType::E _eAdUnitType) const override;
  // Used only by the first-run set-up; an empty document is ignored.
  void SetScenarioRules(EAdUnitType::E _eAdUnitType, const std::string& _rules);
  void SetRewardData(int _countPerDayMax, int _rewardCountShowing24, int _rewardNextShowAvailable) override;
  bool _isRewardAvailable() const override;
  int _isRewardTimeOk() const override;
  // Read-only views for the SDK test screen.
  int _rewardCountPerDayMax() const { return m_prefs.GetInt(mk_rewardCountPerDayMax, -1); }
  int _rewardCountShowing24() const { return m_prefs.GetInt(mk_rewardCountShowing24, 0); }
  int _rewardNextShowAvailable() const { return m_prefs.GetInt(mk_rewardNextShowAvailable, 0); }
  // The first start has been seen (what _firstStart answered true once for).
  bool _isFirstStartSeen() const { return m_prefs.HasKey(mk_isFirstStart); }

 private:
  void SetStringFlushed(const char* key, const std::string& value);

  engine::Prefs& m_prefs;
  UnixClock m_unixNow;
  static std::unique_ptr<dbLocal> mc_this;
};

}  // namespace Zelk::Ads::SDK
