/*
 * Joins a request's address from its parts once, at construction, so later sends of the same
 * object reuse the finished string.
 */
#include "sdk/net/NetInfo.h"

#include "sdk/net/NetBase.h"

namespace Zelk::Ads::SDK::Net {

std::string NetInfo::_ZELK_ADS_ACCOUNT_ID;

// The token is read here, so a later change to it does not reach this object. No separator is
// added between the parts.
NetInfo::NetInfo(DL_OnReceive _onReceive, std::any _objectExtra, PostParams _postParams, Commands::E _eNetCommand,
                 const std::string& _url, bool _isApi)
    : mDL_onReceive(std::move(_onReceive)),
      m_objectExtra(std::move(_objectExtra)),
      m_urlRequest(_url + (_isApi ? "/api" : "") + Commands::GetValue(_eNetCommand) + NetBase::_AUTH_TOKEN),
      ml_postParams(std::move(_postParams)),
      me_netCommand(_eNetCommand) {}

NetInfo& NetInfo::SetReserve(const std::string& _urlReserve, const std::string& _operatingSystem) {
  const char* store = _operatingSystem == "0" ? "a" : _operatingSystem == "1" ? "h" : "i";
  // The command changes along with the address, so _netCommand names the reserve fetch from here
  // on.
  me_netCommand = Commands::E::_QURATOR_RESERVE;
  // The identifier is a path segment here: escaped, so it cannot reach another path.
  m_urlRequest = _urlReserve + "/stat/init/" + store + "/" + EscapeUrlComponent(_ZELK_ADS_ACCOUNT_ID);
  return *this;
}

}  // namespace Zelk::Ads::SDK::Net
