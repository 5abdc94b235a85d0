/*
 * Teaches the component registry how to fill the settings components from template data, then
 * builds the scene from its template. Each registration pairs the name a template uses with a
 * function that copies named fields into the component, and small helpers read the fields that
 * several classes share. The registrations have to be in place before the template is
 * instantiated, since it refers to components by those names.
 */
#include "settings/SettingsScene.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"
#include "settings/ViewLanguage.h"
#include "settings/ViewMain.h"
#include "settings/ViewParentControl.h"
#include "settings/ViewPolicyAndTerms.h"
#include "settings/ZelkSetting.h"

namespace Zelk::Setting {

namespace {

using engine::FieldReader;

// Templates give the type as text, matched against this table, so a new EButtonType member needs a
// row here as well as a case in Name before a template can use it.
void ReadButtonType(Button& c, FieldReader& f) {
  f.Read("me_buttonType", c.me_buttonType,
         {{"None", EButtonType::None},
          {"Exit", EButtonType::Exit},
          {"Music", EButtonType::Music},
          {"Sound", EButtonType::Sound},
          {"Privacy", EButtonType::Privacy},
          {"Terms", EButtonType::Terms},
          {"Language", EButtonType::Language},
          {"MoreGame", EButtonType::MoreGame},
          {"ScrollMoving", EButtonType::ScrollMoving},
          {"ToLinkPolicyAndTerms", EButtonType::ToLinkPolicyAndTerms},
          {"GoToSite", EButtonType::GoToSite},
          {"Answer", EButtonType::Answer}});
}

void ReadView(AView& c, FieldReader& f) {
  f.Read("mh_transBodyF", c.mh_transBodyF);
  f.Read("m_widthBodyF", c.m_widthBodyF);
}

void ReadOthers(AViewOthers& c, FieldReader& f) {
  // The sliding views are AViews too, so their body and width are read through the same helper
  // that ViewMain calls directly.
  ReadView(c, f);
  f.Read("mh_objFon", c.mh_objFon);
  f.Read("mh_sprFon", c.mh_sprFon);
  f.Read("mh_objButExit", c.mh_objButExit);
  f.Read("mh_trans", c.mh_trans);
  f.Read("mh_transBody", c.mh_transBody);
}

}  // namespace

void RegisterSettingComponents(engine::ComponentRegistry& r) {
  r.Register<ZelkSetting>("Zelk.Setting.ZelkSetting", [](ZelkSetting& c, FieldReader& f) {
    f.Read("mc_main", c.mc_main);
    f.Read("mh_fader", c.mh_fader);
  });
  r.Register<Button>("Zelk.Setting.Button", [](Button& c, FieldReader& f) { ReadButtonType(c, f); });
  r.Register<ButtonAudio>("Zelk.Setting.ButtonAudio", [](ButtonAudio& c, FieldReader& f) {
    ReadButtonType(c, f);
    f.Read("mh_sprBg", c.mh_sprBg);
    f.Read("mh_transPoint", c.mh_transPoint);
  });
  // me_buttonType is not read here: the ButtonLanguage constructor has already set it to Language.
  r.Register<ButtonLanguage>("Zelk.Setting.ButtonLanguage", [](ButtonLanguage& c, FieldReader& f) {
    // A different field from Button's mh_trans, which Click fills in itself; this one is the
    // object that Init moves to its place in the grid.
    f.Read("mh_trans_", c.mh_trans_);
    f.Read("mh_sprBG", c.mh_sprBG);
    f.Read("mh_sprFlag", c.mh_sprFlag);
    f.Read("m_textName", c.m_textName);
  });
  r.Register<ButtonParentControl>("Zelk.Setting.ButtonParentControl",
                                  [](ButtonParentControl& c, FieldReader& f) { f.Read("m_text", c.m_text); });
  r.Register<Stick>("Zelk.Setting.Stick", [](Stick& c, FieldReader& f) {
    // All nine anchor names are accepted, though Stick tells only MiddleLeft from the others.
    f.Read("me_anchor", c.me_anchor,
           {{"UpperLeft", engine::TextAnchor::UpperLeft},
            {"UpperCenter", engine::TextAnchor::UpperCenter},
            {"UpperRight", engine::TextAnchor::UpperRight},
            {"MiddleLeft", engine::TextAnchor::MiddleLeft},
            {"MiddleCenter", engine::TextAnchor::MiddleCenter},
            {"MiddleRight", engine::TextAnchor::MiddleRight},
            {"LowerLeft", engine::TextAnchor::LowerLeft},
            {"LowerCenter", engine::TextAnchor::LowerCenter},
            {"LowerRight", engine::TextAnchor::LowerRight}});
  });
  r.Register<ViewMain>("Zelk.Setting.ViewMain", [](ViewMain& c, FieldReader& f) {
    ReadView(c, f);
    f.Read("mc_parentControl", c.mc_parentControl);
    f.Read("mc_policyAndTerms", c.mc_policyAndTerms);
    f.Read("mc_language", c.mc_language);
    f.Read("mh_transButExitParent", c.mh_transButExitParent);
    f.Read("mh_transLanguage", c.mh_transLanguage);
    f.Read("mh_sprLaguage", c.mh_sprLaguage);
    f.Read("mc_butMusic", c.mc_butMusic);
    f.Read("mc_butSound", c.mc_butSound);
    std::vector<glm::vec2> keys;
    // A key list with no entries leaves the curve empty, and GetClickTime then answers 1, so a
    // pressed button keeps its size.
    if (f.Read("mac_click", keys)) {
      c.mac_click = {};
      for (glm::vec2 k : keys) {
        // Times must rise strictly, so equal ones fail too: after keys at 0 and 0.5, another at
        // 0.5 is reported, while the first key may have any time.
        if (!c.mac_click.times.empty() && k.x <= c.mac_click.times.back()) f.Fail("mac_click", "keys must go forward in time");
        c.mac_click.times.push_back(k.x);
        c.mac_click.values.push_back(k.y);
      }
    }
  });
  r.Register<ViewLanguage>("Zelk.Setting.ViewLanguage", [](ViewLanguage& c, FieldReader& f) {
    ReadOthers(c, f);
    f.Read("mc_buttonLanguageOR", c.mc_buttonLanguageOR);
  });
  r.Register<ViewParentControl>("Zelk.Setting.ViewParentControl", [](ViewParentControl& c, FieldReader& f) {
    ReadOthers(c, f);
    f.Read("ml_butAnswer", c.ml_butAnswer);
    f.Read("m_textChar_A", c.m_textChar_A);
    f.Read("m_textChar_B", c.m_textChar_B);
    f.Read("m_textResult", c.m_textResult);
  });
  r.Register<ViewPolicyAndTerms>("Zelk.Setting.ViewPolicyAndTerms", [](ViewPolicyAndTerms& c, FieldReader& f) {
    ReadOthers(c, f);
    f.Read("mh_textScroll", c.mh_textScroll);
    f.Read("mh_transScrollLink", c.mh_transScrollLink);
    f.Read("mh_textScrollLink", c.mh_textScrollLink);
  });
}

// The scene serves only to reach its engine, which holds the registry and is what the template is
// instantiated with.
void BuildSettingsScene(engine::Scene& scene) {
  engine::Engine& e = scene.root().engine();
  RegisterSettingComponents(e.Module<engine::ComponentRegistry>());
  engine::Instantiate(e, "Settings/SettingsScene");
}

}  // namespace Zelk::Setting
