// A damaged or unusable store must not stop the game: it is moved aside or replaced
// by one in memory, and the program says so once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/OpenPrefsStore.h"
#include "engine/platform/SqlitePrefs.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reads in binary mode so the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails the comparison.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class PrefsRecoveryTest : public ::testing::Test {
 protected:
  PrefsRecoveryTest() {
    std::string pattern = (fs::temp_directory_path() / "prefs-recovery-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    file = dir / "prefs.db";
  }
  ~PrefsRecoveryTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The files put aside next to the store.
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().find("prefs.db.damaged-") == 0) out.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes the result stable.
    std::sort(out.begin(), out.end());
    return out;
  }

  // The store OpenPrefsStore gave is a working file store: what it flushes is there
  // when it is opened again.
  void ExpectFreshWorkingStore(std::unique_ptr<Prefs> prefs) {
    // The cast tells a real file store from the in-memory fallback, which would pass the key
    // checks below but not survive a reopen.
    ASSERT_NE(dynamic_cast<SqlitePrefs*>(prefs.get()), nullptr);
    EXPECT_FALSE(prefs->HasKey("old")) << "the fresh store starts empty: every default applies";
    prefs->SetInt("new", 7);
    prefs->Flush();
    // Closes the store before the file is opened again, so the value read next comes from disk.
    // This is why the function takes ownership of the pointer.
    prefs.reset();
    EXPECT_EQ(SqlitePrefs(file).GetInt("new"), 7);
  }

  fs::path dir, file;
  testsupport::LogCapture log;
};

TEST_F(PrefsRecoveryTest, AFileThatIsNotADatabaseIsMovedAsideForAFreshStore) {
  const std::string junk(4096, 'z');
  std::ofstream(file, std::ios::binary) << junk;
  ExpectFreshWorkingStore(OpenPrefsStore(file));
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_THAT(log.Warnings()[0], HasSubstr("file is not a database"));
  EXPECT_THAT(log.Warnings()[0], HasSubstr("kept as " + (dir / "prefs.db.damaged-").string()));
  const auto aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(aside[0]), junk) << "kept for inspection as it was";
}

TEST_F(PrefsRecoveryTest, AMalformedStoreIsMovedAsideForAFreshStore) {
  {
    SqlitePrefs p(file);
    for (int k = 0; k < 300; ++k) p.SetString("old" + std::to_string(k), std::string(200, 'v'));
    p.SetInt("old", 1);
  }
  ASSERT_GT(fs::file_size(file), 8 * 4096u);
  {
    // The header and schema page stay; the table's pages become noise.
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(4096);
    const std::string noise(static_cast<std::size_t>(fs::file_size(file)) - 4096, '\x5a');
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  ExpectFreshWorkingStore(OpenPrefsStore(file));
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_THAT(log.Warnings()[0], HasSubstr("malformed"));
  EXPECT_EQ(Aside().size(), 1u);
}

TEST_F(PrefsRecoveryTest, AFolderInThePlaceOfTheStoreIsMovedAside) {
  fs::create_directories(file);
  std::ofstream(file / "inside.txt") << "someone's files";
  ExpectFreshWorkingStore(OpenPrefsStore(file));
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_THAT(log.Warnings()[0], HasSubstr("a folder is where"));
  const auto aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(aside[0] / "inside.txt"), "someone's files");
}

// Another program's prefs.db in our place made every run keep nothing: "no such
// column" read as a store that cannot be used rather than one to put aside.
TEST_F(PrefsRecoveryTest, AForeignPrefsTableCountsAsDamageAndIsMovedAside) {
  const char* schemas[] = {
      "CREATE TABLE prefs (name TEXT, data BLOB)",
      "CREATE TABLE prefs (key TEXT PRIMARY KEY, value, owner TEXT NOT NULL)",
      "CREATE TABLE other (key TEXT, value); CREATE VIEW prefs AS SELECT key, value FROM other",
  };
  for (const char* schema : schemas) {
    SCOPED_TRACE(schema);
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.Clear();
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    ExpectFreshWorkingStore(OpenPrefsStore(file));
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_THAT(log.Warnings()[0], HasSubstr("prefs table is not ours"));
    EXPECT_EQ(Aside().size(), 1u);
  }
}

// SQLite opening a FIFO in the store's place waited for a writer: the game hung
// before its first frame.
TEST_F(PrefsRecoveryTest, AFifoInThePlaceOfTheStoreIsMovedAside) {
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  ExpectFreshWorkingStore(OpenPrefsStore(file));
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_THAT(log.Warnings()[0], HasSubstr("a FIFO is where"));
  const auto aside = Aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(fs::is_fifo(aside[0]));
}

TEST_F(PrefsRecoveryTest, AStoreThatCannotBeWrittenFallsBackToMemoryForTheRun) {
  std::ofstream(dir / "not-a-folder") << "x";
  const fs::path nowhere = dir / "not-a-folder" / "prefs.db";
  std::unique_ptr<Prefs> prefs = OpenPrefsStore(nowhere);
  ASSERT_NE(dynamic_cast<MemoryPrefs*>(prefs.get()), nullptr);
  prefs->SetInt("k", 1);
  prefs->Flush();
  EXPECT_EQ(prefs->GetInt("k"), 1);
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_THAT(log.Warnings()[0], HasSubstr("kept for this run only"));
  EXPECT_TRUE(Aside().empty());
}

TEST_F(PrefsRecoveryTest, AGoodStoreIsOpenedAsItIs) {
  {
    SqlitePrefs p(file);
    p.SetInt("old", 3);
  }
  std::unique_ptr<Prefs> prefs = OpenPrefsStore(file);
  EXPECT_EQ(prefs->GetInt("old"), 3);
  EXPECT_TRUE(log.Warnings().empty());
  EXPECT_TRUE(Aside().empty());
}

}  // namespace
