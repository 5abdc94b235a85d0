/*
 * Turns rule entries and cross-promotion blocks into queue rules that keep their own copies, and
 * decides whether a rule has showings left.
 */
#include "sdk/core/ARule.h"

#include <nlohmann/json.hpp>

#include "sdk/net/QuratorDocuments.h"

namespace Zelk::Ads::SDK {

// With limit 3, a count of 2 passes and a count of 3 does not; limit 0 and limits below -1 never
// pass.
bool ARule::IsHaveSomethingToShow() const {
  return m_countShowingLimit == -1 || (m_countShowingLimit > 0 && m_countShowingValue < m_countShowingLimit);
}

RuleOther& RuleOther::Set(EAdNetworkType::E _eAdNetworkType, const Qurators::TRules& _template) {
  me_adNetworkType = _eAdNetworkType;
  m_ruleId = _template.U;
  m_showTime = _template.S;
  me_adUnitPrice = static_cast<EAdUnitPrice>(_template.P);
  m_countShowingLimit = _template.L;
  m_countShowingValue = _template.V;
  return *this;
}

RuleCross& RuleCross::Set(EAdNetworkType::E _eAdNetworkType, int _ruleId, int _showTime, const Qurators::TBlock& _block) {
  m_countShowingValue = 0;
  m_ruleId = _ruleId;
  m_showTime = _showTime;
  me_adNetworkType = _eAdNetworkType;
  // The lowest level equals the loader's starting level, so the first failed load ends this rule
  // without a step down.
  me_adUnitPrice = EAdUnitPrice::_HIGH;
  m_countShowingLimit = 1;
  m_crossJson = _block.ToJson();
  return *this;
}

RuleGameTop::RuleGameTop(const Qurators::TRules& _template)
    : m_starProgress(_template.R),
      m_title(_template.T),
      m_priority(_template.P),
      m_urlCLickPart(_template.C),
      m_urlImagePart(_template.I) {
  me_adNetworkType = EAdNetworkType::E::_GAME_OFFERS;
  m_countShowingLimit = -1;
}

std::string RuleGameTop::GetJson() const {
  nlohmann::ordered_json j;
  j["C"] = m_urlCLickPart;
  j["I"] = m_urlImagePart;
  j["T"] = m_title;
  j["R"] = m_starProgress;
  // Invalid UTF-8 in the texts is replaced instead of making dump throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Zelk::Ads::SDK
