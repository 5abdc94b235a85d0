/*
 * Keeps one process-wide record of the facts about the device and the app. Create builds it over
 * the engine backend and the local store; the plugin's answer then arrives through OnCreate and
 * fills in client type, identifier, system version and bundle code. Until that answer those fields
 * hold their header defaults. Device name, model, language and screen size are not cached, so a
 * read reflects what the backend reports at that moment.
 */
#include "sdk/core/DevInfo.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "sdk/net/NetRequest.h"

namespace Zelk::Ads::SDK {
namespace {

// The two-letter codes of the system languages, by their number; languages without
// a code of their own are reported as English.
constexpr std::array<const char*, DevInfo::kUnknownLanguage> kLanguageCodes{{
    "AF", "AR", "EN", "BE", "BG", "EN", "EN", "CZ", "DK", "NL",  // Afrikaans .. Dutch
    "EN", "EE", "EN", "FI", "FR", "DE", "GR", "HE", "HU", "EN",  // English .. Icelandic
    "ID", "IT", "JP", "KO", "LV", "EN", "NO", "PL", "PT", "RO",  // Indonesian .. Romanian
    "RU", "HR", "SK", "SL", "ES", "SV", "TH", "TR", "UA", "VI",  // Russian .. Vietnamese
    "ZH", "ZH",                                                  // Chinese (simplified), (traditional)
}};
// An added platform language would move Unknown and stop the build here, before the numbers and
// the table rows could drift apart.
static_assert(DevInfo::kUnknownLanguage == static_cast<int>(engine::SystemLanguage::Unknown),
              "the SDK numbers languages as the platform does");

}  // namespace

std::unique_ptr<DevInfo> DevInfo::mc_this;

std::string DevInfo::LanguageCode(int systemLanguageNumber) {
  // The range test guards the array index: 15 yields "DE", while -1 and 42 yield "EN".
  if (systemLanguageNumber < 0 || systemLanguageNumber >= kUnknownLanguage) return "EN";
  return kLanguageCodes[systemLanguageNumber];
}

DevInfo::DevInfo(engine::Backend& backend, IdbLocal& store, std::string _packageName, EStoreType _eStoreType)
    : m_backend(backend), m_store(store) {
  m_packageName = std::move(_packageName);
  m_operating_system = _eStoreType;
}

void DevInfo::Create(engine::Backend& backend, std::string _packageName, EStoreType _eStoreType) {
  if (mc_this) return;
  // Without a store nothing is built, and _get stays null until a later call succeeds.
  IdbLocal* store = dbLocal::_get();
  if (!store) {
    engine::Log::Error("sdk: the device information needs the local store, which does not exist yet");
    return;
  }
  mc_this = std::make_unique<DevInfo>(backend, *store, std::move(_packageName), _eStoreType);
}

IDevInfo* DevInfo::_get() { return mc_this.get(); }
IDevInfoW* DevInfo::_getW() { return mc_this.get(); }
void DevInfo::Destroy() { mc_this.reset(); }

std::string DevInfo::_OPERATING_SYSTEM() const {
  switch (m_operating_system) {
    case EStoreType::_GOOGLE_PLAY:
      return "0";
    case EStoreType::_HUAWEI:
      return "1";
    // _APPLE ends up here. Main::OnClientID runs std::stoi on the result, so it must stay a
    // decimal number.
    default:
      return "2";
  }
}

std::string DevInfo::_MAKE() const { return m_backend.GetDevice().facts.deviceName; }
std::string DevInfo::_MODEL() const { return m_backend.GetDevice().facts.deviceModel; }

int DevInfo::SystemLanguageNumber() const { return static_cast<int>(m_backend.GetDevice().facts.systemLanguage); }

std::string DevInfo::_DEVICE_LANGUAGE() const { return LanguageCode(SystemLanguageNumber()); }

// A desktop window has no rotation sensor: its shape is its orientation.
int DevInfo::_SCREEN_ORIENTATION() const {
  // A 1920x1080 window gives 3, 1080x1920 gives 1 and a square one 0; 2 and 4 are never reported.
  const glm::ivec2 size = m_backend.ScreenSize();
  if (size.x > size.y) return 3;
  if (size.y > size.x) return 1;
  return 0;
}

int DevInfo::_SCREEN_HEIGHT() const { return m_backend.ScreenSize().y; }
int DevInfo::_SCREEN_WIDTH() const { return m_backend.ScreenSize().x; }

void DevInfo::OnCreate(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                       const std::string& _bundle_code) {
  // A fresh identifier is also written to the store, so a later start whose answer lacks one can
  // fall back on it. With neither at hand the gap is reported and the field ends up empty.
  if (!_clientId.empty()) {
    m_store._clientID(_clientId);
    m_clientId = _clientId;
  } else if (std::string stored = m_store._clientID(); !stored.empty()) {
    m_clientId = std::move(stored);
  } else {
    if (Net::INetRequest* net = Net::NetRequest::_get()) net->CrashError("DevInfo", "OnCreate", "401", "_clientId.Length = 0");
    m_clientId.clear();
  }
  m_clientType = _clientType;
  m_operating_system_version = _operating_system_version;
  m_bundle_code = _bundle_code;
}

}  // namespace Zelk::Ads::SDK
