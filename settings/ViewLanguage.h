#pragma once
// The language grid: a two-column list of flag-and-name buttons built once from the
// language document "db/dbLanguage" when the scene starts. A press stores the
// language and puts its flag on the main view's language button; the view stays
// open until its exit button is pressed.
//
// The document is {"Data": ["English=10", "Deutsch=15", ...]}: a shown name, "=",
// and the engine's system-language number. The flag of a language is the sprite
// "db/iconFlag/" + the language's name in that numbering ("English" for 10).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "settings/AView.h"
#include "settings/Button.h"

namespace engine {
class Engine;
class Resources;
}  // namespace engine

namespace Zelk::Setting {

// The name of a system-language number as the flag pictures are named ("English"
// for 10, "Unknown" for 42 and anything outside the numbering).
std::string_view SystemLanguageName(int _languageID);

class dbLanguageData final {
 public:
  dbLanguageData(int _languageID, std::string _name) : m_languageID(_languageID), m_name(std::move(_name)) {}
  int _languageID() const { return m_languageID; }
  const std::string& _name() const { return m_name; }
  // Loaded each time it is asked for; null when the picture is missing.
  std::shared_ptr<const engine::Sprite> _flagIcon(engine::Resources& _resources) const;

 private:
  int m_languageID;
  std::string m_name;
};

struct TdbLangiage {
  std::vector<std::string> Data;

  // Reads the document; a missing "Data" stays empty. Throws on bad JSON.
  static TdbLangiage Read(std::string_view json);
  // One entry per string, in order; throws for an entry without "=" or whose
  // identifier is not a number. Text after a second "=" is ignored.
  std::vector<dbLanguageData> Apply() const;
};

class ButtonLanguage final : public Button {
 public:
  ButtonLanguage() { me_buttonType = EButtonType::Language; }

  engine::Ref<engine::GameObject> mh_trans_;
  engine::Ref<engine::SpriteRenderer> mh_sprBG;
  engine::Ref<engine::SpriteRenderer> mh_sprFlag;
  engine::Ref<engine::Text> m_textName;

  int _languageID() const { return m_languageID; }
  void Init(float _x, float _y, const dbLanguageData& _data);
  void SetSelected(bool _isSelected);

 private:
  int m_languageID = 42;
};

class ViewLanguage final : public AViewOthers {
 public:
  // The button copied once per language.
  std::shared_ptr<const engine::Template> mc_buttonLanguageOR;

  static ViewLanguage* _get() { return mc_this.Get(); }
  // The language list, or nothing when the document is missing, empty or unreadable
  // (the last is logged).
  static std::optional<std::vector<dbLanguageData>> GetdbLanguageData(engine::Engine& _engine);

  int _dbLanguageDataCount() const { return ml_dbLanguageData ? static_cast<int>(ml_dbLanguageData->size()) : 0; }
  const std::vector<engine::Ref<ButtonLanguage>>& buttons() const { return ml_buttonLanguageItems; }
  // The flag of the first entry with that identifier; null when there is none.
  std::shared_ptr<const engine::Sprite> GetLanguageIcon(int _language) const;

  void Init() override;
  void SetOrientation() override { FitPortrait(); }
  void Show() override;
  void OnClick(Button& _button) override;
  engine::Routine IESccrollDown(bool _isExitScena) override;

 private:
  void LoadLanguage();
  void SetSelected(int _languageID);

  static engine::Ref<ViewLanguage> mc_this;
  std::vector<engine::Ref<ButtonLanguage>> ml_buttonLanguageItems;
  std::optional<std::vector<dbLanguageData>> ml_dbLanguageData;
};

}  // namespace Zelk::Setting
