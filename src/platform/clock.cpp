/*
 * Supplies milliseconds and sleeps from either the system's monotonic clock or a settable fake
 * one, chosen by a shared atomic flag on each call. Sleeping on the fake clock adds to its time
 * and returns at once. Switching the flag leaves the fake time as it was.
 */
#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sched.h>

namespace hv::platform {
namespace {
std::atomic<bool> g_fake{false};
std::atomic<uint32_t> g_fakeNow{0};
}  // namespace

uint32_t NowMs() {
  if (g_fake.load(std::memory_order_relaxed)) return g_fakeNow.load(std::memory_order_relaxed);
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void SleepMs(uint32_t ms) {
  if (g_fake.load(std::memory_order_relaxed)) {
    g_fakeNow.fetch_add(ms, std::memory_order_relaxed);
    return;
  }
  if (ms == 0) {
    sched_yield();
    return;
  }
  // nanosleep needs nanoseconds below one second, so 1500 ms splits into 1 s and 500000000 ns.
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem;
  while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void UseFakeClock(bool on) { g_fake.store(on, std::memory_order_relaxed); }
void SetFakeNow(uint32_t ms) { g_fakeNow.store(ms, std::memory_order_relaxed); }
void AdvanceFakeClock(uint32_t ms) { g_fakeNow.fetch_add(ms, std::memory_order_relaxed); }
bool FakeClockInUse() { return g_fake.load(std::memory_order_relaxed); }

}  // namespace hv::platform
