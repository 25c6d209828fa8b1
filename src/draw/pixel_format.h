// Channel layout of the back buffer, derived once at screen set-up and read
// by every software pixel routine.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace hv {

struct PixelFormatInfo {
  uint32_t maxR = 0, maxG = 0, maxB = 0;        // channel mask shifted down to bit 0
  uint16_t shiftR = 0, shiftG = 0, shiftB = 0;  // lowest set bit of each mask
  uint16_t shift5R = 0, shift5G = 0, shift5B = 0;  // +1 where the maximum is 63
  uint32_t halfMask = 0;        // per channel (max >> 1) << shift
  uint32_t doubleHalfMask = 0;  // halfMask | halfMask << 16
  uint32_t white = 0;           // every channel at its maximum
};

// Derives the info from the red, green and blue masks.
PixelFormatInfo MakePixelFormatInfo(uint32_t maskR, uint32_t maskG, uint32_t maskB);
// The masks of one of our surface formats.
PixelFormatInfo MakePixelFormatInfo(platform::PixelFormat format);

extern PixelFormatInfo g_pixelFormat;

// Game colour 0x00BBGGRR to a native pixel: channel c x (max + 1) / 256.
inline uint32_t ColorToPixel(const PixelFormatInfo& pf, uint32_t colorref) {
  const uint32_t r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
  return ((r * (pf.maxR + 1) / 256) << pf.shiftR) | ((g * (pf.maxG + 1) / 256) << pf.shiftG) |
         ((b * (pf.maxB + 1) / 256) << pf.shiftB);
}

}  // namespace hv
