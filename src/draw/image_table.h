// The 1024 image slots of the whole run.  Slots 0-3 are the internal
// screen-size surfaces; 4-1023 are given out by the image loaders.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/surface.h"

namespace hv {

constexpr int kImageSlots = 1024;
constexpr int kFirstLoadableSlot = 4;

struct ImageSlot {
  std::unique_ptr<platform::Surface> surface;  // none when free
  char name[31] = {};     // empty = free; "*" = made by CreateObject
  int32_t restoreKind = 2;
  int32_t colorKey = 0;   // COLORREF the key was made from, -1 = top-left pixel
  uint16_t width = 0, height = 0;
};

extern ImageSlot ImageTable[kImageSlots];
// The loaded bitmap's own size before texture rounding, by slot.
extern int32_t ImageBitmapWidth[kImageSlots];
extern int32_t ImageBitmapHeight[kImageSlots];

// The slot's surface, or nullptr for a free slot or a number out of range.
inline platform::Surface* SlotSurface(int64_t slot) {
  return (slot >= 0 && slot < kImageSlots) ? ImageTable[slot].surface.get() : nullptr;
}

}  // namespace hv
