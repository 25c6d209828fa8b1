/*
 * Turns the channel masks of a pixel format into shifts and maxima, and defines the shared format
 * record.
 */
#include "draw/texture_format.h"

namespace hv {

TextureFormatInfo g_textureFormat;

static void Channel(uint32_t mask, uint16_t& shift, uint32_t& max) {
  shift = 0;
  max = mask;
  // An absent channel keeps shift 0 and max 0; without this return the loop would never end.
  if (!mask) return;
  // Mask 0xF800 ends with shift 11 and max 31.
  while (!(max & 1u)) {
    max >>= 1;
    ++shift;
  }
}

TextureFormatInfo MakeTextureFormatInfo(uint32_t bitCount, uint32_t alphaMask, uint32_t redMask, uint32_t greenMask,
                                        uint32_t blueMask) {
  // The index stays -1 here.
  TextureFormatInfo t;
  t.bitCount = bitCount;
  t.alphaMask = alphaMask;
  t.redMask = redMask;
  t.greenMask = greenMask;
  t.blueMask = blueMask;
  Channel(alphaMask, t.alphaShift, t.alphaMax);
  Channel(redMask, t.redShift, t.redMax);
  Channel(greenMask, t.greenShift, t.greenMax);
  Channel(blueMask, t.blueShift, t.blueMax);
  return t;
}

}  // namespace hv
