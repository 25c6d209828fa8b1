// Frame pacing: the frame period by vertical-sync mode and target rate, the
// wait by the sleep mode, and the frame-rate meter.  Time is the 32-bit
// millisecond clock; every difference is taken modulo 2^32 and read as a
// signed number, so that a clock that wraps or is reset never makes a wait
// endless or a meter stop.
#pragma once

#include <cstdint>

namespace hv {

// The clock and sleep the pacing uses (a seam for tests).
struct PacingClock {
  uint32_t (*now)();
  void (*sleep)(uint32_t milliseconds);  // 0 gives the processor up once
};

struct FramePacer {
  int32_t phase60 = 0;        // 0..2 of the 17, 16, 17 pattern
  bool stamped = false;       // the wait stamp has been taken once
  uint32_t waitStamp = 0;     // the time the frame wait measures from
  bool skipNextWait = false;  // a skipped or failed present: the next frame does not wait
  int32_t fpsCount = 0;
  uint32_t fpsNext = 0;       // time of the next rate update
};

// The frame period in milliseconds; advances the 60-fps phase.
int32_t NextFramePeriod(int32_t& phase60, int32_t vsyncMode, int32_t targetFps);

// Milliseconds from stamp to now as a signed number (negative when the
// clock went back or the stamp lies ahead).
inline int32_t ElapsedSince(uint32_t stamp, uint32_t now) { return static_cast<int32_t>(now - stamp); }

// Waits until period milliseconds have passed since stamp: sleep mode -1
// spins, 0 gives the processor up while waiting, any other value sleeps
// once for the remaining time.  A period of 0 or less, or a stamp that lies
// ahead of the clock, does not wait.
void WaitFramePeriod(uint32_t stamp, int32_t period, int32_t sleepMode, const PacingClock& clock);

// The meter: every 2000 ms the measured rate becomes half the frames
// counted; then the count grows by one (at most 999).  True when the rate
// was updated.
bool UpdateFpsMeter(FramePacer& pacer, uint32_t now, float& measuredRate);

}  // namespace hv
