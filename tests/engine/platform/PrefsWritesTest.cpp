// When the store's changes reach the disk: a phone kills a backgrounded app without
// a word, so nothing a parent sets may wait for a normal exit (the music switch came
// back on after every kill), yet a burst of changes must not cost a commit per key.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/SqlitePrefs.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

// Keeps what a flush would have written, flush by flush.
class RecordingPrefs final : public Prefs {
 public:
  explicit RecordingPrefs(std::vector<std::vector<std::string>>& flushes) : flushes_(flushes) {}
  bool HasKey(std::string_view key) const override { return values_.HasKey(key); }
  int GetInt(std::string_view key, int def) const override { return values_.GetInt(key, def); }
  void SetInt(std::string_view key, int value) override {
    values_.SetInt(key, value);
    pending_.emplace_back(key);
  }
  std::string GetString(std::string_view key, std::string def) const override { return values_.GetString(key, def); }
  void SetString(std::string_view key, std::string value) override {
    values_.SetString(key, std::move(value));
    pending_.emplace_back(key);
  }
  void DeleteKey(std::string_view key) override {
    values_.DeleteKey(key);
    pending_.emplace_back(key);
  }
  void DeleteAll() override { values_.DeleteAll(); }
  void Flush() override {
    if (pending_.empty()) return;
    flushes_.push_back(std::move(pending_));
    pending_.clear();
  }
  bool HasUnflushedChanges() const override { return !pending_.empty(); }

 private:
  MemoryPrefs values_;
  std::vector<std::string> pending_;
  std::vector<std::vector<std::string>>& flushes_;
};

class PrefsWritesTest : public ::testing::Test {
 protected:
  PrefsWritesTest() { h.engine().SetPrefs(std::make_unique<RecordingPrefs>(flushes)); }
  Prefs& prefs() { return h.engine().prefs(); }

  std::vector<std::vector<std::string>> flushes;
  Harness h;
};

TEST_F(PrefsWritesTest, AChangeIsWrittenAtTheEndOfTheFrameThatMadeIt) {
  h.Frames(3);
  EXPECT_TRUE(flushes.empty()) << "nothing changed, nothing written";
  prefs().SetInt("mk_musicZelkSetting", 0);
  prefs().SetInt("mk_soundZelkSetting", 0);
  h.Frame();
  ASSERT_EQ(flushes.size(), 1u);
  EXPECT_EQ(flushes[0], (std::vector<std::string>{"mk_musicZelkSetting", "mk_soundZelkSetting"})) << "one transaction";
}

TEST_F(PrefsWritesTest, ChangesWithinASecondOfAWriteGoTogetherAtItsEnd) {
  prefs().SetInt("a", 1);
  h.Frame();
  ASSERT_EQ(flushes.size(), 1u);
  // A child tapping a switch on and off, and the language: one more write, not three.
  const double wrote = h.backend().now;
  for (const char* key : {"b", "c", "d"}) {
    prefs().SetInt(key, 1);
    h.Seconds(0.2f);
  }
  EXPECT_EQ(flushes.size(), 1u);
  while (h.backend().now - wrote < Engine::kPrefsWriteInterval - 1e-6) {
    EXPECT_EQ(flushes.size(), 1u) << "written again " << h.backend().now - wrote << " s after the last write";
    h.Frame();
  }
  ASSERT_EQ(flushes.size(), 2u) << "written when the interval ended";
  EXPECT_EQ(flushes[1], (std::vector<std::string>{"b", "c", "d"}));
  h.Seconds(3);
  EXPECT_EQ(flushes.size(), 2u);
}

TEST(PrefsWritesOnDiskTest, ASettingIsOnTheDiskOneFrameAfterItChanged) {
  std::string pattern = (std::filesystem::temp_directory_path() / "prefs-writes-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  const std::filesystem::path file = dir / "prefs.db";
  {
    Harness h;
    h.engine().SetPrefs(std::make_unique<SqlitePrefs>(file));
    h.engine().prefs().SetInt("mk_musicZelkSetting", 0);
    h.Frame();
    // Read through a connection of its own, as the next run after a kill would.
    EXPECT_EQ(SqlitePrefs(file).GetInt("mk_musicZelkSetting", 1), 0);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(PrefsWritesTest, GoingToTheBackgroundWritesAtOnce) {
  prefs().SetInt("a", 1);
  h.Frame();
  prefs().SetInt("mk_languageZelkSetting", 15);
  h.engine().FlushPrefs();  // what the loop does when the window is hidden or loses focus
  ASSERT_EQ(flushes.size(), 2u);
  EXPECT_EQ(flushes[1], std::vector<std::string>{"mk_languageZelkSetting"});
}

TEST_F(PrefsWritesTest, AStoreInMemoryIsNeverAskedToFlush) {
  auto memory = std::make_unique<MemoryPrefs>();
  MemoryPrefs& kept = *memory;
  h.engine().SetPrefs(std::move(memory));
  kept.SetInt("a", 1);
  h.Seconds(2);
  EXPECT_EQ(kept.FlushCount(), 0) << "tests count the flushes the game and the SDK ask for";
}

}  // namespace
