/*
 * Runs one set of behaviour checks on both MemoryPrefs and SqlitePrefs, then tests what only the
 * file-backed store can show: what survives a reopen, a killed process or a failed flush. Each
 * store test works in a fresh temporary folder, and the SQLite tests open prefs.db again through a
 * second object to see what reached the disk. Two tests fork a child that dies with its store
 * open, while the parent waits for it and inspects the file. The last test checks how the default
 * data folder is chosen, changing environment variables for one scope at a time.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqlitePrefs.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;

namespace fs = std::filesystem;

// Owns a unique folder for one test. Declare it before anything that keeps files open in it, so
// that it is destroyed last.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, and path_
    // can be taken only after the call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Behaviour every Prefs must share, run on both implementations.
struct PrefsKind {
  const char* name;
  std::function<std::unique_ptr<Prefs>(const fs::path& dir)> make;
  // gtest picks this up to print the parameter, so a failure shows the kind's name and not the raw
  // bytes of the struct.
  friend void PrintTo(const PrefsKind& kind, std::ostream* os) { *os << kind.name; }
};

class PrefsContract : public testing::TestWithParam<PrefsKind> {
 protected:
  TempDir dir_;
  // Declared after dir_ on purpose: the folder exists before the store is built, and the store is
  // destroyed before the folder is removed.
  std::unique_ptr<Prefs> prefs_ = GetParam().make(dir_.path());
};

TEST_P(PrefsContract, IntAndStringKeysAreDistinctKinds) {
  Prefs& p = *prefs_;
  EXPECT_FALSE(p.HasKey("n"));
  EXPECT_EQ(p.GetInt("n"), 0);
  EXPECT_EQ(p.GetInt("n", -1), -1);
  EXPECT_EQ(p.GetString("s"), "");
  EXPECT_EQ(p.GetString("s", "def"), "def");

  p.SetInt("n", 42);
  p.SetString("s", "text");
  EXPECT_TRUE(p.HasKey("n"));
  EXPECT_TRUE(p.HasKey("s"));
  EXPECT_EQ(p.GetInt("n", -1), 42);
  EXPECT_EQ(p.GetString("s"), "text");
  // Read as the other kind: the default, not a conversion.
  EXPECT_EQ(p.GetString("n", "def"), "def");
  EXPECT_EQ(p.GetInt("s", -7), -7);

  // Writing as the other kind replaces the key.
  p.SetString("n", "now text");
  EXPECT_EQ(p.GetInt("n", -1), -1);
  EXPECT_EQ(p.GetString("n"), "now text");
  p.SetInt("n", 0);
  // The default of -1 is what tells a stored 0 from a missing key.
  EXPECT_EQ(p.GetInt("n", -1), 0);
  EXPECT_EQ(p.GetString("n", "def"), "def");

  // An empty string is a value, not an absence.
  p.SetString("empty", "");
  EXPECT_TRUE(p.HasKey("empty"));
  EXPECT_EQ(p.GetString("empty", "def"), "");
}

TEST_P(PrefsContract, DeleteKeyAndDeleteAll) {
  Prefs& p = *prefs_;
  p.SetInt("a", 1);
  p.SetString("b", "2");
  p.SetInt("c", 3);
  p.DeleteKey("a");
  // Deleting a key that was never set must do nothing, and do it without an error.
  p.DeleteKey("never there");
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_EQ(p.GetInt("a", -1), -1);
  EXPECT_TRUE(p.HasKey("b"));
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("b"));
  EXPECT_FALSE(p.HasKey("c"));
  // A write made after DeleteAll must outlive it, also through the flush: a store that cleared
  // everything last would give 0 here and not 4.
  p.SetInt("c", 4);
  EXPECT_EQ(p.GetInt("c"), 4);
  p.Flush();
  EXPECT_EQ(p.GetInt("c"), 4);
  EXPECT_FALSE(p.HasKey("b"));
}

// The last argument turns each kind's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Both, PrefsContract,
    testing::Values(PrefsKind{"Memory", [](const fs::path&) { return std::make_unique<MemoryPrefs>(); }},
                    PrefsKind{"Sqlite", [](const fs::path& dir) { return std::make_unique<SqlitePrefs>(dir / "prefs.db"); }}),
    [](const testing::TestParamInfo<PrefsKind>& p) { return std::string(p.param.name); });

class SqlitePrefsTest : public testing::Test {
 protected:
  fs::path Path() const { return dir_.path() / "prefs.db"; }
  TempDir dir_;
};

TEST_F(SqlitePrefsTest, ValuesSurviveReopenAfterFlush) {
  // The length of 3 is needed: without it the string would end at the embedded null and hold just
  // "a".
  const std::string nul("a\0b", 3);
  // Used as key and as value. The quote would end a literal if the text were pasted into a
  // statement, so reading it back shows it was stored as plain data.
  const std::string hostile = "x'); DROP TABLE prefs; --";
  {
    SqlitePrefs p(Path());
    p.SetInt("max", INT_MAX);
    p.SetInt("min", INT_MIN);
    p.SetInt("zero", 0);
    p.SetString("utf8", "Grüße, 日本");
    p.SetString("nul", nul);
    p.SetString("empty", "");
    p.SetString(hostile, hostile);
    p.SetString("mk_scenarioRules_Banner", "{\"A\":0,\"R\":[{\"U\":0}]}");
    p.Flush();
  }
  SqlitePrefs p(Path());
  EXPECT_EQ(p.GetInt("max"), INT_MAX);
  EXPECT_EQ(p.GetInt("min"), INT_MIN);
  EXPECT_TRUE(p.HasKey("zero"));
  EXPECT_EQ(p.GetInt("zero", -1), 0);
  EXPECT_EQ(p.GetString("utf8"), "Grüße, 日本");
  EXPECT_EQ(p.GetString("nul"), nul);
  EXPECT_TRUE(p.HasKey("empty"));
  EXPECT_EQ(p.GetString(hostile), hostile);
  EXPECT_EQ(p.GetString("mk_scenarioRules_Banner"), "{\"A\":0,\"R\":[{\"U\":0}]}");
  // Kinds survive too.
  EXPECT_EQ(p.GetString("zero", "def"), "def");
  EXPECT_EQ(p.GetInt("utf8", -1), -1);
}

// The temporary store dies at the end of its statement and Flush is not called, so only its
// destructor can have written the 5.
TEST_F(SqlitePrefsTest, DestructionFlushes) {
  { SqlitePrefs(Path()).SetInt("k", 5); }
  EXPECT_EQ(SqlitePrefs(Path()).GetInt("k"), 5);
}

TEST_F(SqlitePrefsTest, DeletionsAndKindChangesPersist) {
  {
    SqlitePrefs p(Path());
    p.SetInt("gone", 1);
    p.SetInt("kind", 1);
    p.SetString("kept", "x");
    // Flushing here puts the three rows on disk first, so the deletion and the change of kind
    // below must alter stored rows and not just cancel pending writes.
    p.Flush();
    p.DeleteKey("gone");
    p.SetString("kind", "now text");
    p.Flush();
  }
  {
    SqlitePrefs p(Path());
    EXPECT_FALSE(p.HasKey("gone"));
    EXPECT_EQ(p.GetString("kind"), "now text");
    EXPECT_EQ(p.GetInt("kind", -1), -1);
    EXPECT_EQ(p.GetString("kept"), "x");
    // DeleteAll followed by writes in the same batch: only the later writes remain.
    p.DeleteAll();
    p.SetInt("after", 2);
    p.Flush();
  }
  SqlitePrefs p(Path());
  EXPECT_FALSE(p.HasKey("kept"));
  EXPECT_FALSE(p.HasKey("kind"));
  EXPECT_EQ(p.GetInt("after"), 2);
}

// The child writes, flushes, writes more and dies before flushing again.
TEST_F(SqlitePrefsTest, ProcessDeathKeepsTheLastFlush) {
  struct Case {
    const char* name;
    std::function<void()> die;
  };
  // Neither way of dying runs C++ destructors, so the store gets no chance to flush on the way
  // out.
  const Case cases[] = {{"_exit", [] { _exit(0); }}, {"SIGKILL", [] { raise(SIGKILL); }}};
  for (const Case& c : cases) {
    fs::remove(Path());
    // The parent has no store open at this point; a SQLite connection must not be carried across a
    // fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* p = new SqlitePrefs(Path());  // never destroyed: the process dies with it open
      p->SetInt("flushed", 1);
      p->SetString("text", "first");
      p->Flush();
      p->SetInt("flushed", 2);
      p->SetString("text", "second");
      p->SetInt("unflushed", 3);
      p->DeleteKey("text");
      c.die();
      // Keeps a child that is somehow still alive from running on into the parent's half of the
      // test.
      _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    SqlitePrefs p(Path());
    EXPECT_EQ(p.GetInt("flushed"), 1) << c.name;
    EXPECT_EQ(p.GetString("text"), "first") << c.name;
    EXPECT_FALSE(p.HasKey("unflushed")) << c.name;
  }
}

// Killed at an arbitrary moment while flushing over and over, the store holds one
// whole flush: never some keys of one generation and some of another.
TEST_F(SqlitePrefsTest, KillDuringFlushLeavesAWholeGeneration) {
  constexpr int kKeys = 300;
  // The different delays let the kill land at different points of the child's write loop.
  for (int delayMs : {0, 5, 30}) {
    fs::remove(Path());
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      auto* p = new SqlitePrefs(Path());
      for (int generation = 1;; ++generation) {
        // Generation 1 gives 200 times 'b' and then "1". The letter repeats every 26 generations,
        // so the number is what makes each value unique.
        const std::string value = std::string(200, 'a' + generation % 26) + std::to_string(generation);
        for (int k = 0; k < kKeys; ++k) p->SetString("key" + std::to_string(k), value);
        p->SetInt("generation", generation);
        p->Flush();
        // One byte after the first flush tells the parent that a whole generation is stored.
        // Without it, a kill after 0 ms could come before there is anything to check.
        if (generation == 1 && write(pipeFds[1], "1", 1) != 1) _exit(98);
      }
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read
    // return 0 instead of blocking for good.
    close(pipeFds[1]);
    char ready = 0;
    ASSERT_EQ(read(pipeFds[0], &ready, 1), 1);
    close(pipeFds[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone, and its file locks with it, before the parent opens
    // the store.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    SqlitePrefs p(Path());
    // The stored number says which generation survived, and with it the value that all 300 keys
    // must hold.
    const int generation = p.GetInt("generation");
    ASSERT_GE(generation, 1);
    const std::string expected = std::string(200, 'a' + generation % 26) + std::to_string(generation);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(p.GetString("key" + std::to_string(k)), expected) << "key " << k << " after " << delayMs << " ms";
    }
  }
}

TEST_F(SqlitePrefsTest, AFailedFlushKeepsTheChangesForTheNextOne) {
  // An optional lets the test destroy the store at a chosen moment, before the file is read again.
  std::optional<SqlitePrefs> p(std::in_place, Path());
  p->SetInt("k", 1);
  p->Flush();

  // Another connection holds the write lock past the store's busy timeout.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::vector<std::string> errors;
  {
    testsupport::LogCapture log;
    p->SetInt("k", 2);
    p->Flush();
    errors = log.Errors();
  }
  EXPECT_EQ(errors.size(), 1u);
  // The failed flush logs one error and does not throw, and the store goes on answering with the
  // new value.
  EXPECT_EQ(p->GetInt("k"), 2);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // k is not set again, so the 2 can reach the disk only if the failed flush left the change
  // pending.
  p->Flush();
  p.reset();
  EXPECT_EQ(SqlitePrefs(Path()).GetInt("k"), 2);
}

TEST_F(SqlitePrefsTest, UnusableFilesAreReportedAsEngineErrors) {
  {
    std::ofstream junk(Path(), std::ios::binary);
    junk << std::string(4096, 'z');
  }
  // SQLite does not look at a file's header until it first uses the database, so the constructor
  // has to do more than open the file to notice the junk.
  EXPECT_THROW(SqlitePrefs{Path()}, Error);
  EXPECT_THROW(SqlitePrefs{dir_.path() / "missing-folder" / "prefs.db"}, Error);
}

// Sets or unsets an environment variable for one scope and puts the former state back afterwards.
// Only the name's pointer is kept, so it must outlive the object; the callers pass literals.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = getenv(name)) old_ = old;
    // No value unsets the variable, while an empty string sets it to empty; the cases below need
    // both.
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }
  ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDataDirectory, FollowsTheEnvironmentAndCreatesTheFolder) {
  TempDir tmp;
  const fs::path root = tmp.path();
  struct Case {
    const char* name;
    std::optional<std::string> zelk, xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {"own variable wins", (root / "own" / "deep").string(), (root / "xdg").string(), root / "own" / "deep"},
      {"xdg", std::nullopt, (root / "xdg").string(), root / "xdg" / "carfix"},
      {"empty own variable is unset", "", (root / "xdg").string(), root / "xdg" / "carfix"},
      {"relative xdg is ignored", std::nullopt, "relative/dir", root / "home" / ".local" / "share" / "carfix"},
      {"home", std::nullopt, std::nullopt, root / "home" / ".local" / "share" / "carfix"},
  };
  // Holds for all the cases, so the fallback to the home folder also stays inside the temporary
  // one.
  EnvVar home("HOME", (root / "home").string());
  for (const Case& c : cases) {
    EnvVar zelk("ZELK_DATA_DIR", c.zelk);
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultDataDirectory(), c.expected) << c.name;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
  }

  std::ofstream(root / "file") << "x";
  // The variable names an existing plain file, which cannot become a folder, so an Error is
  // expected.
  EnvVar zelk("ZELK_DATA_DIR", (root / "file").string());
  EXPECT_THROW(DefaultDataDirectory(), Error);
}

}  // namespace
