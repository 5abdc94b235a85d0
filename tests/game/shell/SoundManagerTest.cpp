/*
 * Plays sounds through a SoundManager fed by a fake loader and checks which ones cut off which.
 * The manager hangs its sounds under a "SoundContainer" on the object named "UICamera", so that
 * object has to exist before Init runs. One-shots are found again by their code, loops replace one
 * another, and the music is reached through background(). Objects that were replaced are looked
 * for only after a frame has passed.
 */
#include "game/shell/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"
#include "game/shell/LoaderObject.h"

namespace {

using namespace ZelkProject;
using SoundCode = Enumerators::SoundCode;

// Hands out one 1-second clip per sound code, as the "Sounds" folder would.
class FakeLoader final : public ILoaderObject {
 public:
  explicit FakeLoader(engine::Engine& e) : engine_(e) {}
  void GetAllImagesInFolder(const std::string&, std::map<std::string, std::shared_ptr<const engine::Texture>>&) override {}
  std::vector<std::shared_ptr<const engine::AudioClip>> GetAllSoundsInFolder(const std::string& folder) override {
    EXPECT_EQ(folder, "Sounds");
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    // The clips are in the order of the codes, so the clip at index i belongs to SoundCode(i).
    for (int i = 0; i < count; ++i)
      clips.push_back(
          std::make_shared<engine::AudioClip>(engine::AudioClip{std::string(Enumerators::Name(SoundCode(i))), "", 1.0f}));
    return clips;
  }
  // A test that lowers this and calls Init again leaves the codes from count upwards without a
  // clip.
  int count = 23;

 protected:
  engine::Resources& resources() override { return engine_.Module<engine::Resources>(); }

 private:
  engine::Engine& engine_;
};

class SoundManagerTest : public ::testing::Test {
 protected:
  engine::Harness h;
  engine::Engine& e = h.engine();
  // Members are built in the order they are declared: the camera and the loader need the engine,
  // which needs the harness.
  engine::GameObject& camera = e.CreateObject("UICamera");
  FakeLoader loader{e};
  std::unique_ptr<SoundManager> sounds;

  void SetUp() override {
    sounds = std::make_unique<SoundManager>(e, loader);
    sounds->Init();
  }
  int Children() { return camera.transform().Find("SoundContainer")->childCount(); }
};

TEST_F(SoundManagerTest, ARepeatedClickCutsOffTheFirst) {
  sounds->PlaySound(SoundCode::CLICK_1, false, 0.5f);
  // The Ref turns false once its object is destroyed, which tells a replaced sound from one that
  // was merely restarted.
  engine::Ref<engine::GameObject> first = &camera.transform().Find("SoundContainer/CLICK_1")->gameObject();
  sounds->PlaySound(SoundCode::CLICK_1, false, 0.5f);
  h.Frame();
  EXPECT_FALSE(first);
  EXPECT_EQ(Children(), 1);
  EXPECT_TRUE(sounds->IsPlaySound(SoundCode::CLICK_1));
  // 1.1 s outlasts the 1-second clip from the fake loader.
  h.Seconds(1.1f);
  EXPECT_FALSE(sounds->IsPlaySound(SoundCode::CLICK_1)) << "a one-shot plays for its clip's length";
}

TEST_F(SoundManagerTest, LoopedEffectsReplaceEachOtherAndSomeStopTheMusic) {
  sounds->PlaySound(SoundCode::BACKGROUND_1, true, 0.3f);
  auto music = sounds->background();
  ASSERT_TRUE(music);
  EXPECT_EQ(music->volume(), 0.3f);
  EXPECT_EQ(music->group(), engine::AudioGroup::Music);

  sounds->PlaySound(SoundCode::USE_TOOL_PUMP, true, 0.8f);
  EXPECT_TRUE(music->isPlaying()) << "the pump loop plays over the music";
  sounds->PlaySound(SoundCode::USE_WIRE, true, 0.8f);
  h.Frame();
  EXPECT_EQ(camera.transform().Find("SoundContainer/USE_TOOL_PUMP"), nullptr) << "a new loop ends the old one";
  EXPECT_FALSE(sounds->IsPlaySound(SoundCode::USE_WIRE)) << "only one-shots are looked up";

  sounds->PlaySound(SoundCode::USE_RAG, true, 0.8f);
  EXPECT_FALSE(music->isPlaying()) << "tool loops up to USE_SUBSTITUTION stop the music";
}

TEST_F(SoundManagerTest, RestartingTheMusicStopsThePreviousBackground) {
  sounds->PlaySound(SoundCode::BACKGROUND_1, true, 0.3f);
  // Kept because the next call puts another source behind background(), and the old one must still
  // be asked whether it stopped.
  auto first = sounds->background();
  sounds->PlaySound(SoundCode::BACKGROUND_1, true, 0.3f);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(sounds->background()->isPlaying());
  int playing = 0;
  for (auto& [voice, state] : h.backend().audio.voices())
    if (h.backend().audio.IsPlaying(voice) && state.group == engine::AudioGroup::Music) ++playing;
  EXPECT_EQ(playing, 1);
}

TEST_F(SoundManagerTest, AMissingClipPlaysSilenceWithoutError) {
  // SetUp has already loaded 23 clips, so this second Init must drop them: with 3 loaded, only
  // codes 0 to 2 can sound.
  loader.count = 3;
  sounds->Init();
  EXPECT_NO_THROW(sounds->PlaySound(SoundCode::COMPLICT_WIRE, false, 0.5f));
  EXPECT_NO_THROW(sounds->PlaySound(SoundCode::NONE, false, 0.5f));
  EXPECT_FALSE(sounds->IsPlaySound(SoundCode::COMPLICT_WIRE));
  h.Frame();
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
