// Writers of image files for test fixtures: Windows bitmaps of every form the
// loaders read (and broken ones, by editing the bytes afterwards) and PNG
// files through libpng's write side.
#pragma once

#include <cstdint>
#include <vector>

namespace hv::test {

struct BmpSpec {
  int32_t width = 0, height = 0;
  int bitCount = 24;            // 1, 2, 4, 8, 16, 24 or 32
  bool topDown = false;         // negative height
  bool coreHeader = false;      // 12-byte header, 3-byte palette entries
  uint32_t infoHeaderSize = 40; // 40, 52, 56, 108 or 124 when not core
  uint32_t compression = 0;     // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS
  uint32_t colorsUsed = 0;      // written as given (0 = all)
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16/32 bits
  // Top-down pixels: palette indices, or for 16/32 bits the raw pixel value,
  // or for 24 bits 0x00RRGGBB.  Ignored when rawBits is given.
  std::vector<uint32_t> pixels;
  // Pixel data written as is (RLE streams, truncated data).
  std::vector<uint8_t> rawBits;
};

// A complete bitmap file ("BM" signature, offsets filled in).
std::vector<uint8_t> WriteBmp(const BmpSpec& spec);

// A 24-bit bottom-up bitmap of 0x00RRGGBB pixels (top-down in the vector).
std::vector<uint8_t> WriteBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& rgb);

struct PngSpec {
  uint32_t width = 0, height = 0;
  int colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGB + alpha
  int bitDepth = 8;
  bool interlace = false;
  std::vector<uint32_t> palette;  // 0x00RRGGBB, colour type 3
  // Samples of every channel of every pixel, top-down, at the bit depth.
  std::vector<uint16_t> samples;
  bool withTrns = false;  // a transparency chunk (palette: entry 0 clear)
};

// A complete PNG file; empty when libpng refused the description.
std::vector<uint8_t> WritePng(const PngSpec& spec);

// An 8-bit RGB PNG (6 = with alpha) of 0xAARRGGBB pixels, top-down.
std::vector<uint8_t> WritePngRgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha);

}  // namespace hv::test
