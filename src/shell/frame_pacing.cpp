#include "shell/frame_pacing.h"

namespace hv {

int32_t NextFramePeriod(int32_t& phase60, int32_t vsyncMode, int32_t targetFps) {
  if (targetFps < 1) targetFps = 1;
  if (vsyncMode == 0) {
    if (targetFps != 60) return static_cast<int32_t>(1000.0 / targetFps);
    if (phase60 < 2) {
      ++phase60;
      return phase60 == 2 ? 16 : 17;
    }
    phase60 = 0;
    return 17;
  }
  if (targetFps == 60) return 13;
  return static_cast<int32_t>(1000.0 / targetFps) - 3;
}

void WaitFramePeriod(uint32_t stamp, int32_t period, int32_t sleepMode, const PacingClock& clock) {
  if (period <= 0) return;
  // The remaining time, bounded by the period: a clock that went back (or a
  // stamp ahead of it) ends the wait rather than stretching it.
  auto remaining = [&]() -> int32_t {
    const int32_t elapsed = ElapsedSince(stamp, clock.now());
    if (elapsed < 0 || elapsed >= period) return 0;
    return period - elapsed;
  };
  if (sleepMode == -1) {
    while (remaining() > 0) {
    }
  } else if (sleepMode == 0) {
    while (remaining() > 0) clock.sleep(0);
  } else {
    const int32_t r = remaining();
    if (r > 0) clock.sleep(static_cast<uint32_t>(r));
  }
}

bool UpdateFpsMeter(FramePacer& pacer, uint32_t now, float& measuredRate) {
  bool updated = false;
  if (ElapsedSince(pacer.fpsNext, now) >= 0) {
    measuredRate = static_cast<float>(pacer.fpsCount * 0.5);
    pacer.fpsNext = now + 2000;
    pacer.fpsCount = 0;
    updated = true;
  }
  if (pacer.fpsCount < 999) ++pacer.fpsCount;
  return updated;
}

}  // namespace hv
