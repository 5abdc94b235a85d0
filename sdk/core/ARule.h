#pragma once
// Showing rules: one entry of a scenario's queue. A rule names the network to load,
// the lowest price level the loader may step down to, how long a shown ad stays, how
// many showings it is good for and, for the maker's own channels, the data text the
// plugin draws the ad from.
#include <memory>
#include <string>
#include <vector>

#include "sdk/core/Enumerations.h"

namespace Zelk::Ads::SDK {

namespace Qurators {
struct TRules;
struct TBlock;
}  // namespace Qurators

class ARule {
 public:
  virtual ~ARule() = default;

  // The server's rule identifier; -1 for rules that have none.
  virtual int GetRuleId() const { return -1; }
  virtual int GetShowTime() const { return m_showTime; }
  virtual int GetPriority() const { return 0; }
  // The data text handed to the plugin with each load; empty for outside networks.
  virtual std::string GetJson() const { return {}; }

  EAdNetworkType::E GetAdNetworkType() const { return me_adNetworkType; }
  EAdUnitPrice GetAdUnitPrice() const { return me_adUnitPrice; }
  int GetCountShowingLimit() const { return m_countShowingLimit; }
  int GetCountShowingValue() const { return m_countShowingValue; }
  void SetCountShowingValue(int _value) { m_countShowingValue = _value; }
  // No limit, or showings left below a positive limit.
  bool IsHaveSomethingToShow() const;

 protected:
  int m_showTime = 0;
  EAdNetworkType::E me_adNetworkType = EAdNetworkType::E::_ERROR;
  EAdUnitPrice me_adUnitPrice = EAdUnitPrice::_LOW;
  int m_countShowingLimit = -1;  // -1 no limit, 0 none
  int m_countShowingValue = 0;
};

// A rule of an outside network, or of the maker's exchange or advertising channel.
class RuleOther : public ARule {
 public:
  // Network as given; identifier "U", show time "S", price "P", limit "L", count "V".
  virtual RuleOther& Set(EAdNetworkType::E _eAdNetworkType, const Qurators::TRules& _template);

  int GetRuleId() const override { return m_ruleId; }
  int GetShowTime() const override { return m_showTime; }

 protected:
  int m_ruleId = 0;
};

// One cross-promotion offer: shown once at the high price level, then dropped.
class RuleCross final : public RuleOther {
 public:
  using RuleOther::Set;
  RuleCross& Set(EAdNetworkType::E _eAdNetworkType, int _ruleId, int _showTime, const Qurators::TBlock& _block);

  std::string GetJson() const override { return m_crossJson; }

 private:
  std::string m_crossJson;
};

// One game offer of the game-top strip. Never limited; the game-top scenario uses
// its own show time and passes the rule's index instead of an identifier.
class RuleGameTop final : public ARule {
 public:
  explicit RuleGameTop(const Qurators::TRules& _template);

  int GetPriority() const override { return m_priority; }
  // {"C":click part,"I":image part,"T":title,"R":star progress}, without spaces.
  std::string GetJson() const override;

 private:
  int m_starProgress = 0;
  std::string m_title;
  int m_priority = 0;
  std::string m_urlCLickPart;
  std::string m_urlImagePart;
};

// A scenario's rule list, in order of preference.
using ListRules = std::vector<std::shared_ptr<ARule>>;

}  // namespace Zelk::Ads::SDK
