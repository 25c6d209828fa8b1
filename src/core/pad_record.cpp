/*
 * Holds the pad records and routes physical buttons to logical ones through each pad's masks. Game
 * start restores the one-to-one mapping, while a scene unload leaves it alone.
 */
#include "core/pad_record.h"

#include <cstddef>

namespace hv {

PadRecord g_pads[kPadRecords]{};

int32_t& PadAxis(PadRecord& pad, int k) {
  // Pins the offsets of the hats and buttons, so the ten cases below stay in record order.
  static_assert(offsetof(PadRecord, pov) == 32 && offsetof(PadRecord, logical) == 40);
  switch (k) {
    case 0: return pad.x;
    case 1: return pad.y;
    case 2: return pad.z;
    case 3: return pad.rx;
    case 4: return pad.ry;
    case 5: return pad.rz;
    case 6: return pad.slider[0];
    case 7: return pad.slider[1];
    case 8: return pad.pov[0];
    default: return pad.pov[1];
  }
}

void ResetPadsForGameStart() {
  for (PadRecord& p : g_pads) {
    p.x = p.y = 0;
    for (int b = 0; b < kPadButtons; ++b) {
      p.logical[b] = 0;
      p.mapMask[b] = 1 << b;
    }
  }
}

void ResetPadsForSceneUnload() {
  for (PadRecord& p : g_pads) {
    p.x = p.y = 0;
    for (int32_t& l : p.logical) l = 0;
  }
}

namespace elSystem {

void SetJoyButtonsByMask(int64_t pad, int32_t value, int64_t physical) {
  if (pad < 0 || pad >= kPadRecords || physical < 0 || physical >= kPadButtons) return;
  PadRecord& p = g_pads[pad];
  // A mask of 5 (bits 0 and 2) writes logical buttons 0 and 2; a mask of 0 writes none.
  const uint32_t mask = static_cast<uint32_t>(p.mapMask[physical]);
  for (int j = 0; j < kPadButtons; ++j)
    if (mask & (1u << j)) p.logical[j] = value;
}

}  // namespace elSystem
}  // namespace hv
