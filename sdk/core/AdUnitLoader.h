#pragma once
// A scenario's loader: loads the current rule's ad unit from the high price level
// down to the rule's lowest level, one level per failure, and shows what loaded.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "sdk/core/Enumerations.h"
#include "sdk/core/IExampleAdUnit.h"

namespace Zelk::Ads::SDK {

class IAdUnitLoader {
 public:
  virtual ~IAdUnitLoader() = default;

  // Forgets the rule identifier (a new rule list arrived).
  virtual void Clear() = 0;
  virtual void SetAdUnit(std::shared_ptr<IExampleAdUnit> _exampleAdUnit) = 0;
  // Loads the unit from _HIGH; on failures steps down to `_eAdUnitPriceMin`.
  virtual void RunLoader(bool _isLoadedAndShowing, int _eAdUnitPriceMin, int _ruleId, int _showTime,
                         const std::string& _ruleJson) = 0;
  virtual bool IsReady() = 0;
  virtual void Hide() = 0;
  // _NONE without a unit; _READY when the unit showed, _FAILED when it did not.
  virtual EAdUnitLoadStatus ShowAdUnitReady() = 0;
  // The show period ran out: the unit is destroyed.
  virtual void OnTimerFinish() = 0;
};

// What the ad units tell the loader.
class IOnAdUnitLoader {
 public:
  virtual ~IOnAdUnitLoader() = default;

  // A unit loaded: the next load starts from _HIGH again.
  virtual void SetLoadReady() = 0;
  // A unit failed: true when a lower level is already loading; false when the rule
  // has no level left (the unit then counts the failure with the scenario's
  // OnShowing and moves on with AC_RunLoadNextAdUnit).
  virtual bool SetLoadFailed() = 0;
};

class AdUnitLoader final : public IAdUnitLoader, public IOnAdUnitLoader {
 public:
  AdUnitLoader();

  // Called to load again one level lower; holds RunLoaderNext.
  engine::Event<> AC_RunLoaderNext;

  void Clear() override;
  void SetAdUnit(std::shared_ptr<IExampleAdUnit> _exampleAdUnit) override;
  void RunLoader(bool _isLoadedAndShowing, int _eAdUnitPriceMin, int _ruleId, int _showTime,
                 const std::string& _ruleJson) override;
  bool IsReady() override;
  void Hide() override;
  EAdUnitLoadStatus ShowAdUnitReady() override;
  void OnTimerFinish() override;
  void SetLoadReady() override;
  bool SetLoadFailed() override;

  // Loads the unit at the current step, if a unit is set.
  void RunLoaderNext();
  // The scenario has no rule left: an answer still on its way for the last one must
  // not load a lower level of a rule that is gone. The next RunLoader ends this.
  void SetNoRule() { m_hasRule = false; }

  bool _isLoadedAndShowing() const { return m_isLoadedAndShowing; }
  int _ruleId() const { return m_ruleId; }
  int _eAdUnitPriceMin() const { return m_eAdUnitPriceMin; }
  int _eAdUnitPriceStep() const { return m_eAdUnitPriceStep; }
  int _showTime() const { return m_showTime; }
  const std::string& _ruleJson() const { return m_ruleJson; }
  IExampleAdUnit* _exampleAdUnit() const { return mi_exampleAdUnit.get(); }

 private:
  bool m_isLoadedAndShowing = false;
  bool m_hasRule = false;
  int m_ruleId = -1;
  int m_eAdUnitPriceMin = 0;
  int m_eAdUnitPriceStep = 0;
  int m_showTime = 0;
  std::string m_ruleJson;
  std::shared_ptr<IExampleAdUnit> mi_exampleAdUnit;
};

}  // namespace Zelk::Ads::SDK
