/*
 * Checks how dbLocal keeps the SDK's settings in an engine::Prefs store: first-run defaults,
 * clamping, flushing and the reward limits. Constructing a dbLocal runs the set-up unless its
 * marker key is present, so tests that watch writes clear the journal after construction.
 * In-memory prefs serve where values or write order matter. For durability, a forked child works
 * on an SQLite file and is killed, and the parent then opens the same file to see what survived.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <random>

#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/SqlitePrefs.h"
#include "sdk/core/dbLocal.h"

namespace {

using namespace Zelk::Ads::SDK;
namespace fs = std::filesystem;

// A fixed clock in seconds, passed to dbLocal where a result depends on the time.
constexpr std::int32_t kNow = 1'700'000'000;

// Prefs that journal every write and flush, over a store in memory.
class JournalPrefs final : public engine::Prefs {
 public:
  bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
  int GetInt(std::string_view key, int def) const override { return inner.GetInt(key, def); }
  void SetInt(std::string_view key, int value) override {
    // Numbers are journaled bare and strings in quotes, so an entry also shows which setter was
    // used.
    journal.push_back(std::string(key) + "=" + std::to_string(value));
    inner.SetInt(key, value);
  }
  std::string GetString(std::string_view key, std::string def) const override { return inner.GetString(key, def); }
  void SetString(std::string_view key, std::string value) override {
    // The entry is built before value is moved into the inner store; the other way round it could
    // record an emptied string.
    journal.push_back(std::string(key) + "=\"" + value + "\"");
    inner.SetString(key, std::move(value));
  }
  // Deletions pass through without a journal entry, so comparing journals can't reveal them.
  void DeleteKey(std::string_view key) override { inner.DeleteKey(key); }
  void DeleteAll() override { inner.DeleteAll(); }
  void Flush() override { journal.push_back("flush"); }

  engine::MemoryPrefs inner;
  std::vector<std::string> journal;
};

// Adds the quotes that the journal puts around string values.
std::string Rules(EAdUnitType::E t) { return std::string("\"") + dbLocal::DefaultScenarioRules(t) + "\""; }

// The marker comes last and everything goes to the disk in one flush, so the set-up
// is durable all at once or not at all.
TEST(dbLocalTest, FirstRunWritesTheDefaultsThenTheMarkerInOneFlushAndOnlyOnce) {
  JournalPrefs prefs;
  dbLocal first(prefs);
  // The whole journal is compared, so an added, missing or reordered write fails here. A new
  // default belongs before the marker, or a partly written set-up could pass for a finished one.
  const std::vector<std::string> expected = {
      "mk_installRefferer=\"\"",
      "mk_sessionPeriod=13",
      "mk_videoVolume=21",
      "mk_scenarioRules_Banner=" + Rules(EAdUnitType::E::_BANNER),
      "mk_scenarioRules_Interstitial=" + Rules(EAdUnitType::E::_INTERSTITIAL),
      "mk_scenarioRules_Reward=" + Rules(EAdUnitType::E::_REWARD),
      "mk_scenarioRules_gametop=" + Rules(EAdUnitType::E::_GAME_TOP),
      "mk_rewardCountPerDayMax=-1",
      "mk_rewardCountShowing24=55",
      "mk_rewardNextShowAvailable=0",
      "zelk_dbLocal_6.0.2=0",
      "flush",
  };
  EXPECT_EQ(prefs.journal, expected);

  // 20 differs from the first-run 13, so a repeated set-up would also show in the value. The
  // setter journals its own write, hence the clear before the second store is made.
  first._sessionPeriod(20);
  prefs.journal.clear();
  dbLocal second(prefs);
  EXPECT_TRUE(prefs.journal.empty()) << "the marker is present: nothing is written again";
  EXPECT_EQ(second._sessionPeriod(), 20);
}

TEST(dbLocalTest, DefaultRuleDocumentsAreStoredUnderTheAdTypeKeys) {
  engine::MemoryPrefs prefs;
  dbLocal db(prefs);
  EXPECT_EQ(
      db.GetScenarioRules(EAdUnitType::E::_BANNER),
      R"({"A":0,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":50,"P":2},{"U":0,"A":3,"L":2,"V":0,"S":40,"P":1},{"U":0,"A":3,"L":3,"V":0,"S":30,"P":0}]})");
  EXPECT_EQ(
      db.GetScenarioRules(EAdUnitType::E::_INTERSTITIAL),
      R"({"A":1,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":3,"P":2},{"U":0,"A":3,"L":2,"V":0,"S":3,"P":1},{"U":0,"A":3,"L":3,"V":0,"S":3,"P":0}]})");
  EXPECT_EQ(
      db.GetScenarioRules(EAdUnitType::E::_REWARD),
      R"({"A":2,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":30,"P":2},{"U":0,"A":3,"L":2,"V":0,"S":30,"P":1},{"U":0,"A":3,"L":3,"V":0,"S":30,"P":0}]})");
  EXPECT_EQ(db.GetScenarioRules(EAdUnitType::E::_GAME_TOP), R"({"A":3})");
  // This key ends in lower-case "gametop", unlike _Banner or _Reward. Reading it directly pins the
  // spelling, since documents already stored under it would not be found after a rename.
  EXPECT_EQ(prefs.GetString("mk_scenarioRules_gametop"), R"({"A":3})");
  EXPECT_EQ(db.GetScenarioRules(EAdUnitType::E::_ALL), "") << "no document for types without a scenario";

  db.SetScenarioRules(EAdUnitType::E::_BANNER, "");
  EXPECT_NE(db.GetScenarioRules(EAdUnitType::E::_BANNER), "") << "an empty document is ignored";
}

// A store whose set-up already ran but whose keys are gone reads the absent values.
TEST(dbLocalTest, AbsentKeysReadTheirDefaults) {
  engine::MemoryPrefs prefs;
  // The marker counts by its presence, not its value: 0 is enough to make the constructor skip the
  // set-up.
  prefs.SetInt("zelk_dbLocal_6.0.2", 0);
  dbLocal db(prefs, [] { return kNow; });
  // An absent period reads as the minimum of 10, not as the 13 that the set-up writes.
  EXPECT_EQ(db._sessionPeriod(), 10);
  EXPECT_EQ(db._videoVolume(), 21);
  EXPECT_EQ(db._clientID(), "");
  EXPECT_EQ(db._installRefferer(), "");
  EXPECT_EQ(db._domenUrlClick(), "");
  EXPECT_EQ(db._domenUrlImage(), "");
  EXPECT_EQ(db._domenUrlVideo(), "");
  EXPECT_EQ(db.GetScenarioRules(EAdUnitType::E::_BANNER), "");
  EXPECT_TRUE(db._isRewardAvailable()) << "no daily limit stored means no limit";
  // The result is the next show time minus now. An absent time counts as 0, which gives 0 -
  // 1'700'000'000.
  EXPECT_EQ(db._isRewardTimeOk(), -kNow);
  // The one value left is the marker put there above.
  EXPECT_EQ(prefs.Values().size(), 1u) << "reading writes nothing";
}

TEST(dbLocalTest, SessionPeriodIsNeverBelowTen) {
  engine::MemoryPrefs prefs;
  dbLocal db(prefs);
  EXPECT_EQ(db._sessionPeriod(), 13) << "after the first-run set-up";
  // Each pair is the value written and the value expected back: -3 and 5 are raised to 10, 10 sits
  // on the limit, and 11 passes unchanged.
  for (auto [written, read] : {std::pair{5, 10}, {10, 10}, {11, 11}, {-3, 10}, {600, 600}}) {
    db._sessionPeriod(written);
    EXPECT_EQ(db._sessionPeriod(), read) << written;
    EXPECT_EQ(prefs.GetInt("mk_sessionPeriod"), read) << "stored clamped, not only read clamped";
  }
}

TEST(dbLocalTest, FirstStartIsTrueExactlyOncePerInstallation) {
  engine::MemoryPrefs prefs;
  dbLocal db(prefs);
  // Counted after construction, because the first-run set-up flushes too.
  const int flushes = prefs.FlushCount();
  EXPECT_TRUE(db._firstStart());
  EXPECT_EQ(prefs.FlushCount(), flushes + 1) << "the marker is flushed at once";
  EXPECT_FALSE(db._firstStart());
  // A new object over the same prefs stands for the next run; the answer has to come from the
  // store, not from a field of db.
  EXPECT_FALSE(dbLocal(prefs)._firstStart()) << "a later run";
}

// Which writes flush: the client identifier and the referrer wait for the next flush.
TEST(dbLocalTest, FlushRulesPerProperty) {
  struct Case {
    const char* name;
    std::function<void(dbLocal&)> write;
    // The key that the first journaled write must carry. For SetRewardData, which takes three
    // values, this also fixes which one is written first.
    const char* key;
    bool flushes;
  };
  const Case cases[] = {
      {"clientID", [](dbLocal& d) { d._clientID("c"); }, "mk_clientID", false},
      {"installRefferer", [](dbLocal& d) { d._installRefferer("r"); }, "mk_installRefferer", false},
      {"sessionPeriod", [](dbLocal& d) { d._sessionPeriod(30); }, "mk_sessionPeriod", true},
      {"videoVolume", [](dbLocal& d) { d._videoVolume(5); }, "mk_videoVolume", true},
      {"domenUrlClick", [](dbLocal& d) { d._domenUrlClick("c.example"); }, "mk_domenUrlClick", true},
      {"domenUrlImage", [](dbLocal& d) { d._domenUrlImage("i.example"); }, "mk_domenUrlImage", true},
      {"domenUrlVideo", [](dbLocal& d) { d._domenUrlVideo("v.example"); }, "mk_domenUrlVideo", true},
      {"scenarioRules", [](dbLocal& d) { d.SetScenarioRules(EAdUnitType::E::_REWARD, "{}"); }, "mk_scenarioRules_Reward", true},
      {"rewardData", [](dbLocal& d) { d.SetRewardData(1, 2, 3); }, "mk_rewardCountPerDayMax", true},
  };
  for (const Case& c : cases) {
    JournalPrefs prefs;
    dbLocal db(prefs);
    // Drops the set-up's writes and its flush, which would otherwise count as the setter's own.
    prefs.journal.clear();
    c.write(db);
    ASSERT_FALSE(prefs.journal.empty()) << c.name;
    // rfind with position 0 is a prefix test; the "=" keeps a longer key with the same beginning
    // from matching.
    EXPECT_EQ(prefs.journal.front().rfind(std::string(c.key) + "=", 0), 0u) << c.name;
    // Compared for equality so that both directions are checked: a setter marked false must not
    // end with a flush.
    EXPECT_EQ(prefs.journal.back() == "flush", c.flushes) << c.name;
  }
}

TEST(dbLocalTest, RewardAvailability) {
  struct Case {
    int countPerDayMax, showing24, nextShow;
    bool available;
    // Seconds until the next show, zero or negative once it is due.
    int timeOk;
  };
  // The rows fit one rule: a negative limit makes a reward available whatever the time and count;
  // otherwise the time must have come and the count must be below the limit. With limit 3, count 2
  // and kNow + 100, 100 seconds remain, so the answer is no. In the last row INT_MIN -
  // 1'700'000'000 does not fit an int, and the result must stay at INT_MIN instead of turning
  // positive.
  const Case cases[] = {
      {-1, 55, 0, true, -kNow},          // the first-run data: no daily limit
      {3, 2, kNow + 100, false, 100},    // not yet time
      {3, 2, kNow - 5, true, -5},        // time has come, under the limit
      {3, 3, kNow - 5, false, -5},       // the day's limit is used up
      {3, 2, kNow, true, 0},             // exactly now
      {0, 0, 0, false, -kNow},           // a limit of none
      {-5, 100, kNow + 100, true, 100},  // any negative limit means none
      {3, 0, INT_MIN, true, INT_MIN},    // far in the past: no wrap-around
  };
  for (const Case& c : cases) {
    engine::MemoryPrefs prefs;
    dbLocal db(prefs, [] { return kNow; });
    db.SetRewardData(c.countPerDayMax, c.showing24, c.nextShow);
    EXPECT_EQ(db._isRewardAvailable(), c.available) << c.countPerDayMax << "/" << c.showing24 << "/" << c.nextShow;
    EXPECT_EQ(db._isRewardTimeOk(), c.timeOk) << c.nextShow;
  }
}

TEST(dbLocalTest, CreateMakesOneProcessWideStore) {
  engine::MemoryPrefs a, b;
  dbLocal::Create(a);
  IdbLocal* first = dbLocal::_get();
  dbLocal::Create(b);
  EXPECT_EQ(dbLocal::_get(), first);
  // A dbLocal constructed over b would have written its marker there, so its absence shows that
  // none was built, not just that the pointer stayed the same.
  EXPECT_FALSE(b.HasKey("zelk_dbLocal_6.0.2")) << "the second Create did nothing";
  // The instance is process-wide while a is local to this test, so it has to go before a does.
  dbLocal::Destroy();
  EXPECT_EQ(dbLocal::_get(), nullptr);
}

// The process dies without closing the store: what was flushed survives, the client
// identifier and referrer written since the last flush do not.
TEST(dbLocalTest, StoreKilledMidRunKeepsWhatWasFlushed) {
  // The process number and a random number keep runs at the same time out of each other's
  // directory.
  const fs::path dir =
      fs::temp_directory_path() / ("dblocal-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.db";
  // The parent opens the database only after the child has died, because an SQLite connection must
  // not be carried across a fork.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* prefs = new engine::SqlitePrefs(file);  // never closed: the process is killed
    auto* db = new dbLocal(*prefs);
    db->_clientID("flushed-along");
    db->_videoVolume(7);  // flushes, and with it the identifier
    db->_clientID("lost");
    db->_installRefferer("lost too");
    // SIGKILL can't be caught and runs no destructors, so nothing pending gets written on the way
    // out.
    raise(SIGKILL);
    // Reached only if the signal failed; the parent's WIFSIGNALED check then fails. _exit keeps
    // the child from running the test program's exit handlers.
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  {
    // The block closes the database before its directory is removed.
    engine::SqlitePrefs prefs(file);
    dbLocal db(prefs);
    EXPECT_EQ(db._videoVolume(), 7);
    EXPECT_EQ(db._clientID(), "flushed-along");
    EXPECT_EQ(db._installRefferer(), "");
    EXPECT_EQ(db._sessionPeriod(), 13) << "the first-run defaults were flushed";
    // The child never called _firstStart, so the first call here still has to answer true.
    EXPECT_TRUE(db._firstStart()) << "the first-start marker was never written";
  }
  fs::remove_all(dir);
}

// Prefs over a real store whose process is killed right after its Nth flush.
class KilledAfterFlush final : public engine::Prefs {
 public:
  // inner is borrowed and must outlive this object. killAt counts from 1.
  KilledAfterFlush(engine::Prefs& inner, int killAt) : inner_(inner), killAt_(killAt) {}
  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  int GetInt(std::string_view key, int def) const override { return inner_.GetInt(key, def); }
  void SetInt(std::string_view key, int value) override { inner_.SetInt(key, value); }
  std::string GetString(std::string_view key, std::string def) const override { return inner_.GetString(key, def); }
  void SetString(std::string_view key, std::string value) override { inner_.SetString(key, std::move(value)); }
  void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
  void DeleteAll() override { inner_.DeleteAll(); }
  void Flush() override {
    // The real flush completes first, so the kill falls between two flushes and never inside one.
    inner_.Flush();
    if (++flushes_ == killAt_) raise(SIGKILL);
  }

 private:
  engine::Prefs& inner_;
  int killAt_;
  int flushes_ = 0;
};

// A child swiping the app away during its first launch: the first run is killed
// after each of its flushes in turn, and the next start must have every default.
TEST(dbLocalTest, AFirstRunKilledAfterAnyFlushLeavesEveryDefaultForTheNextStart) {
  const fs::path dir =
      fs::temp_directory_path() / ("dblocal-kill-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.db";
  // There is no fixed end, so the loop adapts if the set-up gains flushes. With a single flush,
  // round 1 kills the child, and in round 2 it exits normally and the loop stops after its checks.
  for (int killAt = 1;; ++killAt) {
    // Each round needs a true first run; a marker from the round before would make the set-up skip
    // itself. Removing a file that doesn't exist is not an error.
    fs::remove(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto* store = new engine::SqlitePrefs(file);  // never closed: the process is killed
      KilledAfterFlush prefs(*store, killAt);
      // The kill happens inside this constructor, during the set-up.
      dbLocal first(prefs);
      _exit(0);  // the set-up flushed fewer than killAt times
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    // Either the planned kill or a normal exit with 0 is accepted; another exit code means that
    // the child itself failed.
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

    engine::SqlitePrefs store(file);
    // If the marker didn't reach the disk, this constructor runs the set-up again; if it did, the
    // defaults must already be there. The checks below hold for both.
    dbLocal next(store);
    EXPECT_EQ(next._sessionPeriod(), 13) << "killed after flush " << killAt;
    EXPECT_EQ(next._videoVolume(), 21) << "killed after flush " << killAt;
    for (auto type : {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD, EAdUnitType::E::_GAME_TOP})
      EXPECT_EQ(next.GetScenarioRules(type), dbLocal::DefaultScenarioRules(type)) << "killed after flush " << killAt;
    // The fallback 0 differs from the expected -1 and 55, so a missing key can't pass as a stored
    // default.
    EXPECT_EQ(store.GetInt(dbLocal::mk_rewardCountPerDayMax, 0), -1) << "killed after flush " << killAt;
    EXPECT_EQ(store.GetInt(dbLocal::mk_rewardCountShowing24, 0), 55) << "killed after flush " << killAt;
    // This default is itself 0, which GetInt couldn't tell from a missing key, so presence is
    // checked instead.
    EXPECT_TRUE(store.HasKey(dbLocal::mk_rewardNextShowAvailable)) << "killed after flush " << killAt;
    if (!killed) break;
  }
  fs::remove_all(dir);
}

}  // namespace
