/*
 * Checks the store's file format and its recovery by flushing values, altering the files on disk
 * and opening them again with a new store. A flush leaves two generations, the current file and a
 * ".bak" of the one before, and most damage tests start from such a pair holding different values,
 * so the value read back tells which file it came from. The headless backend is installed for each
 * test and collects log lines and observer events; tests clear it before the step whose output
 * they count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged, which the byte-for-byte comparisons below need. A file that cannot be
// opened gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so a store opened right after the
  // call sees the whole text.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A store file in a fresh folder, with the recording backend for log lines and events.
struct KeyValueStoreTest : ::testing::Test {
  engine::HeadlessBackend backend;
  fs::path dir;
  std::string path;

  void SetUp() override {
    // The process id keeps two runs of the same test at the same time out of each other's folder.
    dir =
        fs::temp_directory_path() /
        ("ho_kvs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "progress.store").string();
    engine::install(backend.platform(), {"", ""});
    // Clearing also empties the log lines, which the tests below count exactly, so nothing
    // recorded during install may remain.
    backend.clearEvents();
  }
  void TearDown() override {
    engine::shutdown();
    fs::remove_all(dir);
  }

  // Two flushes: "<path>" holds `latest`, "<path>.bak" holds `previous` for key "k".
  void writeTwoGenerations(int previous, int latest) {
    engine::KeyValueStore store;
    // A failed ASSERT leaves this helper but not the test that called it; the test goes on with
    // whatever files exist by then.
    ASSERT_TRUE(store.open(path));
    store.setInteger("k", previous);
    ASSERT_TRUE(store.flush());
    store.setInteger("k", latest);
    ASSERT_TRUE(store.flush());
    backend.clearEvents();
  }
};

TEST_F(KeyValueStoreTest, ValuesPersistAcrossReopenInASortedTextFile) {
  engine::KeyValueStore store;
  EXPECT_TRUE(store.open(path));  // a missing file is an empty store
  EXPECT_EQ(store.path(), path);
  EXPECT_EQ(store.getInteger("get_Hints"), 0);
  // The keys are set out of order on purpose: get_score goes in before get_Hints, yet the file has
  // to list get_Hints first.
  store.setInteger("get_score", -25);
  store.setInteger("get_Hints", 3);
  // The two ends of the int range. The digits of INT_MIN, 2147483648, are one more than INT_MAX,
  // so reading them as a positive int and negating afterwards would overflow.
  store.setInteger("min", INT_MIN);
  store.setInteger("max", INT_MAX);
  store.setInteger("with spaces and \xC3\xA9", 7);
  store.setInteger("get_Hints", 4);  // overwritten
  ASSERT_TRUE(store.flush());
  // The temporary file has been renamed into place, so none remains after a successful flush.
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  engine::KeyValueStore again;
  EXPECT_TRUE(again.open(path));
  EXPECT_EQ(again.getInteger("get_Hints"), 4);
  EXPECT_EQ(again.getInteger("get_score"), -25);
  EXPECT_EQ(again.getInteger("min"), INT_MIN);
  EXPECT_EQ(again.getInteger("max"), INT_MAX);
  EXPECT_EQ(again.getInteger("with spaces and \xC3\xA9"), 7);
  EXPECT_EQ(again.getInteger("get_LVL2_UNLOCK"), 0);

  // Header, one line per key in key order, checksum trailer.
  const std::string text = readFile(path);
  const std::string body =
      "hidden-objects-store 1\nget_Hints=4\nget_score=-25\nmax=2147483647\nmin=-2147483648\n"
      "with spaces and \xC3\xA9=7\n";
  ASSERT_EQ(text.substr(0, body.size()), body);
  // Nine is the length of "checksum " with its space. The checksum value itself is not pinned
  // here, just its place straight after the last key.
  EXPECT_EQ(text.substr(body.size(), 9), "checksum ");
  EXPECT_TRUE(backend.logLines().empty());
}

TEST_F(KeyValueStoreTest, InMemoryStoreWritesNoFile) {
  engine::KeyValueStore store;
  EXPECT_TRUE(store.open(""));
  store.setInteger("a", 1);
  // A flush without a file still counts as a success, so callers need no special case for an
  // in-memory store.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(store.getInteger("a"), 1);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(KeyValueStoreTest, FlushKeepsThePreviousGoodFileAsBackup) {
  writeTwoGenerations(1, 2);
  engine::KeyValueStore backup;
  // The backup is a complete store file with a trailer of its own, so it can be opened by its path
  // like the main one.
  EXPECT_TRUE(backup.open(path + ".bak"));
  EXPECT_EQ(backup.getInteger("k"), 1);
  engine::KeyValueStore main;
  EXPECT_TRUE(main.open(path));
  EXPECT_EQ(main.getInteger("k"), 2);
}

TEST_F(KeyValueStoreTest, EveryTornOrGarbageFileFallsBackToTheBackup) {
  writeTwoGenerations(1, 2);
  const std::string good = readFile(path);
  std::string edited = good;
  // The line becomes "q=2", which is still well formed, so the checksum is what has to give it
  // away.
  edited[edited.find("k=2")] = 'q';  // the same length, an unchanged trailer
  std::vector<std::string> damaged = {
      "",
      "\n",
      "garbage",
      "\x89PNG garbage\n",
      std::string(64, '\0'),
      "hidden-objects-store 1\nk=2\n",
      edited,
      good + "k=3\n",  // data after the trailer
  };
  // Cuts the good file at each length from one byte to one short of the whole, so a write torn at
  // any point is covered, even one that lost just the last byte. Length zero is the empty string
  // in the list above.
  for (std::size_t n = 1; n < good.size(); ++n) damaged.push_back(good.substr(0, n));

  for (const std::string& text : damaged) {
    backend.clearEvents();
    writeFile(path, text);
    engine::KeyValueStore store;
    EXPECT_FALSE(store.open(path)) << "content: " << text;
    // The backup is written once, before the loop, so reading 1 in each round shows that recovery
    // does not use it up or replace it.
    EXPECT_EQ(store.getInteger("k"), 1) << "content: " << text;
    EXPECT_EQ(readFile(path + ".damaged"), text);  // kept aside, byte for byte
    // The damaged file is moved and not copied. The next round therefore creates it anew, and its
    // ".damaged" takes the place of the one from this round.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(backend.logLines().size(), 1u);
    EXPECT_NE(backend.logLines()[0].find(".damaged"), std::string::npos);
  }
}

TEST_F(KeyValueStoreTest, DamagedFileWithoutGoodBackupStartsEmptyAndKeepsTheFile) {
  writeTwoGenerations(1, 2);
  writeFile(path, "torn");
  writeFile(path + ".bak", "also torn");
  engine::KeyValueStore store;
  EXPECT_FALSE(store.open(path));
  EXPECT_EQ(store.getInteger("k"), 0);
  EXPECT_EQ(readFile(path + ".damaged"), "torn");
  // Two bad files still give a single log line.
  EXPECT_EQ(backend.logLines().size(), 1u);

  // The store still works, and saving it does not overwrite the kept copies.
  store.setInteger("k", 5);
  // The main file was moved aside by the open above, so this flush has to work with nothing at the
  // path.
  EXPECT_TRUE(store.flush());
  engine::KeyValueStore reopened;
  EXPECT_TRUE(reopened.open(path));
  EXPECT_EQ(reopened.getInteger("k"), 5);
  EXPECT_EQ(readFile(path + ".damaged"), "torn");
}

TEST_F(KeyValueStoreTest, AChangedValueWithoutABackupFailsTheChecksumAndStartsEmpty) {
  engine::KeyValueStore store;
  ASSERT_TRUE(store.open(path));
  store.setInteger("get_LVL1_SCORE", 40);
  ASSERT_TRUE(store.flush());  // the only generation: no backup yet
  std::string text = readFile(path);
  text[text.find("40")] = '9';  // same length, wrong checksum
  writeFile(path, text);
  // Drops what the first store may have logged, so the count below belongs to the reopening alone.
  backend.clearEvents();
  engine::KeyValueStore reopened;
  EXPECT_FALSE(reopened.open(path));
  EXPECT_EQ(reopened.getInteger("get_LVL1_SCORE"), 0);
  EXPECT_EQ(readFile(path + ".damaged"), text);
  EXPECT_EQ(backend.logLines().size(), 1u);
}

TEST_F(KeyValueStoreTest, RecoveredValuesAreSavedByTheNextFlush) {
  writeTwoGenerations(1, 2);
  writeFile(path, "garbage");
  {
    engine::KeyValueStore store;
    EXPECT_FALSE(store.open(path));
    // Another key is set, not k, so that k can reach the new file just by having been taken over
    // from the backup. The flush writes the recovered k=1 together with other=9, and the next open
    // succeeds without recovery.
    store.setInteger("other", 9);
    EXPECT_TRUE(store.flush());
  }
  engine::KeyValueStore reopened;
  EXPECT_TRUE(reopened.open(path));
  EXPECT_EQ(reopened.getInteger("k"), 1);
  EXPECT_EQ(reopened.getInteger("other"), 9);
}

TEST_F(KeyValueStoreTest, MissingFileWithABackupRestoresIt) {
  writeTwoGenerations(1, 2);
  fs::remove(path);  // as if the process died between the two renames of a flush
  engine::KeyValueStore store;
  // Unlike damage, a missing main file counts as a successful open even though the backup had to
  // supply the value. The latest value, 2, is lost and the previous one, 1, is returned.
  EXPECT_TRUE(store.open(path));
  EXPECT_EQ(store.getInteger("k"), 1);
}

TEST_F(KeyValueStoreTest, LeftoverTemporaryFileIsIgnored) {
  writeTwoGenerations(1, 2);
  writeFile(path + ".tmp", "half written");
  engine::KeyValueStore store;
  EXPECT_TRUE(store.open(path));
  // Reading 2 shows that the half-written file is not consulted. The flush below then replaces it
  // and renames it away.
  EXPECT_EQ(store.getInteger("k"), 2);
  store.setInteger("k", 3);
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(KeyValueStoreTest, RefusesKeysTheFileCannotHold) {
  engine::KeyValueStore store;
  store.setObserver(&backend);
  store.open(path);
  // A key ends at '=' and its line at a newline, so either one inside a key would make the file
  // read back differently; tab and NUL are refused as well, and so is the empty key. The last key
  // needs its explicit length of 4, or the string would stop before the NUL.
  for (const std::string& key : {std::string(""), std::string("a=b"), std::string("a\nb"),
                                 std::string("tab\there"), std::string("nul\0", 4)}) {
    backend.clearEvents();
    store.setInteger(key, 1);
    EXPECT_EQ(store.getInteger(key), 0);
    // The refusal comes before the observer is told, so an observer never hears of a value that
    // the store does not hold.
    EXPECT_TRUE(backend.eventsOf("store").empty());
    ASSERT_EQ(backend.logLines().size(), 1u);
    EXPECT_NE(backend.logLines()[0].find("refused key"), std::string::npos);
  }
  EXPECT_TRUE(store.flush());
  engine::KeyValueStore reopened;
  EXPECT_TRUE(reopened.open(path));  // nothing refused reached the file
}

TEST_F(KeyValueStoreTest, ObserverSeesEverySetAndEveryFlushOfAFileOrAnInMemoryStore) {
  for (const std::string& where : {path, std::string()}) {
    SCOPED_TRACE(where.empty() ? "in memory" : where);
    backend.clearEvents();
    engine::KeyValueStore store;
    store.setObserver(&backend);
    store.open(where);
    store.setInteger("a", 1);
    store.setInteger("a", 2);
    store.flush();
    // Nothing changed since the flush before, yet this one is reported too: two sets and two
    // flushes make the four events.
    store.flush();
    const auto events = backend.eventsOf("store");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].op, "set");
    EXPECT_EQ(events[0].text, "a");
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[1].op, "set");
    EXPECT_EQ(events[1].value, 2);
    EXPECT_EQ(events[2].op, "flush");
    EXPECT_EQ(events[3].op, "flush");
  }
}

TEST_F(KeyValueStoreTest, ObserverHearsOfTheFlushOnceTheNewFileIsInPlace) {
  // A host that copies the store elsewhere on every flush must find the new content.
  struct Copier : engine::StoreObserver {
    std::string path;
    std::string seen;
    void stored(const std::string&, int) override {}
    // Runs inside flush(), so `seen` holds what was at the final path at the moment of the notice,
    // not what is there once flush() has returned.
    void flushed() override { seen = readFile(path); }
  } copier;
  copier.path = path;
  engine::KeyValueStore store;
  store.open(path);
  store.setObserver(&copier);
  store.setInteger("get_LVL4_SCORE", 80);
  ASSERT_TRUE(store.flush());
  EXPECT_NE(copier.seen.find("get_LVL4_SCORE=80"), std::string::npos);
}

TEST_F(KeyValueStoreTest, FailedFlushLogsAndKeepsTheValues) {
  engine::KeyValueStore store;
  const std::string unwritable = (dir / "no such folder" / "progress.store").string();
  // The missing folder looks like a missing file, so opening succeeds with an empty store. The
  // failure shows up at the flush, which does not create the folder.
  EXPECT_TRUE(store.open(unwritable));
  store.setInteger("a", 1);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.getInteger("a"), 1);
  ASSERT_EQ(backend.logLines().size(), 1u);
  EXPECT_NE(backend.logLines()[0].find("cannot write"), std::string::npos);
}

TEST_F(KeyValueStoreTest, AFolderInThePlaceOfTheFileIsDamageNotACrash) {
  fs::create_directories(path);
  engine::KeyValueStore store;
  // Something exists at the path but cannot be read as a store, so the result is false, where a
  // missing file would give true.
  EXPECT_FALSE(store.open(path));
  EXPECT_EQ(store.getInteger("k"), 0);
  EXPECT_EQ(backend.logLines().size(), 1u);
}

}  // namespace
