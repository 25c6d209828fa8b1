// The frame clock of the message loop: the time stamp of the last frame
// step and the seconds it took, read by every effect that moves over time.
#pragma once

#include <cstdint>

namespace hv {

// Seconds between the last two frame steps (single precision).
extern float g_frameTime;

// Millisecond time stamp (platform::NowMs) of the last frame step.
extern uint32_t g_frameClock;

}  // namespace hv
