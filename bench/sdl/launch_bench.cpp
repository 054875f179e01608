// Launch to first frame with the full asset pack.
//
// In the process: backend up, engine installed, the native entries run (title scene built,
// music started, progress read) and the first frame drawn offscreen.
//
// From exec: the desktop player started as a program, to the moment it says its first frame
// is shown, with the sound device opened on a thread while the game starts against opened
// before the first frame (the old way). The player gets the environment's display (SDL's
// offscreen driver unless one is named) and the machine's own sound drivers, whatever the
// environment chose for this program: the figure that matters is the one on a machine
// without a sound device, where finding that out takes its time.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/sdl/game_driver.h"

extern char** environ;

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto driver = std::make_unique<bench_sdl::GameDriver>(/*audio=*/true);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    driver.reset();  // tearing down is not part of the launch
  }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

#ifdef HO_PLAYER

// The environment for the player: this one's, without a chosen sound driver, with a display.
std::vector<std::string> playerEnvironment() {
  std::vector<std::string> env;
  bool display = false;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
    display = display || entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0;
    env.push_back(entry);
  }
  if (!display) env.push_back("SDL_VIDEODRIVER=offscreen");
  return env;
}

// Seconds from spawning the player to its line saying the first frame is shown; negative
// when it exits without one.
double execToFirstFrame(const char* audio, const std::string& store) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args = {HO_PLAYER, "play",    "--frames", "2",          "--audio",
                                   audio,     "--store", store,      "--renderer", "software"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = playerEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, HO_PLAYER, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double seconds = -1;
  if (spawned == 0) {
    std::string text;
    char buffer[512];
    ssize_t n;
    while (seconds < 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      if (text.find("play: first frame shown") != std::string::npos) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return seconds;
}

// Argument: the sound device opened on a thread (1) or before the first frame (0).
void BM_ExecToFirstFrame(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ho_launch_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string store = (dir / "progress").string();
  const char* audio = state.range(0) != 0 ? "background" : "wait";
  for (auto _ : state) {
    const double seconds = execToFirstFrame(audio, store);
    if (seconds < 0) {
      state.SkipWithError("the player showed no first frame");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ExecToFirstFrame)
    ->ArgName("audio_in_background")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

#endif

}  // namespace
