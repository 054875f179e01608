#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/key_value_store.h"

namespace {

namespace fs = std::filesystem;
using engine::StoreOpen;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A store file's text for `lines` (each "key=value" as it should appear), with the header and
// a checksum that holds: a file as it was written, whatever its lines say.
std::string wholeStore(const std::vector<std::string>& lines) {
  std::string body = "hidden-objects-store 1\n";
  for (const std::string& line : lines) body += line + "\n";
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
  for (unsigned char c : body) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char trailer[40];
  std::snprintf(trailer, sizeof trailer, "checksum %016llx\n", static_cast<unsigned long long>(h));
  return body + trailer;
}

bool logHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// A store file in a fresh folder, with the recording backend for log lines and events.
struct KeyValueStoreTest : ::testing::Test {
  engine::HeadlessBackend backend;
  fs::path dir;
  std::string path;

  void SetUp() override {
    dir =
        fs::temp_directory_path() /
        ("ho_kvs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "progress.store").string();
    engine::install(backend.platform(), {"", ""});
    backend.clearEvents();
  }
  void TearDown() override {
    engine::shutdown();
    fs::remove_all(dir);
  }

  // Two flushes: "<path>" holds `latest`, "<path>.bak" holds `previous` for key "k".
  void writeTwoGenerations(int previous, int latest) {
    engine::KeyValueStore store;
    ASSERT_EQ(store.open(path), StoreOpen::Ok);
    store.setInteger("k", previous);
    ASSERT_TRUE(store.flush());
    store.setInteger("k", latest);
    ASSERT_TRUE(store.flush());
    backend.clearEvents();
  }
};

TEST_F(KeyValueStoreTest, ValuesPersistAcrossReopenInASortedTextFile) {
  engine::KeyValueStore store;
  EXPECT_EQ(store.open(path), StoreOpen::Ok);  // a missing file is an empty store
  EXPECT_EQ(store.path(), path);
  EXPECT_EQ(store.getInteger("get_Hints"), 0);
  store.setInteger("get_score", -25);
  store.setInteger("get_Hints", 3);
  store.setInteger("min", INT_MIN);
  store.setInteger("max", INT_MAX);
  store.setInteger("with spaces and \xC3\xA9", 7);
  store.setInteger("get_Hints", 4);  // overwritten
  ASSERT_TRUE(store.flush());
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  store.close();

  engine::KeyValueStore again;
  EXPECT_EQ(again.open(path), StoreOpen::Ok);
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
  EXPECT_EQ(text.substr(body.size(), 9), "checksum ");
  EXPECT_TRUE(backend.logLines().empty());
}

TEST_F(KeyValueStoreTest, InMemoryStoreWritesNoFile) {
  engine::KeyValueStore store;
  EXPECT_EQ(store.open(""), StoreOpen::Ok);
  store.setInteger("a", 1);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(store.getInteger("a"), 1);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(KeyValueStoreTest, FlushKeepsThePreviousGoodFileAsBackup) {
  writeTwoGenerations(1, 2);
  engine::KeyValueStore backup;
  EXPECT_EQ(backup.open(path + ".bak"), StoreOpen::Ok);
  EXPECT_EQ(backup.getInteger("k"), 1);
  engine::KeyValueStore main;
  EXPECT_EQ(main.open(path), StoreOpen::Ok);
  EXPECT_EQ(main.getInteger("k"), 2);
}

TEST_F(KeyValueStoreTest, EveryTornOrGarbageFileFallsBackToTheBackup) {
  writeTwoGenerations(1, 2);
  const std::string good = readFile(path);
  std::string edited = good;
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
  for (std::size_t n = 1; n < good.size(); ++n) damaged.push_back(good.substr(0, n));

  for (const std::string& text : damaged) {
    backend.clearEvents();
    writeFile(path, text);
    engine::KeyValueStore store;
    EXPECT_EQ(store.open(path), StoreOpen::Recovered) << "content: " << text;
    EXPECT_EQ(store.getInteger("k"), 1) << "content: " << text;
    EXPECT_EQ(readFile(path + ".damaged"), text);  // kept aside, byte for byte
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
  EXPECT_EQ(store.open(path), StoreOpen::Recovered);
  EXPECT_EQ(store.getInteger("k"), 0);
  EXPECT_EQ(readFile(path + ".damaged"), "torn");
  EXPECT_EQ(backend.logLines().size(), 1u);

  // The store still works, and saving it does not overwrite the kept copies.
  store.setInteger("k", 5);
  EXPECT_TRUE(store.flush());
  store.close();
  engine::KeyValueStore reopened;
  EXPECT_EQ(reopened.open(path), StoreOpen::Ok);
  EXPECT_EQ(reopened.getInteger("k"), 5);
  EXPECT_EQ(readFile(path + ".damaged"), "torn");
}

TEST_F(KeyValueStoreTest, AChangedValueWithoutABackupFailsTheChecksumAndStartsEmpty) {
  engine::KeyValueStore store;
  ASSERT_EQ(store.open(path), StoreOpen::Ok);
  store.setInteger("get_LVL1_SCORE", 40);
  ASSERT_TRUE(store.flush());  // the only generation: no backup yet
  store.close();
  std::string text = readFile(path);
  text[text.find("40")] = '9';  // same length, wrong checksum
  writeFile(path, text);
  backend.clearEvents();
  engine::KeyValueStore reopened;
  EXPECT_EQ(reopened.open(path), StoreOpen::Recovered);
  EXPECT_EQ(reopened.getInteger("get_LVL1_SCORE"), 0);
  EXPECT_EQ(readFile(path + ".damaged"), text);
  EXPECT_EQ(backend.logLines().size(), 1u);
}

TEST_F(KeyValueStoreTest, RecoveredValuesAreSavedByTheNextFlush) {
  writeTwoGenerations(1, 2);
  writeFile(path, "garbage");
  {
    engine::KeyValueStore store;
    EXPECT_EQ(store.open(path), StoreOpen::Recovered);
    store.setInteger("other", 9);
    EXPECT_TRUE(store.flush());
  }
  engine::KeyValueStore reopened;
  EXPECT_EQ(reopened.open(path), StoreOpen::Ok);
  EXPECT_EQ(reopened.getInteger("k"), 1);
  EXPECT_EQ(reopened.getInteger("other"), 9);
}

TEST_F(KeyValueStoreTest, MissingFileWithABackupRestoresIt) {
  writeTwoGenerations(1, 2);
  fs::remove(path);  // as if the process died between the two renames of a flush
  engine::KeyValueStore store;
  EXPECT_EQ(store.open(path), StoreOpen::Ok);
  EXPECT_EQ(store.getInteger("k"), 1);
}

TEST_F(KeyValueStoreTest, LeftoverTemporaryFileIsIgnored) {
  writeTwoGenerations(1, 2);
  writeFile(path + ".tmp", "half written");
  engine::KeyValueStore store;
  EXPECT_EQ(store.open(path), StoreOpen::Ok);
  EXPECT_EQ(store.getInteger("k"), 2);
  store.setInteger("k", 3);
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(KeyValueStoreTest, RefusesKeysTheFileCannotHold) {
  engine::KeyValueStore store;
  store.setObserver(&backend);
  store.open(path);
  for (const std::string& key : {std::string(""), std::string("a=b"), std::string("a\nb"),
                                 std::string("tab\there"), std::string("nul\0", 4)}) {
    backend.clearEvents();
    store.setInteger(key, 1);
    EXPECT_EQ(store.getInteger(key), 0);
    EXPECT_TRUE(backend.eventsOf("store").empty());
    ASSERT_EQ(backend.logLines().size(), 1u);
    EXPECT_NE(backend.logLines()[0].find("refused key"), std::string::npos);
  }
  EXPECT_TRUE(store.flush());
  store.close();
  engine::KeyValueStore reopened;
  EXPECT_EQ(reopened.open(path), StoreOpen::Ok);  // nothing refused reached the file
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
    void flushed(bool) override { seen = readFile(path); }
  } copier;
  copier.path = path;
  engine::KeyValueStore store;
  store.open(path);
  store.setObserver(&copier);
  store.setInteger("get_LVL4_SCORE", 80);
  ASSERT_TRUE(store.flush());
  EXPECT_NE(copier.seen.find("get_LVL4_SCORE=80"), std::string::npos);
}

// A flush that fails says so (its return, one log line, the observer) and keeps the values;
// the next flush tries again and saves them.
TEST_F(KeyValueStoreTest, AFailedFlushKeepsTheValuesAndTheNextOneTriesAgain) {
  const fs::path folder = dir / "not yet";
  const std::string file = (folder / "progress.store").string();
  engine::KeyValueStore store;
  store.setObserver(&backend);
  EXPECT_EQ(store.open(file), StoreOpen::Ok);
  store.setInteger("a", 1);
  backend.clearEvents();
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.getInteger("a"), 1);
  ASSERT_EQ(backend.logLines().size(), 1u);
  EXPECT_NE(backend.logLines()[0].find("cannot write"), std::string::npos);
  ASSERT_EQ(backend.eventsOf("store", "flush").size(), 1u);
  EXPECT_TRUE(backend.eventsOf("store", "flush")[0].failed);

  fs::create_directories(folder);
  backend.clearEvents();
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(backend.logLines().empty());
  EXPECT_FALSE(backend.eventsOf("store", "flush")[0].failed);
  // The flush that could write took the lock first: nobody else gets the store meanwhile.
  EXPECT_EQ(engine::KeyValueStore::probe(file), StoreOpen::InUse);
  store.close();
  engine::KeyValueStore reopened;
  EXPECT_EQ(reopened.open(file), StoreOpen::Ok);
  EXPECT_EQ(reopened.getInteger("a"), 1);
}

// Two copies of the game on one store would write their stale values over each other's: the
// second is refused while the first holds it, here and in another process.
TEST_F(KeyValueStoreTest, ASecondCopyIsRefusedTheStoreWhileTheFirstHoldsIt) {
  {
    engine::KeyValueStore first;
    ASSERT_EQ(first.open(path), StoreOpen::Ok);
    first.setInteger("get_LVL1_SCORE", 100);
    ASSERT_TRUE(first.flush());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::KeyValueStore other;
      ::_exit(other.open(path) == StoreOpen::InUse && !other.flush() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process got the store";

    EXPECT_EQ(engine::KeyValueStore::probe(path), StoreOpen::InUse);
    backend.clearEvents();
    engine::KeyValueStore second;
    EXPECT_EQ(second.open(path), StoreOpen::InUse);
    EXPECT_TRUE(second.isRefused());
    EXPECT_EQ(second.getInteger("get_LVL1_SCORE"), 0);  // nothing read
    second.setInteger("get_LVL1_SCORE", 95);
    EXPECT_FALSE(second.flush());              // nothing written
    ASSERT_EQ(backend.logLines().size(), 1u);  // the flush's; the refusal is a value
    EXPECT_NE(backend.logLines()[0].find("not saved"), std::string::npos);
    EXPECT_NE(backend.logLines()[0].find("in use by another copy of the game"), std::string::npos);
  }
  // Once the first has gone, the store opens again, with the first copy's values; a probe
  // looks without holding it.
  EXPECT_EQ(engine::KeyValueStore::probe(path), StoreOpen::Ok);
  engine::KeyValueStore later;
  EXPECT_EQ(later.open(path), StoreOpen::Ok);
  EXPECT_EQ(later.getInteger("get_LVL1_SCORE"), 100);
}

// A path that names something other than a file is the user's: refused, left as it is.
TEST_F(KeyValueStoreTest, APathThatIsNotAFileIsRefusedAndNeverRenamed) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    fs::file_type type;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); },
       fs::file_type::directory},
      {"a named pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
       fs::file_type::fifo},
      {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
       fs::file_type::character},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path);
    c.make(path);
    backend.clearEvents();
    EXPECT_EQ(engine::KeyValueStore::probe(path), StoreOpen::NotAFile);
    engine::KeyValueStore store;
    store.setObserver(&backend);
    EXPECT_EQ(store.open(path), StoreOpen::NotAFile);
    store.setInteger("k", 3);
    EXPECT_EQ(store.getInteger("k"), 3);  // it still works, in memory
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(fs::status(path).type(), c.type);
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    ASSERT_EQ(backend.logLines().size(), 1u);  // the flush's; the refusal is a value
    EXPECT_NE(backend.logLines()[0].find("is not a file"), std::string::npos);
    EXPECT_TRUE(backend.eventsOf("store", "flush").at(0).failed);
  }
}

// A store path that is a symbolic link: flushes write the file it names and the link stays.
TEST_F(KeyValueStoreTest, FlushesWriteThroughASymbolicLink) {
  struct Case {
    const char* name;
    fs::path link_target;  // as written in the link
    fs::path file;         // the file it names in the end
    bool chained;          // a second link between
  };
  const Case cases[] = {
      {"absolute", dir / "real.store", dir / "real.store", false},
      {"relative", "sub/real.store", dir / "sub" / "real.store", false},
      {"two links", dir / "middle", dir / "real.store", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    fs::create_symlink(c.link_target, path);
    if (c.chained) fs::create_symlink(c.file, dir / "middle");
    for (int generation = 1; generation <= 2; ++generation) {
      engine::KeyValueStore store;
      ASSERT_EQ(store.open(path), StoreOpen::Ok);
      EXPECT_EQ(store.getInteger("k"), generation - 1);  // the last flush, through the link
      store.setInteger("k", generation);
      ASSERT_TRUE(store.flush());
      EXPECT_TRUE(fs::is_symlink(path));
      EXPECT_EQ(fs::read_symlink(path), c.link_target);
      EXPECT_NE(readFile(c.file.string()).find("k=" + std::to_string(generation)),
                std::string::npos);
    }
    EXPECT_TRUE(fs::exists(c.file.string() + ".bak"));  // the siblings are the file's
    EXPECT_FALSE(fs::exists(path + ".bak"));
  }
}

// A whole file (its checksum holds) with lines that cannot be read keeps every other line;
// each bad one is named in the log, the file as it was is copied aside, and the next flush
// writes the good lines back.
TEST_F(KeyValueStoreTest, LinesThatCannotBeReadAreSetAsideAndTheOthersKept) {
  std::vector<std::string> lines = {"HINTS=3", "MUSIC=1"};
  for (int level = 1; level <= 10; ++level) {
    lines.push_back("get_LVL" + std::to_string(level) + "_SCORE=" + std::to_string(level * 10));
  }
  lines[2] = "get_LVL1_SCORE=2147483648";  // one past the largest int
  lines.insert(lines.end(), {"below=-2147483649", "letters=12a", "leading=007", "plus=+4",
                             "no equals sign", "=5", "MUSIC=0", "empty="});
  const std::string text = wholeStore(lines);
  writeFile(path, text);
  engine::KeyValueStore store;
  EXPECT_EQ(store.open(path), StoreOpen::Recovered);
  EXPECT_EQ(store.getInteger("HINTS"), 3);
  EXPECT_EQ(store.getInteger("MUSIC"), 1);  // the first of a repeated key
  EXPECT_EQ(store.getInteger("get_LVL1_SCORE"), 0);
  for (int level = 2; level <= 10; ++level) {
    EXPECT_EQ(store.getInteger("get_LVL" + std::to_string(level) + "_SCORE"), level * 10);
  }
  EXPECT_EQ(readFile(path + ".damaged"), text);
  EXPECT_EQ(readFile(path), text);  // in place until a flush writes the good lines
  const auto& log = backend.logLines();
  EXPECT_TRUE(logHas(log, "line 4 \"get_LVL1_SCORE=2147483648\" has a value that is not an int"));
  EXPECT_TRUE(logHas(log, "line 20 \"MUSIC=0\" repeats a key read before"));
  EXPECT_TRUE(logHas(log, "1 more line set aside"));  // eight named, then counted
  EXPECT_TRUE(logHas(log, "9 lines set aside, 11 keys read; the file as it was is kept as"));

  ASSERT_TRUE(store.flush());
  store.close();
  backend.clearEvents();
  engine::KeyValueStore reopened;
  EXPECT_EQ(reopened.open(path), StoreOpen::Ok);
  EXPECT_EQ(reopened.getInteger("get_LVL10_SCORE"), 100);
  EXPECT_TRUE(backend.logLines().empty());
  EXPECT_EQ(readFile(path + ".damaged"), text);
}

// A fallback copy with a bad line still gives back its good ones.
TEST_F(KeyValueStoreTest, AFallbackCopyWithABadLineGivesItsGoodLines) {
  writeFile(path, "torn");
  writeFile(path + ".bak", wholeStore({"HINTS=2", "get_LVL1_SCORE=99999999999"}));
  engine::KeyValueStore store;
  EXPECT_EQ(store.open(path), StoreOpen::Recovered);
  EXPECT_EQ(store.getInteger("HINTS"), 2);
  EXPECT_TRUE(logHas(backend.logLines(), "restored 1 keys from"));
}

// "-0" reads as 0 and is written back as it was, until the key is given another value.
TEST_F(KeyValueStoreTest, ANegativeZeroIsWrittenBackAsItWas) {
  writeFile(path, wholeStore({"a=-0", "b=-0"}));
  {
    engine::KeyValueStore store;
    ASSERT_EQ(store.open(path), StoreOpen::Ok);
    EXPECT_EQ(store.getInteger("a"), 0);
    store.setInteger("a", 0);  // the same value
    store.setInteger("b", 4);
    store.setInteger("b", 0);  // another value, then 0
    ASSERT_TRUE(store.flush());
  }
  const std::string text = readFile(path);
  EXPECT_NE(text.find("\na=-0\nb=0\n"), std::string::npos) << text;
  EXPECT_TRUE(backend.logLines().empty());
}

// The side files are the store's own: a link, a named pipe (read by someone or not), a folder
// or a file with another name in the place of "<file>.tmp" or "<file>.bak" is refused and left
// as it is, and the flush fails with a log line; the store's file keeps its last content.
TEST_F(KeyValueStoreTest, SideFilesThatAreNotTheStoresOwnFailTheFlushAndAreLeftAlone) {
  struct Case {
    const char* side;
    const char* kind;
    const char* says;
  };
  const Case cases[] = {
      {".tmp", "pipe", "is a named pipe"},
      {".tmp", "read pipe", "is a named pipe"},
      {".tmp", "link", "is a symbolic link"},
      {".tmp", "dangling link", "is a symbolic link"},
      {".tmp", "folder", "is a folder"},
      {".bak", "pipe", "is a named pipe"},
      {".bak", "read pipe", "is a named pipe"},
      {".bak", "link", "is a symbolic link"},
      {".bak", "dangling link", "is a symbolic link"},
      {".bak", "folder", "is a folder"},
      {".bak", "hard link", "has another name (a hard link)"},
  };
  const std::string victim = (dir / "victim.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.side) + " " + c.kind);
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeTwoGenerations(1, 2);
    const std::string side = path + c.side;
    fs::remove(side);
    writeFile(victim, "not the store's");
    const std::string kind = c.kind;
    int reader = -1;
    if (kind == "pipe" || kind == "read pipe") {
      ASSERT_EQ(::mkfifo(side.c_str(), 0600), 0);
    }
    if (kind == "read pipe") reader = ::open(side.c_str(), O_RDONLY | O_NONBLOCK);
    if (kind == "link") fs::create_symlink(victim, side);
    if (kind == "dangling link") fs::create_symlink(dir / "nowhere", side);
    if (kind == "folder") fs::create_directory(side);
    if (kind == "hard link") fs::create_hard_link(victim, side);
    const auto type = fs::symlink_status(side).type();

    engine::KeyValueStore store;
    store.setObserver(&backend);
    ASSERT_EQ(store.open(path), StoreOpen::Ok);
    EXPECT_EQ(store.getInteger("k"), 2);
    store.setInteger("k", 3);
    backend.clearEvents();
    ::alarm(20);  // a flush that blocks on the pipe ends the test instead of hanging it
    EXPECT_FALSE(store.flush());
    ::alarm(0);
    ASSERT_EQ(backend.logLines().size(), 1u);
    EXPECT_NE(backend.logLines()[0].find(side + "\": it " + c.says + "; progress not saved"),
              std::string::npos)
        << backend.logLines()[0];
    EXPECT_TRUE(backend.eventsOf("store", "flush").at(0).failed);
    EXPECT_EQ(fs::symlink_status(side).type(), type);
    EXPECT_EQ(readFile(victim), "not the store's");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    if (reader >= 0) {
      char byte = 0;
      EXPECT_LE(::read(reader, &byte, 1), 0) << "the flush wrote into the pipe";
      ::close(reader);
    }
    if (std::string(c.side) == ".bak") {
      EXPECT_FALSE(fs::exists(path + ".tmp"));
    }
    store.close();
    engine::KeyValueStore reopened;
    ASSERT_EQ(reopened.open(path), StoreOpen::Ok);
    EXPECT_EQ(reopened.getInteger("k"), 2);
  }
}

// A lock file that is there but cannot be taken refuses the store as a held lock does: two
// copies must never run on one store unlocked.
TEST_F(KeyValueStoreTest, ALockFileThatCannotBeTakenRefusesTheStore) {
  struct Case {
    const char* name;
    void (*make)(const std::string& lock);
  };
  const Case cases[] = {
      {"a folder", [](const std::string& lock) { fs::create_directories(lock + "/inside"); }},
      {"a named pipe", [](const std::string& lock) { ::mkfifo(lock.c_str(), 0600); }},
      {"a link to a file",
       [](const std::string& lock) {
         writeFile(lock + "-target", "");
         fs::create_symlink(lock + "-target", lock);
       }},
      {"a dangling link", [](const std::string& lock) { fs::create_symlink(lock + "-x", lock); }},
      {"a file this user cannot open",
       [](const std::string& lock) {
         writeFile(lock, "");
         fs::permissions(lock, fs::perms::none);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (::geteuid() == 0 && std::string(c.name) == "a file this user cannot open") {
      continue;  // permissions do not stop the superuser
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeTwoGenerations(1, 2);
    const std::string lock = path + ".lock";
    fs::remove(lock);
    c.make(lock);
    const auto type = fs::symlink_status(lock).type();
    EXPECT_EQ(engine::KeyValueStore::probe(path), StoreOpen::LockRefused);
    engine::KeyValueStore store;
    EXPECT_EQ(store.open(path), StoreOpen::LockRefused);
    EXPECT_TRUE(store.isRefused());
    EXPECT_EQ(store.getInteger("k"), 0);  // nothing read
    store.setInteger("k", 3);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(backend.logLines().size(), 1u);
    EXPECT_NE(backend.logLines()[0].find("cannot be locked"), std::string::npos);
    EXPECT_EQ(fs::symlink_status(lock).type(), type);
    EXPECT_FALSE(fs::exists(lock + "-x"));
  }
}

// Where no lock file can be made at first (the folder is missing), a flush takes the lock
// before it writes: a copy that started meanwhile and holds it keeps the store to itself.
TEST_F(KeyValueStoreTest, AFlushTakesTheLockThatCouldNotBeMadeAtOpen) {
  const std::string file = (dir / "later" / "progress.store").string();
  engine::KeyValueStore first;
  EXPECT_EQ(first.open(file), StoreOpen::Ok);
  fs::create_directories(dir / "later");
  {
    engine::KeyValueStore second;
    ASSERT_EQ(second.open(file), StoreOpen::Ok);  // this one got the lock
    first.setInteger("k", 9);
    backend.clearEvents();
    EXPECT_FALSE(first.flush());
    ASSERT_EQ(backend.logLines().size(), 1u);
    EXPECT_NE(backend.logLines()[0].find("in use by another copy of the game"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_TRUE(first.flush());
  EXPECT_EQ(engine::KeyValueStore::probe(file), StoreOpen::InUse);
}

}  // namespace
