// Joystick pad records: seven of 184 bytes (record 0 unused, pads 1..6),
// saved whole in save files.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kPadButtons = 12;
constexpr int kPadRecords = 7;

struct PadRecord {
  int32_t x, y, z;     // axes -1000..1000 (dead zone 5000 on x, y, z)
  int32_t rx, ry, rz;  // rotations, raw device values
  int32_t slider[2];
  int32_t pov[2];
  int32_t logical[kPadButtons];   // logical button states 0/1
  int32_t physical[kPadButtons];  // physical button states 0/1
  int32_t mapMask[kPadButtons];   // bit j of mask b: physical b drives logical j
};
static_assert(sizeof(PadRecord) == 184);

extern PadRecord g_pads[kPadRecords];

}  // namespace hv
