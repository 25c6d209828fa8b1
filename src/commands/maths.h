// The clock the system commands read, with a seam for tests.
#pragma once

#include <cstdint>

namespace hv {

struct LocalTime {
  int32_t year, month, day, hour, minute, second, millisecond, weekday;  // month 1-12, weekday 0 = Sunday
};

// The local wall clock (tests install their own).
extern LocalTime (*g_localTimeSource)();
// Seconds since 1970, low 32 bits (the seed of a seed command given 0 or less).
extern uint32_t (*g_epochSecondsSource)();

}  // namespace hv
