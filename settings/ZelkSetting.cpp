#include "settings/ZelkSetting.h"

#include "engine/core/Engine.h"
#include "engine/locale/Strings.h"
#include "engine/platform/Device.h"
#include "settings/AView.h"
#include "settings/SceneSpace.h"
#include "settings/ViewLanguage.h"

namespace Zelk::Setting {

engine::Ref<ZelkSetting> ZelkSetting::mc_this;
float ZelkSetting::m_widthF = 0;

namespace {

bool GetSwitch(engine::Engine& engine, const char* key) {
  engine::Prefs& prefs = engine.prefs();
  if (!prefs.HasKey(key)) prefs.SetInt(key, 1);
  return prefs.GetInt(key, 1) != 0;
}

}  // namespace

void ZelkSetting::Start() {
  mc_this = this;
  // The scene is centred on x = 0: twice the distance to the left edge is its width.
  // Measured at the edge itself, so a body of exactly 80 % of the width still fits.
  m_widthF = -2 * ScreenToScene(engine(), {0, 0}).x;
  GetLanguage(engine());
  mc_main->Init();
  mc_main->Show();
}

bool ZelkSetting::GetMusic(engine::Engine& _engine) { return GetSwitch(_engine, mk_music); }
bool ZelkSetting::GetSound(engine::Engine& _engine) { return GetSwitch(_engine, mk_sound); }

// The store writes changes out at its usual times; nothing here forces a flush.
void ZelkSetting::SetMusic(engine::Engine& _engine, bool _status) { _engine.prefs().SetInt(mk_music, _status ? 1 : 0); }
void ZelkSetting::SetSound(engine::Engine& _engine, bool _status) { _engine.prefs().SetInt(mk_sound, _status ? 1 : 0); }
void ZelkSetting::SetLanguage(engine::Engine& _engine, int _languageID) {
  _engine.prefs().SetInt(mk_language, _languageID);
  _engine.Module<engine::Strings>().SetLanguage(_languageID);
}

int ZelkSetting::GetLanguage(engine::Engine& _engine) {
  engine::Prefs& prefs = _engine.prefs();
  if (!prefs.HasKey(mk_language)) {
    int chosen = kUnknownLanguage;
    auto list = ViewLanguage::GetdbLanguageData(_engine);
    if (list && !list->empty()) {
      chosen = list->front()._languageID();
      const int system = static_cast<int>(_engine.backend().GetDevice().facts.systemLanguage);
      for (const dbLanguageData& entry : *list)
        if (entry._languageID() == system) {
          if (system != kUnknownLanguage) chosen = system;
          break;
        }
    }
    prefs.SetInt(mk_language, chosen);
  }
  const int language = prefs.GetInt(mk_language, kUnknownLanguage);
  // The app speaks the stored language; while none is known, the device's.
  if (language != kUnknownLanguage) _engine.Module<engine::Strings>().SetLanguage(language);
  return language;
}

engine::Color ZelkSetting::GetColor(bool _status) {
  return _status ? engine::Color{0.259f, 0.796f, 0.435f, 1} : engine::Color{0.773f, 0.8f, 0.831f, 1};
}

}  // namespace Zelk::Setting
