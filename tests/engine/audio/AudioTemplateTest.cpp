/*
 * Takes an audio source the whole way from files to sound: a WAV and a JSON template are written
 * to a temporary directory, loaded through the resource root and instantiated. The root and the
 * component registration must both be in place before the template is instantiated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/audio/AudioSource.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

// A silent mono 16-bit WAV file of the given length.
std::string Wav(int sampleRate, int samples) {
  // WAV numbers are little-endian, so the low byte goes first.
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  // Two bytes per sample: 4000 samples give 8000 data bytes and a RIFF size of 8036.
  std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
  return "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(sampleRate) + u32(sampleRate * 2) + u16(2) +
         u16(16) + "data" + u32(data) + std::string(data, '\0');
}

TEST(AudioTemplateTest, ATemplateSourcePlaysItsClipOnAwakeForTheClipsLength) {
  // mkdtemp writes the final name over the X's, so it needs a modifiable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "zelk-audio-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  std::filesystem::create_directories(dir / "Sounds");
  std::ofstream(dir / "Sounds" / "click.wav", std::ios::binary) << Wav(8000, 4000);
  std::ofstream(dir / "Click.json") << R"({"name": "Click", "components": [{"type": "AudioSource", "fields":
      {"clip": "Sounds/click", "volume": 0.5, "group": "Music", "loop": false, "playOnAwake": true}}]})";

  Harness h;
  h.step = 1.0f / 16;
  Engine& e = h.engine();
  e.Module<Resources>().SetRoot(dir);
  RegisterAudioComponents(e.Module<ComponentRegistry>());
  AudioSource& s = Instantiate(e, "Click").RequireComponent<AudioSource>();
  ASSERT_NE(s.clip(), nullptr);
  EXPECT_FLOAT_EQ(s.clip()->length, 0.5f);
  EXPECT_EQ(s.group(), AudioGroup::Music);
  EXPECT_FLOAT_EQ(s.volume(), 0.5f);
  EXPECT_TRUE(s.isPlaying()) << "played when placed in the scene";
  // The half-second clip lasts 8 frames of 1/16 s: still playing after 7, over after the eighth.
  h.Frames(7);
  EXPECT_TRUE(s.isPlaying());
  h.Frame();
  EXPECT_FALSE(s.isPlaying());

  // A group name that matches no group must fail the instantiation instead of falling back to a
  // default.
  std::ofstream(dir / "Bad.json") << R"({"name": "Bad", "components": [{"type": "AudioSource", "fields": {"group": "Voice"}}]})";
  EXPECT_THROW(Instantiate(e, "Bad"), Error);
  // The error code overload keeps a failed clean-up from throwing.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
