#include "engine/sdl/mapping_guard.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace engine::sdl {
namespace {

// A handful of font faces are mapped at a time; a mapping beyond these is not made.
constexpr int kGuards = 32;

// Read by the signal handler, so lock-free atomics only. A free guard has begin 0.
struct Guard {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};  // the end of the mapping's last page
  std::atomic<bool> cut_short{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);

Guard g_guards[kGuards];
struct sigaction g_previous {};
std::once_flag g_installed;

// A SIGBUS that is not a guarded mapping's, handled as it would have been without us.
void passOn(int signal, siginfo_t* info, void* context) {
  if ((g_previous.sa_flags & SA_SIGINFO) != 0) {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  const bool sent = info->si_code <= 0;  // by kill or raise, not by a fault
  if (sent && g_previous.sa_handler == SIG_IGN) return;
  // With the default action back, a fault happens again on return and ends the process, as
  // a signal sent is raised again.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGBUS, &standard, nullptr);
  if (sent) raise(signal);
}

void onBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code == BUS_ADRERR) {
    for (Guard& guard : g_guards) {
      const std::uintptr_t begin = guard.begin.load(std::memory_order_acquire);
      const std::uintptr_t end = guard.end.load(std::memory_order_acquire);
      if (begin == 0 || address < begin || address >= end) continue;
      // mmap is a plain system call here, safe in a handler; the read is made again on
      // return and sees zeros.
      void* zeros = mmap(reinterpret_cast<void*>(begin), end - begin, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros == MAP_FAILED) break;
      guard.cut_short.store(true, std::memory_order_release);
      return;
    }
  }
  passOn(signal, info, context);
}

void install() {
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &g_previous);
}

}  // namespace

int guardMapping(const void* begin, std::size_t size) {
  std::call_once(g_installed, install);
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  for (int i = 0; i < kGuards; ++i) {
    Guard& guard = g_guards[i];
    bool free = false;
    if (!guard.taken.compare_exchange_strong(free, true)) continue;
    guard.cut_short.store(false);
    guard.end.store(first + (size + page - 1) / page * page, std::memory_order_release);
    guard.begin.store(first, std::memory_order_release);
    return i;
  }
  return -1;
}

void unguardMapping(int guard) {
  if (guard < 0 || guard >= kGuards) return;
  g_guards[guard].begin.store(0, std::memory_order_release);
  g_guards[guard].end.store(0, std::memory_order_release);
  g_guards[guard].taken.store(false);
}

bool mappingCutShort(int guard) {
  return guard >= 0 && guard < kGuards && g_guards[guard].cut_short.load(std::memory_order_acquire);
}

}  // namespace engine::sdl

#else

namespace engine::sdl {

int guardMapping(const void*, std::size_t) {
  return -1;
}
void unguardMapping(int) {}
bool mappingCutShort(int) {
  return false;
}

}  // namespace engine::sdl

#endif
