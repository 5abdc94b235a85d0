// The language grid and the main view's language button, from documents of the
// test's own.
#include <gtest/gtest.h>

#include "SettingsFixture.h"

namespace {

using namespace Zelk::Setting;
using namespace testsupport::settings;

class LanguageGridTest : public SettingsTest {
 protected:
  std::unique_ptr<LanguageAssets> assets;
  void OpenWith(const std::string& document) {
    // Held in a member because its destructor deletes the folder the resources are read from.
    assets = std::make_unique<LanguageAssets>(document);
    // The root has to change before Open, so that the scene is built from this test's document.
    e.resources().SetRoot(assets->root());
    Open();
  }
  // The buttons come in the order of the document's entries, which the index checks below rely on.
  std::vector<ButtonLanguage*> Buttons() {
    std::vector<ButtonLanguage*> out;
    for (auto& b : Language().buttons()) out.push_back(b.Get());
    return out;
  }
  engine::GameObject& LanguageButton() { return h.Get(MainPath("Body/Language")); }
};

TEST_F(LanguageGridTest, TwoEntriesStandSideBySideInTheFirstRowWithTheirFlags) {
  OpenWith(R"({"Data": ["English=10", "Russian=30"]})");
  auto b = Buttons();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0]->transform().localPosition(), glm::vec3(-0.55f, -0.5f, -0.1f));
  EXPECT_EQ(b[1]->transform().localPosition(), glm::vec3(0.55f, -0.5f, -0.1f));
  EXPECT_EQ(b[0]->m_textName->text, "English");
  EXPECT_EQ(b[1]->_languageID(), 30);
  ASSERT_NE(b[0]->mh_sprFlag->sprite, nullptr);
  EXPECT_EQ(b[0]->mh_sprFlag->sprite->name, "English");
  EXPECT_EQ(b[1]->mh_sprFlag->sprite->name, "Russian");
}

TEST_F(LanguageGridTest, FiveEntriesFillThreeRowsTheFifthAloneOnTheLeft) {
  OpenWith(R"({"Data": ["English=10", "Deutsch=15", "Français=14", "Español=34", "Italiano=21"]})");
  auto b = Buttons();
  ASSERT_EQ(b.size(), 5u);
  // Two entries share a row and each row is 0.25 lower: index 4 is in row 4 / 2 = 2, at -0.5 - 2 *
  // 0.25 = -1.0. Even indexes stand on the left.
  const float rows[] = {-0.5f, -0.5f, -0.75f, -0.75f, -1.0f};
  for (std::size_t i = 0; i < b.size(); ++i) {
    EXPECT_FLOAT_EQ(b[i]->transform().localPosition().y, rows[i]) << i;
    EXPECT_FLOAT_EQ(b[i]->transform().localPosition().x, i % 2 == 0 ? -0.55f : 0.55f) << i;
  }
}

TEST_F(LanguageGridTest, PickingALanguageStoresItMarksItAndPutsItsFlagOnTheMainView) {
  // Set before the scene opens: with no language stored yet, the device's English is what gets
  // stored as 10.
  h.backend().device.facts.systemLanguage = engine::SystemLanguage::English;
  OpenWith(R"({"Data": ["English=10", "Deutsch=15", "Русский=30"]})");
  EXPECT_EQ(prefs().GetInt("mk_languageZelkSetting", -1), 10);
  EXPECT_EQ(Main().mh_sprLaguage->sprite->name, "English");
  PassGate();
  h.TapOn(MainPath("Body/Language"));
  h.Seconds(0.3f + 0.5f);
  ASSERT_TRUE(h.Find("SettingsScene/ViewLanguage/Slide/Body/Exit")) << "the grid is up";
  EXPECT_FALSE(Main()._isActive());
  // The document calls this entry by its Russian name, yet the object and the flag are named
  // "Russian": both follow from the id 30, not from the text shown.
  h.TapOn("SettingsScene/ViewLanguage/Slide/Body/ButtonLanguage_Russian");
  h.Seconds(0.35f);
  EXPECT_EQ(prefs().GetInt("mk_languageZelkSetting", -1), 30);
  EXPECT_EQ(Main().mh_sprLaguage->sprite->name, "Russian");
  auto b = Buttons();
  // The darker colour marks the current language; English must have gone back to the lighter one.
  EXPECT_EQ(b[2]->mh_sprBG->color, (engine::Color{0.2f, 0.2901961f, 0.5176471f, 1}));
  EXPECT_EQ(b[0]->mh_sprBG->color, (engine::Color{0.36078432f, 0.6156863f, 0.92941177f, 1}));
  // The current one again: the same value, nothing else changes; the grid stays.
  h.TapOn("SettingsScene/ViewLanguage/Slide/Body/ButtonLanguage_Russian");
  h.Seconds(0.35f);
  EXPECT_EQ(prefs().GetInt("mk_languageZelkSetting", -1), 30);
  EXPECT_EQ(b[2]->mh_sprBG->color, (engine::Color{0.2f, 0.2901961f, 0.5176471f, 1}));
  ASSERT_TRUE(h.Find("SettingsScene/ViewLanguage/Slide/Body/Exit"));

  h.TapOn("SettingsScene/ViewLanguage/Slide/Body/Exit");
  h.Seconds(0.35f);
  EXPECT_EQ(h.Find("SettingsScene/ViewLanguage"), nullptr);
  EXPECT_TRUE(Main()._isActive());
}

struct GreyCase {
  const char* what;
  std::string document;
};

// LanguageGridTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GreyLanguageButtonTest : public LanguageGridTest, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(GreyLanguageButtonTest, NothingToChooseGreysTheButtonAndAPressDoesNothing) {
  OpenWith(GetParam().document);
  // The button must both look disabled and have its collider off, as the colour alone would not
  // stop a tap.
  EXPECT_EQ(LanguageButton().RequireComponent<engine::SpriteRenderer>().color, ZelkSetting::GetColor(false));
  EXPECT_FALSE(LanguageButton().RequireComponent<engine::Collider2D>().enabled());
  PassGate();
  h.TapOn(MainPath("Body/Language"));
  h.Frames(5);
  EXPECT_EQ(LanguageButton().transform().localScale(), glm::vec3(1)) << "no press animation";
  // As long as the 0.3 + 0.5 seconds the grid is given to open in the picking test, so a view that
  // opened late would be caught here.
  h.Seconds(0.8f);
  EXPECT_EQ(h.Find("SettingsScene/ViewLanguage"), nullptr);
  EXPECT_TRUE(Main()._isActive());
}

// One entry leaves no choice, an entry without "=id" spoils the whole list although "English=10"
// is well formed, and an empty document makes LanguageAssets leave the file out.
INSTANTIATE_TEST_SUITE_P(Cases, GreyLanguageButtonTest,
                         ::testing::Values(GreyCase{"one language", R"({"Data": ["English=10"]})"},
                                           GreyCase{"an unreadable list", R"({"Data": ["English=10", "Deutsch"]})"},
                                           GreyCase{"no list", ""}));

TEST_F(LanguageGridTest, AStoredLanguageOutsideTheListShowsNoFlagAndMarksNothing) {
  // Stored before opening, and 22 is neither 10 nor 15. The checks below expect the value to be
  // kept rather than replaced by the device's language or the first entry.
  ZelkSetting::SetLanguage(e, 22);
  OpenWith(R"({"Data": ["English=10", "Deutsch=15"]})");
  EXPECT_EQ(Main().mh_sprLaguage->sprite, nullptr);
  EXPECT_EQ(prefs().GetInt("mk_languageZelkSetting", -1), 22);
  PassGate();
  h.TapOn(MainPath("Body/Language"));
  h.Seconds(0.4f);
  // Every button keeps the lighter colour, since no entry matches the stored id.
  for (ButtonLanguage* b : Buttons()) EXPECT_EQ(b->mh_sprBG->color, (engine::Color{0.36078432f, 0.6156863f, 0.92941177f, 1}));
}

}  // namespace
