// Joystick pad records: seven of 184 bytes (record 0 unused, pads 1..6),
// saved whole in save files.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kPadButtons = 12;
constexpr int kPadRecords = 7;
constexpr int kFirstPad = 1, kLastPad = 6;
constexpr int kPadAxes = 10;  // x .. pov[1], in record order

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

// Axis k (0..9) of a pad in record order: x, y, z, rx, ry, rz, sliders, hats.
int32_t& PadAxis(PadRecord& pad, int k);

// Game start: X, Y and the logical buttons := 0, mask b := 1 << b.
void ResetPadsForGameStart();
// Scene unload: X, Y and the logical buttons := 0; masks, physical buttons
// and the other axes kept.
void ResetPadsForSceneUnload();

namespace elSystem {
// For each logical button j whose bit is set in the pad's mask of the given
// physical button (0..11): logical state j := value.  Pads outside 0..6 and
// buttons outside 0..11 do nothing.
void SetJoyButtonsByMask(int64_t pad, int32_t value, int64_t physical);
}  // namespace elSystem

}  // namespace hv
