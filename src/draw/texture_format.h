// The pixel layout of the chosen texture format: bit count and, per channel,
// mask, position of the lowest mask bit and the mask shifted down by it.
// Chosen by the 3D layer's start-up; read by the texture loaders, the colour
// key and alpha routines and the text texture passes.
#pragma once

#include <cstdint>

namespace hv {

struct TextureFormatInfo {
  int32_t index = -1;  // into the device's format list; -1 while none is chosen
  uint32_t bitCount = 0;
  uint32_t alphaMask = 0, redMask = 0, greenMask = 0, blueMask = 0;
  uint16_t alphaShift = 0, redShift = 0, greenShift = 0, blueShift = 0;
  uint32_t alphaMax = 0, redMax = 0, greenMax = 0, blueMax = 0;
};

// Fills shifts and maxima from the bit count and the four masks.
TextureFormatInfo MakeTextureFormatInfo(uint32_t bitCount, uint32_t alphaMask, uint32_t redMask, uint32_t greenMask,
                                        uint32_t blueMask);

extern TextureFormatInfo g_textureFormat;

}  // namespace hv
