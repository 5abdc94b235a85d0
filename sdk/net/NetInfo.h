#pragma once
// One request to the SDK's servers: its command, full address, form fields, reply
// callback and the caller's extra object. Built once by the request builder; the
// transport owns it from Send on and sends the very same object again on a retry.
#include <any>
#include <functional>
#include <string>

#include "engine/platform/Http.h"
#include "sdk/net/Commands.h"

namespace Zelk::Ads::SDK::Net {

// The reply text (empty after a failure) and the request's extra object, untouched.
using DL_OnReceive = std::function<void(const std::string& _onReceive, const std::any& _object)>;
// Form fields (name, text value), sent in this order.
using PostParams = engine::HttpFormFields;

class NetInfo final {
 public:
  // The app's account identifier, set once when the SDK is created; it names the
  // reserve document.
  static std::string _ZELK_ADS_ACCOUNT_ID;

  // The address is `_url`, "/api" when `_isApi`, the command's path and the
  // authorisation query.
  NetInfo(DL_OnReceive _onReceive, std::any _objectExtra, PostParams _postParams, Commands::E _eNetCommand,
          const std::string& _url, bool _isApi);

  const DL_OnReceive& _onReceive() const { return mDL_onReceive; }
  const std::any& _objectExtra() const { return m_objectExtra; }
  const std::string& _urlRequest() const { return m_urlRequest; }
  const PostParams& _postParams() const { return ml_postParams; }
  Commands::E _eNetCommand() const { return me_netCommand; }
  std::string _netCommand() const { return Commands::GetValue(me_netCommand); }

  // Turns a failed init request into the GET of its reserve document on
  // `_urlReserve`, for the store of that operating-system code ("0" Google Play,
  // "1" Huawei, anything else Apple). Callback, extra object and form stay.
  NetInfo& SetReserve(const std::string& _urlReserve, const std::string& _operatingSystem);

 private:
  DL_OnReceive mDL_onReceive;
  std::any m_objectExtra;
  std::string m_urlRequest;
  PostParams ml_postParams;
  Commands::E me_netCommand;
};

}  // namespace Zelk::Ads::SDK::Net
