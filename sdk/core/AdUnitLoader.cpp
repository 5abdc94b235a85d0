#include "sdk/core/AdUnitLoader.h"

#include <algorithm>

namespace Zelk::Ads::SDK {

AdUnitLoader::AdUnitLoader() { AC_RunLoaderNext += engine::Delegate<void()>(this, &AdUnitLoader::RunLoaderNext); }

void AdUnitLoader::Clear() { m_ruleId = -1; }

void AdUnitLoader::SetAdUnit(std::shared_ptr<IExampleAdUnit> _exampleAdUnit) { mi_exampleAdUnit = std::move(_exampleAdUnit); }

void AdUnitLoader::RunLoader(bool _isLoadedAndShowing, int _eAdUnitPriceMin, int _ruleId, int _showTime,
                             const std::string& _ruleJson) {
  m_isLoadedAndShowing = _isLoadedAndShowing;
  // A rule never takes the loader below the lowest level: the level indexes the
  // network's three identifiers.
  m_eAdUnitPriceMin = std::max(_eAdUnitPriceMin, ToInt(EAdUnitPrice::_LOW));
  m_ruleId = _ruleId;
  m_showTime = _showTime;
  m_ruleJson = _ruleJson;
  m_eAdUnitPriceStep = ToInt(EAdUnitPrice::_HIGH);
  m_hasRule = true;
  RunLoaderNext();
}

void AdUnitLoader::RunLoaderNext() {
  // Held for the call: the unit may answer at once, and the answer may hand the
  // loader another unit.
  if (const std::shared_ptr<IExampleAdUnit> unit = mi_exampleAdUnit)
    unit->Load(m_isLoadedAndShowing, m_eAdUnitPriceStep, m_ruleId, m_ruleJson);
}

bool AdUnitLoader::IsReady() { return mi_exampleAdUnit && mi_exampleAdUnit->IsReady(); }

void AdUnitLoader::Hide() {
  if (const std::shared_ptr<IExampleAdUnit> unit = mi_exampleAdUnit) unit->Hide();
}

EAdUnitLoadStatus AdUnitLoader::ShowAdUnitReady() {
  const std::shared_ptr<IExampleAdUnit> unit = mi_exampleAdUnit;
  if (!unit) return EAdUnitLoadStatus::_NONE;
  return unit->Show(m_showTime) ? EAdUnitLoadStatus::_READY : EAdUnitLoadStatus::_FAILED;
}

void AdUnitLoader::OnTimerFinish() {
  if (const std::shared_ptr<IExampleAdUnit> unit = mi_exampleAdUnit) unit->Destroy();
}

void AdUnitLoader::SetLoadReady() { m_eAdUnitPriceStep = ToInt(EAdUnitPrice::_HIGH); }

bool AdUnitLoader::SetLoadFailed() {
  if (!m_hasRule) return false;
  --m_eAdUnitPriceStep;
  if (m_eAdUnitPriceStep < m_eAdUnitPriceMin) return false;
  AC_RunLoaderNext();
  return true;
}

}  // namespace Zelk::Ads::SDK
