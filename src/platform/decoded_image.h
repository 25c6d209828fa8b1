// A decoded bitmap in memory: what the BMP and PNG readers and the built-in
// resources produce and what the image loaders copy into a surface.  It
// keeps what the loaders need to know of the original bitmap (its bits per
// pixel and palette) beside pixels that are easy to walk.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hv {

// Largest image side and pixel count any reader accepts; anything larger
// is refused before a buffer is sized for it.
constexpr int32_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

inline bool ImageSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

struct Dib {
  int32_t width = 0, height = 0;
  // Bits per pixel of the bitmap as stored: 1, 4, 8, 16, 24 or 32.
  int32_t bitCount = 0;
  // True: pixels are palette indices, one byte each.  False: four bytes per
  // pixel, blue, green, red and a fourth byte (a 32-bit bitmap's own fourth
  // byte, its alpha for a PNG; 0 for every other bitmap).
  bool indexed = false;
  // Palette entries as 0x00RRGGBB; indexed bitmaps have 2^bitCount entries
  // so that every index that fits the bit count has a colour.
  std::vector<uint32_t> palette;
  // Rows top-down, no padding.
  std::vector<uint8_t> pixels;

  // The pixel at (x, y) as 0xXXRRGGBB; callers keep (x, y) inside.
  uint32_t at(int32_t x, int32_t y) const {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (indexed) return palette[pixels[i]];
    const uint8_t* p = &pixels[i * 4];
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
};

// Reads a PNG image (starting with its signature) with the loaders'
// transforms: 16-bit channels stripped, grey with alpha loses its alpha,
// transparency chunks ignored, palettes from the file or a grey ramp.
bool DecodePng(std::span<const uint8_t> bytes, Dib& out);

}  // namespace hv
