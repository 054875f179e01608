// Kills a process that flushes the store (SIGKILL, at random moments, most of them during a
// flush), then checks what a restart would find: the store opens cleanly and holds at least
// the last value the killed process reported saved.
//
// Bounded for the suite: HO_KILL_TEST_KILLS kills (300 by default) or HO_KILL_TEST_SECONDS
// seconds (5 by default; 0 for no limit), whichever comes first. scripts/kill-test runs a long
// one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/key_value_store.h"
#include "tests/support/temp_dir.h"

namespace {

long setting(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

// What the killed process said: the last value it began to flush and the last it finished.
struct Reported {
  long begun = -1;
  long done = -1;
};

Reported readReport(const std::string& text) {
  Reported r;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) break;  // a torn last line was cut by the kill
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    long value = 0;
    if (std::sscanf(line.c_str(), "begin %ld", &value) == 1) r.begun = value;
    if (std::sscanf(line.c_str(), "done %ld", &value) == 1) r.done = value;
  }
  return r;
}

// Starts the flusher on `store` from `start`, kills it after `delay`, and returns its report.
Reported runAndKill(const std::string& store, long start, std::chrono::microseconds delay) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    const std::string first = std::to_string(start);
    ::execl(HO_STORE_FLUSHER, HO_STORE_FLUSHER, store.c_str(), first.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Killed is the expected end; an exit means the flusher itself failed.
  EXPECT_TRUE(WIFSIGNALED(status)) << "the flusher exited with status " << WEXITSTATUS(status);
  return readReport(text);
}

TEST(StoreKill, AfterAnyKillTheStoreLoadsAndHoldsTheLastCompletedFlush) {
  const long kills = setting("HO_KILL_TEST_KILLS", 300);
  const long seconds = setting("HO_KILL_TEST_SECONDS", 5);
  testing_world::TempDir dir;
  const std::string store = dir.file("progress.store");
  std::mt19937 random(20261224);
  // Mostly within the first flushes (a fresh process opens the store first), sometimes later.
  std::uniform_int_distribution<int> delay_us(0, 20000);

  const auto started = std::chrono::steady_clock::now();
  long next = 1;  // the first value the next process writes
  long made = 0, during_a_flush = 0, flushes = 0;
  for (; made < kills; ++made) {
    if (seconds > 0 && std::chrono::steady_clock::now() - started > std::chrono::seconds(seconds)) {
      break;
    }
    const Reported reported = runAndKill(store, next, std::chrono::microseconds(delay_us(random)));
    if (reported.begun > reported.done) ++during_a_flush;
    if (reported.done >= next) flushes += reported.done - next + 1;

    engine::KeyValueStore reopened;
    ASSERT_EQ(reopened.open(store), engine::StoreOpen::Ok) << "after kill " << made + 1;
    const long value = reopened.getInteger("counter");
    if (reported.done >= 0) {
      ASSERT_GE(value, reported.done) << "a reported flush was lost, kill " << made + 1;
    }
    // Nothing newer than what was being written can be there.
    ASSERT_LE(value, std::max(reported.begun, next - 1)) << "kill " << made + 1;
    next = value + 1;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("kill test: %ld kills in %.1f s, %ld of them during a flush; %ld flushes done\n",
              made, elapsed, during_a_flush, flushes);
  EXPECT_GT(made, 0);
  EXPECT_GT(during_a_flush, 0) << "no kill landed inside a flush";
}

}  // namespace
