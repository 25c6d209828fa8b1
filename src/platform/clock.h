// The 32-bit millisecond clock and sleeps.  The clock wraps after 49.7
// days, so time spans are always unsigned 32-bit differences.  Tests switch
// to a fake clock that only moves when they set or advance it (or when the
// code sleeps on it).
#pragma once

#include <cstdint>

namespace hv::platform {

// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t NowMs();

// later - earlier on the wrapping clock.
constexpr uint32_t ElapsedMs(uint32_t later, uint32_t earlier) { return later - earlier; }

// Gives up the processor for about ms milliseconds (0: yields once).  With
// the fake clock in use it advances the fake time by ms instead.
void SleepMs(uint32_t ms);

// Fake clock for tests: once enabled, NowMs returns the fake time.
void UseFakeClock(bool on);
void SetFakeNow(uint32_t ms);
void AdvanceFakeClock(uint32_t ms);
bool FakeClockInUse();

}  // namespace hv::platform
