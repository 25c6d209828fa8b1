/*
 * Splits the red, green and blue masks into maxima and shifts, then derives the other fields from
 * those; the format overload only picks the masks.
 */
#include "draw/pixel_format.h"

namespace hv {

PixelFormatInfo g_pixelFormat = MakePixelFormatInfo(platform::PixelFormat::XRGB8888);

static void Channel(uint32_t mask, uint32_t& max, uint16_t& shift) {
  max = mask;
  shift = 0;
  // A zero mask has no set bit to end the loop below, so it leaves with both outputs 0.
  if (!mask) return;
  while (!(max & 1u)) {
    max >>= 1;
    ++shift;
  }
}

PixelFormatInfo MakePixelFormatInfo(uint32_t maskR, uint32_t maskG, uint32_t maskB) {
  PixelFormatInfo pf;
  Channel(maskR, pf.maxR, pf.shiftR);
  Channel(maskG, pf.maxG, pf.shiftG);
  Channel(maskB, pf.maxB, pf.shiftB);
  // Mask 0x07E0 gives maximum 63 and shift 5, so shift5G is 6.
  pf.shift5R = static_cast<uint16_t>(pf.shiftR + (pf.maxR == 63 ? 1 : 0));
  pf.shift5G = static_cast<uint16_t>(pf.shiftG + (pf.maxG == 63 ? 1 : 0));
  pf.shift5B = static_cast<uint16_t>(pf.shiftB + (pf.maxB == 63 ? 1 : 0));
  // Each channel loses its top bit: RGB565 gives 0x7BEF, doubled to 0x7BEF7BEF.
  pf.halfMask = ((pf.maxR >> 1) << pf.shiftR) | ((pf.maxG >> 1) << pf.shiftG) | ((pf.maxB >> 1) << pf.shiftB);
  pf.doubleHalfMask = pf.halfMask | (pf.halfMask << 16);
  pf.white = (pf.maxR << pf.shiftR) | (pf.maxG << pf.shiftG) | (pf.maxB << pf.shiftB);
  return pf;
}

PixelFormatInfo MakePixelFormatInfo(platform::PixelFormat format) {
  switch (format) {
    case platform::PixelFormat::RGB565: return MakePixelFormatInfo(0xF800, 0x07E0, 0x001F);
    case platform::PixelFormat::RGB555: return MakePixelFormatInfo(0x7C00, 0x03E0, 0x001F);
    default: return MakePixelFormatInfo(0x00FF0000, 0x0000FF00, 0x000000FF);
  }
}

}  // namespace hv
