#pragma once
// What the SDK tells the plugin and its servers about the device and the app:
// package, store, client identifier, system version, language, screen. The device
// and screen facts are read from the engine's platform layer on every call.
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Backend.h"
#include "sdk/Version.h"
#include "sdk/core/Enumerations.h"
#include "sdk/core/dbLocal.h"

namespace Zelk::Ads::SDK {

class DevInfoBase {
 public:
  static constexpr const char* M_SDK_VERSION_FULL = kSdkVersion;

 protected:
  std::string m_packageName;
  EStoreType m_operating_system = EStoreType::_GOOGLE_PLAY;
  std::string m_gender = "O";
  int m_yob = 0;
  int m_clientType = 0;
  std::string m_clientId;
  std::string m_operating_system_version = "-987";
  std::string m_bundle_code;
};

class IDevInfo {
 public:
  virtual ~IDevInfo() = default;
  virtual std::string _PACKAGE_NAME() const = 0;
  // "0" Google Play, "1" Huawei, "2" anything else.
  virtual std::string _OPERATING_SYSTEM() const = 0;
  virtual std::string _GENDER() const = 0;
  virtual int _YOB() const = 0;
  virtual int _CLIENT_TYPE() const = 0;
  virtual std::string _CLIENT_ID() const = 0;
  virtual std::string _OPERATING_SYSTEM_VERSION() const = 0;
  virtual std::string _MAKE() const = 0;
  virtual std::string _MODEL() const = 0;
  virtual std::string _SDK_VERSION_FULL() const = 0;
  virtual std::string _BUNDLE_CODE() const = 0;
  virtual std::string _DEVICE_LANGUAGE() const = 0;
  // 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right.
  virtual int _SCREEN_ORIENTATION() const = 0;
  virtual int _SCREEN_HEIGHT() const = 0;
  virtual int _SCREEN_WIDTH() const = 0;
};

class IDevInfoW {
 public:
  virtual ~IDevInfoW() = default;
  // The plugin's description of the device; called on the main thread.
  virtual void OnCreate(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                        const std::string& _bundle_code) = 0;
};

class DevInfo final : public DevInfoBase, public IDevInfo, public IDevInfoW {
 public:
  // The system language numbers (engine::SystemLanguage): 0 Afrikaans ... 41 Chinese
  // (traditional); 42 and above are languages the SDK does not know.
  static constexpr int kUnknownLanguage = 42;
  // The two-letter code the servers know a language number by; "EN" for unknown ones.
  static std::string LanguageCode(int systemLanguageNumber);

  // `backend` gives the device and screen facts, `store` keeps the client identifier;
  // both outlive this object.
  DevInfo(engine::Backend& backend, IdbLocal& store, std::string _packageName, EStoreType _eStoreType);

  // The process-wide device information, made once (later calls do nothing). Needs
  // the local store to exist.
  static void Create(engine::Backend& backend, std::string _packageName, EStoreType _eStoreType);
  // Null before Create.
  static IDevInfo* _get();
  static IDevInfoW* _getW();
  static void Destroy();

  // The system-language number of the device now.
  int SystemLanguageNumber() const;

  std::string _PACKAGE_NAME() const override { return m_packageName; }
  std::string _OPERATING_SYSTEM() const override;
  std::string _GENDER() const override { return m_gender; }
  int _YOB() const override { return m_yob; }
  int _CLIENT_TYPE() const override { return m_clientType; }
  std::string _CLIENT_ID() const override { return m_clientId; }
  std::string _OPERATING_SYSTEM_VERSION() const override { return m_operating_system_version; }
  std::string _MAKE() const override;
  std::string _MODEL() const override;
  std::string _SDK_VERSION_FULL() const override { return M_SDK_VERSION_FULL; }
  std::string _BUNDLE_CODE() const override { return m_bundle_code; }
  std::string _DEVICE_LANGUAGE() const override;
  int _SCREEN_ORIENTATION() const override;
  int _SCREEN_HEIGHT() const override;
  int _SCREEN_WIDTH() const override;

  void OnCreate(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                const std::string& _bundle_code) override;

 private:
  engine::Backend& m_backend;
  IdbLocal& m_store;
  static std::unique_ptr<DevInfo> mc_this;
};

}  // namespace Zelk::Ads::SDK
