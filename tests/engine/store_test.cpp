/*
 * Writes values through one KeyValueStore, flushes them to a real file, then opens the same path
 * with a second store, so what is read back has to come from disk and not from memory. Damage is
 * made in between by rewriting or removing the file. The fixture installs a headless backend
 * before each test and shuts the engine down afterwards; the tests read its log lines and also
 * hand it to a store as the observer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/key_value_store.h"

namespace {

namespace fs = std::filesystem;

struct StoreTest : ::testing::Test {
  engine::HeadlessBackend backend;
  fs::path dir;
  std::string path;
  void SetUp() override {
    // The folder carries the test's name, so tests of this fixture do not share files. It is
    // removed before it is created, or a leftover of an aborted run could supply a fallback copy.
    dir = fs::temp_directory_path() /
          ("ho_store_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "progress").string();
    engine::install(backend.platform(), {"", ""});
  }
  void TearDown() override {
    engine::shutdown();
    fs::remove_all(dir);
  }
  static void writeFile(const std::string& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
};

TEST_F(StoreTest, ValuesSurviveReopenAndAbsentKeysReadZero) {
  engine::KeyValueStore store;
  EXPECT_TRUE(store.open(path));
  EXPECT_EQ(store.getInteger("get_Hints"), 0);
  store.setInteger("get_Hints", 3);
  store.setInteger("get_LVL2_UNLOCK", 1);
  store.setInteger("get_score", -25);
  ASSERT_TRUE(store.flush());

  engine::KeyValueStore again;
  EXPECT_TRUE(again.open(path));
  EXPECT_EQ(again.getInteger("get_Hints"), 3);
  EXPECT_EQ(again.getInteger("get_LVL2_UNLOCK"), 1);
  EXPECT_EQ(again.getInteger("get_score"), -25);
  EXPECT_EQ(again.getInteger("get_LVL3_UNLOCK"), 0);
}

TEST_F(StoreTest, DamagedFileFallsBackToTheLastGoodCopyAndIsKeptAside) {
  engine::KeyValueStore store;
  store.open(path);
  store.setInteger("get_LVL1_SCORE", 70);
  store.flush();  // first good file
  store.setInteger("get_LVL1_SCORE", 90);
  store.flush();  // second good file; the first is now the fallback copy

  // An empty file, one without the header, and one whose header and value line are well formed but
  // which has no checksum trailer. The last says 90, so reading 70 shows that the fallback was
  // used. Reading 70 again in each round shows that a failed open leaves the fallback copy in
  // place.
  const std::string garbage[] = {"", "\x89PNG garbage\n",
                                 "hidden-objects-store 1\nget_LVL1_SCORE=90\n"};
  for (const std::string& text : garbage) {
    writeFile(path, text);
    engine::KeyValueStore reopened;
    EXPECT_FALSE(reopened.open(path));
    EXPECT_EQ(reopened.getInteger("get_LVL1_SCORE"), 70) << "content: " << text;
    EXPECT_TRUE(fs::exists(path + ".damaged"));
  }
}

TEST_F(StoreTest, TornTailIsDetectedByTheChecksum) {
  engine::KeyValueStore store;
  store.open(path);
  store.setInteger("get_LVL1_SCORE", 40);
  store.flush();
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Turns 40 into 90, still a well-formed integer, so parsing the line alone would not reveal the
  // change.
  text[text.find("40")] = '9';  // same length, wrong checksum
  writeFile(path, text);
  engine::KeyValueStore reopened;
  EXPECT_FALSE(reopened.open(path));
  EXPECT_EQ(reopened.getInteger("get_LVL1_SCORE"), 0);  // no good copy: empty, file kept aside
  EXPECT_TRUE(fs::exists(path + ".damaged"));
  EXPECT_FALSE(backend.logLines().empty());
}

TEST_F(StoreTest, FlushInterruptedBetweenRenamesLosesNothing) {
  engine::KeyValueStore store;
  store.open(path);
  store.setInteger("get_Hints", 2);
  store.flush();
  // No value has changed, but this flush turns the first file into the fallback copy; without it
  // the removal below would leave nothing to recover.
  store.flush();
  fs::remove(path);  // as if the process died after keeping the fallback copy
  engine::KeyValueStore reopened;
  reopened.open(path);
  EXPECT_EQ(reopened.getInteger("get_Hints"), 2);
}

TEST_F(StoreTest, ObserverSeesEverySetAndFlush) {
  engine::KeyValueStore store;
  store.setObserver(&backend);
  // The observer is attached before this call, so the count of two below also shows that opening
  // reports nothing.
  store.open("");
  store.setInteger("get_score", 10);
  store.flush();
  const auto events = backend.eventsOf("store");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].op, "set");
  EXPECT_EQ(events[0].text, "get_score");
  EXPECT_EQ(events[0].value, 10);
  EXPECT_EQ(events[1].op, "flush");
}

TEST_F(StoreTest, ObserverHearsOfTheFlushOnceTheNewFileIsInPlace) {
  // A host that copies the store elsewhere on every flush must find the new content.
  struct Copier : engine::StoreObserver {
    std::string path;
    std::string seen;
    void stored(const std::string&, int) override {}
    void flushed() override {
      std::ifstream in(path, std::ios::binary);
      seen.assign(std::istreambuf_iterator<char>(in), {});
    }
  } copier;
  copier.path = path;
  engine::KeyValueStore store;
  store.open(path);
  store.setObserver(&copier);
  store.setInteger("get_LVL4_SCORE", 80);
  ASSERT_TRUE(store.flush());
  EXPECT_NE(copier.seen.find("get_LVL4_SCORE=80"), std::string::npos);
}

}  // namespace
