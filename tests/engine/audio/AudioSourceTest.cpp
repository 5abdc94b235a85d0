/*
 * Checks how audio sources start, stop and end sounds by driving an engine through the test
 * harness and looking at the null mixer it plays into. The mixer is read in two ways: its voices
 * are what sounds now, while its played list keeps the name of every start, in order. Time moves
 * only when a test runs frames.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

class AudioSourceTest : public ::testing::Test {
 protected:
  // A sixteenth of a second is exact in binary, so 16 frames add up to exactly one second and 15
  // frames to 0.9375, with no rounding to blur the end of a clip.
  AudioSourceTest() { h.step = 1.0f / 16; }

  AudioSource& Make(const char* name, float length, bool loop = false) {
    GameObject& o = e.CreateObject(name);
    AudioSource& s = o.AddComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = length;
    s.SetClip(clip);
    s.SetLoop(loop);
    return s;
  }

  // Must stay ahead of the two references below, which are bound from it in declaration order.
  Harness h;
  Engine& e = h.engine();
  NullAudioMixer& mixer = h.backend().audio;
};

TEST_F(AudioSourceTest, PlaysForExactlyItsClipsLengthOrForEverWhenLooped) {
  AudioSource& click = Make("CLICK_1", 1);
  AudioSource& music = Make("BACKGROUND_1", 1, true);
  click.Play();
  music.Play();
  h.Frames(15);
  EXPECT_TRUE(click.isPlaying());
  h.Frame();
  EXPECT_FALSE(click.isPlaying()) << "over after one second";
  h.Seconds(100);
  EXPECT_TRUE(music.isPlaying());
  music.Stop();
  EXPECT_FALSE(music.isPlaying());

  // Game time stands still from here, yet the one-second clip must still run out.
  e.time().SetTimeScale(0);
  click.Play();
  h.Seconds(1);
  EXPECT_FALSE(click.isPlaying()) << "sound runs on real time, not game time";
  EXPECT_EQ((std::vector<std::string>{"CLICK_1", "BACKGROUND_1", "CLICK_1"}), mixer.played);
}

TEST_F(AudioSourceTest, PlayRestartsAndVolumeLoopAndGroupReachTheMixer) {
  AudioSource& s = Make("USE_WIRE", 2, true);
  s.SetVolume(0.8f);
  s.SetGroup(AudioGroup::Effects);
  s.Play();
  ASSERT_EQ(mixer.voices().size(), 1u);
  const auto& voice = mixer.voices().begin()->second;
  EXPECT_FLOAT_EQ(voice.volume, 0.8f);
  EXPECT_TRUE(voice.loop);
  EXPECT_EQ(voice.group, AudioGroup::Effects);
  s.SetVolume(0.3f);
  EXPECT_FLOAT_EQ(mixer.voices().begin()->second.volume, 0.3f) << "a playing sound follows the volume";
  // Out of range on purpose: 3 is clamped to 1.
  s.SetVolume(3);
  EXPECT_EQ(s.volume(), 1);

  s.Play();
  EXPECT_EQ(mixer.voices().size(), 1u) << "playing again cuts the sound off and starts it over";
  EXPECT_EQ(mixer.played.size(), 2u);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingEndsTheSoundAndActivationPlaysOnAwake) {
  AudioSource& a = Make("A", 5);
  AudioSource& b = Make("B", 5);
  a.Play();
  b.Play();
  a.gameObject().SetActive(false);
  EXPECT_FALSE(a.isPlaying());
  // Destruction waits for the end of the frame, so the voice is checked only after one has run.
  e.Destroy(b.gameObject());
  h.Frame();
  EXPECT_TRUE(mixer.voices().empty()) << "no voice outlives its source";

  a.SetPlayOnAwake(true);
  a.gameObject().SetActive(true);
  EXPECT_TRUE(a.isPlaying());
  a.SetPlayOnAwake(false);
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioSourceTest, ASourceWithoutAClipPlaysSilenceWithoutError) {
  GameObject& o = e.CreateObject("NONE");
  AudioSource& s = o.AddComponent<AudioSource>();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(mixer.played.empty());
  s.Stop();
  h.Frame();
  EXPECT_EQ(h.errors(), 0);
}

}  // namespace
