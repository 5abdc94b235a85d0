// SDL2_mixer playback: a channel per voice, volumes, loops, and the two groups.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/platform/sdl/SdlAudioMixer.h"

namespace {

using namespace engine;

// A soft one-second tone, 16-bit mono PCM.
void WriteTone(const std::filesystem::path& path, float seconds) {
  const int rate = 22050;
  int samples = static_cast<int>(rate * seconds);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size counts every byte after this field: 4 for "WAVE", 24 for the format chunk, 8 for
  // the data chunk's header, then two per sample. One second gives 22050 samples, so 44100 data
  // bytes and 44136 here.
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second, then bytes per frame: a mono 16-bit frame takes 2, so both must change if
  // the sample width or channel count does.
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  // The cast goes through the signed type first because converting a negative double straight to
  // an unsigned integer is undefined.
  for (int i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(i * 0.06))));
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves the test body out, but TearDown still runs, with dir still empty.
    if (!mixer.available()) GTEST_SKIP() << "no audio device";
    // The process id keeps test processes running side by side out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("sdl_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WriteTone(dir / "tone.wav", 1.0f);
    tone = {"tone", (dir / "tone.wav").string(), 1.0f};
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, so a failed cleanup does not
    // fail the test.
    std::filesystem::remove_all(dir, ec);
  }
  SdlAudioMixer mixer;
  std::filesystem::path dir;
  AudioClip tone;
};

TEST_F(SdlAudioTest, GroupsSilenceTheirOwnVoicesAndGiveBackTheirVolumes) {
  auto music = mixer.Play(tone, 0.5f, true, AudioGroup::Music);
  auto effect = mixer.Play(tone, 1.0f, false, AudioGroup::Effects);
  ASSERT_NE(music, 0);
  ASSERT_NE(effect, 0);
  EXPECT_TRUE(mixer.IsPlaying(music));
  // SDL2_mixer keeps volume in whole steps of 1/128, about 0.008, so a tolerance of 0.01 leaves
  // room for one step of rounding.
  EXPECT_NEAR(mixer.EffectiveVolume(music), 0.5f, 0.01f);
  EXPECT_NEAR(mixer.EffectiveVolume(effect), 1.0f, 0.01f);

  mixer.SetGroupMuted(AudioGroup::Music, true);
  EXPECT_TRUE(mixer.IsGroupMuted(AudioGroup::Music));
  EXPECT_FALSE(mixer.IsGroupMuted(AudioGroup::Effects));
  EXPECT_EQ(mixer.EffectiveVolume(music), 0.0f);
  EXPECT_TRUE(mixer.IsPlaying(music)) << "muted music keeps its place";
  EXPECT_NEAR(mixer.EffectiveVolume(effect), 1.0f, 0.01f);

  // Started while its group is muted: silent from its first sample, its volume kept.
  auto late = mixer.Play(tone, 0.25f, true, AudioGroup::Music);
  EXPECT_EQ(mixer.EffectiveVolume(late), 0.0f);
  // Set during the mute, this must be remembered without being heard: after unmuting, the voice
  // reads 0.75, not the 0.5 it started with.
  mixer.SetVolume(music, 0.75f);
  EXPECT_EQ(mixer.EffectiveVolume(music), 0.0f);

  mixer.SetGroupMuted(AudioGroup::Music, false);
  EXPECT_NEAR(mixer.EffectiveVolume(music), 0.75f, 0.01f);
  EXPECT_NEAR(mixer.EffectiveVolume(late), 0.25f, 0.01f);

  mixer.SetGroupMuted(AudioGroup::Effects, true);
  EXPECT_EQ(mixer.EffectiveVolume(effect), 0.0f);
  EXPECT_NEAR(mixer.EffectiveVolume(music), 0.75f, 0.01f);
}

TEST_F(SdlAudioTest, EveryVoiceHasAChannelOfItsOwnAndStaleVoicesControlNothing) {
  std::vector<AudioMixer::Voice> voices;
  // Looping keeps the early voices from ending while the later ones start, so all 40 need a
  // channel at once.
  for (int i = 0; i < 40; ++i) voices.push_back(mixer.Play(tone, 0.1f, true, AudioGroup::Effects));
  EXPECT_GE(mixer.channelCount(), 40) << "channels are added when all are busy";
  for (auto v : voices) EXPECT_TRUE(mixer.IsPlaying(v));
  for (auto v : voices) mixer.Stop(v);
  for (auto v : voices) EXPECT_FALSE(mixer.IsPlaying(v));

  auto first = mixer.Play(tone, 0.2f, true, AudioGroup::Effects);
  mixer.Stop(first);
  auto second = mixer.Play(tone, 0.6f, true, AudioGroup::Effects);  // may take the same channel
  EXPECT_NE(first, second);
  EXPECT_FALSE(mixer.IsPlaying(first));
  // If the stale id still reached the channel, second would read 1.0 instead of 0.6, and the Stop
  // after it would end second.
  mixer.SetVolume(first, 1.0f);
  mixer.Stop(first);
  EXPECT_TRUE(mixer.IsPlaying(second)) << "a stopped voice's id must not reach the channel's new sound";
  EXPECT_NEAR(mixer.EffectiveVolume(second), 0.6f, 0.01f);
}

TEST_F(SdlAudioTest, ShortSoundEndsAndMissingFileDoesNotPlay) {
  WriteTone(dir / "blip.wav", 0.05f);
  auto v = mixer.Play({"blip", (dir / "blip.wav").string(), 0.05f}, 1, false, AudioGroup::Effects);
  ASSERT_NE(v, 0);
  // Playback runs in real time, so this polls every 10 ms and gives up after about two seconds
  // instead of hanging.
  for (int i = 0; i < 200 && mixer.IsPlaying(v); ++i) ::usleep(10000);
  EXPECT_FALSE(mixer.IsPlaying(v)) << "a 50 ms sound without loop ends";
  // Play reports failure as voice 0, for a path with no file as for an empty one.
  EXPECT_EQ(mixer.Play({"none", (dir / "none.wav").string(), 1}, 1, false, AudioGroup::Effects), 0);
  EXPECT_EQ(mixer.Play({"empty", "", 1}, 1, false, AudioGroup::Effects), 0);
}

}  // namespace
