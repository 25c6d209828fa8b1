// Windows bitmap reader: core, info (40, 52, 56), V4, V5 and OS/2 2.x headers,
// 1/4/8-bit palettes, 16/24/32-bit pixels with default or explicit channel
// masks, bottom-up and top-down rows, RLE4 and RLE8.  Every size, offset and
// count is checked against the file before it is used.
#include <algorithm>
#include <bit>
#include <cstring>

#include "draw/bitmap.h"
#include "platform/byte_reader.h"

namespace hv {

namespace {

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

struct BmpHeader {
  int64_t width = 0, height = 0;  // height > 0
  bool topDown = false;
  uint32_t bitCount = 0, compression = kRgb, colorsUsed = 0, imageSize = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  size_t paletteOffset = 0, paletteEntrySize = 4;
};

// A channel mask must be one run of set bits.
bool ContiguousMask(uint32_t m) {
  if (!m) return false;
  const uint32_t low = m >> std::countr_zero(m);
  return (low & (low + 1)) == 0;
}

bool ValidMasks(const uint32_t (&m)[3], uint32_t bitCount) {
  const uint64_t limit = (uint64_t{1} << bitCount) - 1;
  for (int i = 0; i < 3; ++i)
    if (!ContiguousMask(m[i]) || m[i] > limit) return false;
  return !(m[0] & m[1]) && !(m[0] & m[2]) && !(m[1] & m[2]);
}

// Parses the file and info headers of `file` (its first byte is where the
// signature would be, which is checked only when asked).
bool ReadHeader(std::span<const uint8_t> file, bool checkSignature, BmpHeader& h, size_t& bitsOffset) {
  ByteReader r(file);
  uint8_t sig[2];
  uint32_t fileSize, reserved, offBits, headerSize;
  if (!r.read(sig, 2) || !r.u32(fileSize) || !r.u32(reserved) || !r.u32(offBits) || !r.u32(headerSize)) return false;
  if (checkSignature && (sig[0] != 'B' || sig[1] != 'M')) return false;
  const size_t headerStart = 14;
  if (headerSize > file.size() - headerStart) return false;
  uint16_t planes = 0;
  if (headerSize == 12) {
    uint16_t w, hh, bits;
    if (!r.u16(w) || !r.u16(hh) || !r.u16(planes) || !r.u16(bits)) return false;
    h.width = w;
    h.height = hh;
    h.bitCount = bits;
    h.paletteEntrySize = 3;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  } else if (headerSize == 16 || headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
             headerSize == 108 || headerSize == 124) {
    int32_t w, hh;
    uint16_t bits;
    if (!r.i32(w) || !r.i32(hh) || !r.u16(planes) || !r.u16(bits)) return false;
    h.width = w;
    h.height = hh;
    h.bitCount = bits;
    if (headerSize >= 40) {
      int32_t xppm, yppm;
      uint32_t important;
      if (!r.u32(h.compression) || !r.u32(h.imageSize) || !r.i32(xppm) || !r.i32(yppm) || !r.u32(h.colorsUsed) ||
          !r.u32(important))
        return false;
    }
    // OS/2 2.x headers number their compressions differently (3 and 4 are
    // Huffman and 24-bit RLE there); only their plain and RLE forms are read.
    const bool os2 = headerSize == 16 || headerSize == 64;
    if (os2 && h.compression != kRgb && h.compression != kRle8 && h.compression != kRle4) return false;
    if (h.compression == kBitfields) {
      if (h.bitCount != 16 && h.bitCount != 32) return false;
      // Masks sit inside the larger headers, after the 40-byte one.
      if (!r.u32(h.masks[0]) || !r.u32(h.masks[1]) || !r.u32(h.masks[2])) return false;
    }
  } else {
    return false;
  }
  if (planes != 1) return false;
  if (h.height < 0) {
    h.topDown = true;
    h.height = -h.height;
  }
  if (!ImageSizeAllowed(h.width, h.height)) return false;
  switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  switch (h.compression) {
    case kRgb: break;
    case kRle8: if (h.bitCount != 8 || h.topDown) return false; break;
    case kRle4: if (h.bitCount != 4 || h.topDown) return false; break;
    case kBitfields: break;
    default: return false;
  }
  if (h.compression != kBitfields) {
    if (h.bitCount == 16) {
      h.masks[0] = 0x7C00; h.masks[1] = 0x03E0; h.masks[2] = 0x001F;
    } else if (h.bitCount == 32) {
      h.masks[0] = 0x00FF0000; h.masks[1] = 0x0000FF00; h.masks[2] = 0x000000FF;
    }
  }
  if ((h.bitCount == 16 || h.bitCount == 32) && !ValidMasks(h.masks, h.bitCount)) return false;
  h.paletteOffset = headerStart + headerSize + (headerSize == 40 && h.compression == kBitfields ? 12 : 0);
  if (offBits < headerStart + headerSize || offBits > file.size()) return false;
  bitsOffset = offBits;
  return true;
}

bool ReadPalette(std::span<const uint8_t> file, const BmpHeader& h, Dib& out) {
  const uint32_t full = 1u << h.bitCount;
  uint32_t count = (h.paletteEntrySize == 4 && h.colorsUsed) ? h.colorsUsed : full;
  if (count > full) return false;
  const uint64_t end = h.paletteOffset + uint64_t{count} * h.paletteEntrySize;
  if (end > file.size()) return false;
  out.palette.assign(full, 0);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = file.data() + h.paletteOffset + size_t{i} * h.paletteEntrySize;
    out.palette[i] = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
  }
  // Indices the file's palette does not cover are refused while decoding.
  return true;
}

// One channel of a masked pixel scaled to 0..255, rounded.
inline uint32_t Channel8(uint32_t v, uint32_t mask) {
  const int shift = std::countr_zero(mask);
  const uint64_t max = mask >> shift;
  return static_cast<uint32_t>(((((v & mask) >> shift) * uint64_t{255}) + max / 2) / max);
}

bool DecodeUncompressed(std::span<const uint8_t> file, size_t off, const BmpHeader& h, uint32_t paletteCount,
                        Dib& out) {
  const uint64_t stride = ((h.width * h.bitCount + 31) / 32) * 4;
  const uint64_t lastRow = (h.width * h.bitCount + 7) / 8;
  // The last row's padding may be missing; its pixels may not.
  if (stride * static_cast<uint64_t>(h.height - 1) + lastRow > file.size() - off) return false;
  const size_t w = static_cast<size_t>(h.width);
  const bool standard32 = h.bitCount == 32 && h.masks[0] == 0x00FF0000 && h.masks[1] == 0x0000FF00 &&
                          h.masks[2] == 0x000000FF;
  for (int64_t y = 0; y < h.height; ++y) {
    const int64_t fileRow = h.topDown ? y : h.height - 1 - y;
    const uint8_t* src = file.data() + off + static_cast<size_t>(fileRow) * stride;
    if (out.indexed) {
      uint8_t* dst = &out.pixels[static_cast<size_t>(y) * w];
      for (size_t x = 0; x < w; ++x) {
        uint32_t idx;
        switch (h.bitCount) {
          case 1: idx = (src[x >> 3] >> (7 - (x & 7))) & 1; break;
          case 4: idx = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15; break;
          default: idx = src[x]; break;
        }
        if (idx >= paletteCount) return false;
        dst[x] = static_cast<uint8_t>(idx);
      }
      continue;
    }
    uint8_t* dst = &out.pixels[static_cast<size_t>(y) * w * 4];
    for (size_t x = 0; x < w; ++x, dst += 4) {
      if (h.bitCount == 24) {
        dst[0] = src[x * 3];
        dst[1] = src[x * 3 + 1];
        dst[2] = src[x * 3 + 2];
        dst[3] = 0;
      } else if (standard32) {
        std::memcpy(dst, src + x * 4, 4);
      } else {
        uint32_t v = h.bitCount == 16 ? static_cast<uint32_t>(src[x * 2] | src[x * 2 + 1] << 8)
                                      : static_cast<uint32_t>(src[x * 4]) | static_cast<uint32_t>(src[x * 4 + 1]) << 8 |
                                            static_cast<uint32_t>(src[x * 4 + 2]) << 16 |
                                            static_cast<uint32_t>(src[x * 4 + 3]) << 24;
        dst[0] = static_cast<uint8_t>(Channel8(v, h.masks[2]));
        dst[1] = static_cast<uint8_t>(Channel8(v, h.masks[1]));
        dst[2] = static_cast<uint8_t>(Channel8(v, h.masks[0]));
        dst[3] = 0;
      }
    }
  }
  return true;
}

// RLE4/RLE8 into bottom-up coordinates.  Runs that leave the row, rows past
// the top and indices outside the palette refuse the file; data that ends
// without its end-of-bitmap mark leaves the rest at index 0.
bool DecodeRle(std::span<const uint8_t> file, size_t off, const BmpHeader& h, uint32_t paletteCount, Dib& out) {
  size_t end = file.size();
  if (h.imageSize && h.imageSize < end - off) end = off + h.imageSize;
  const uint8_t* p = file.data() + off;
  const uint8_t* const e = file.data() + end;
  const bool four = h.compression == kRle4;
  const int64_t w = h.width, hgt = h.height;
  int64_t x = 0, y = 0;  // y counts from the bottom row
  auto put = [&](uint32_t idx) {
    if (idx >= paletteCount || x >= w || y >= hgt) return false;
    out.pixels[static_cast<size_t>((hgt - 1 - y) * w + x)] = static_cast<uint8_t>(idx);
    ++x;
    return true;
  };
  while (e - p >= 2) {
    const uint8_t n = p[0], v = p[1];
    p += 2;
    if (n) {
      if (x + n > w || y >= hgt) return false;
      for (int i = 0; i < n; ++i)
        if (!put(four ? ((i & 1) ? v & 15 : v >> 4) : v)) return false;
      continue;
    }
    if (v == 0) {  // end of line
      x = 0;
      ++y;
    } else if (v == 1) {  // end of bitmap
      return true;
    } else if (v == 2) {  // delta
      if (e - p < 2) return false;
      x += p[0];
      y += p[1];
      p += 2;
      if (x > w || y > hgt) return false;
    } else {  // absolute run of v pixels, padded to a 16-bit boundary
      const size_t bytes = four ? (v + 1u) / 2 : v;
      const size_t padded = (bytes + 1) & ~size_t{1};
      if (static_cast<size_t>(e - p) < bytes || x + v > w || y >= hgt) return false;
      for (int i = 0; i < v; ++i)
        if (!put(four ? ((i & 1) ? p[i >> 1] & 15 : p[i >> 1] >> 4) : p[i])) return false;
      p += std::min(padded, static_cast<size_t>(e - p));
    }
  }
  return true;
}

bool Decode(std::span<const uint8_t> file, bool checkSignature, Dib& out) {
  out = Dib{};
  BmpHeader h;
  size_t off = 0;
  if (!ReadHeader(file, checkSignature, h, off)) return false;
  Dib d;
  d.width = static_cast<int32_t>(h.width);
  d.height = static_cast<int32_t>(h.height);
  d.bitCount = static_cast<int32_t>(h.bitCount);
  d.indexed = h.bitCount <= 8;
  uint32_t paletteCount = 0;
  if (d.indexed) {
    if (!ReadPalette(file, h, d)) return false;
    paletteCount = (h.paletteEntrySize == 4 && h.colorsUsed) ? h.colorsUsed : 1u << h.bitCount;
  }
  const size_t pixelCount = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
  // Compressed data can claim a large image from a few bytes; the size cap
  // above bounds what that costs.
  d.pixels.assign(pixelCount * (d.indexed ? 1 : 4), 0);
  const bool ok = (h.compression == kRle8 || h.compression == kRle4) ? DecodeRle(file, off, h, paletteCount, d)
                                                                     : DecodeUncompressed(file, off, h, paletteCount, d);
  if (!ok) return false;
  out = std::move(d);
  return true;
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool DecodeBmp(std::span<const uint8_t> file, Dib& out) { return Decode(file, true, out); }

bool DecodeMarkedBmp(std::span<const uint8_t> afterMarker, Dib& out) {
  out = Dib{};
  if (afterMarker.size() >= 8 && std::memcmp(afterMarker.data(), kPngSignature, 8) == 0) return false;
  return Decode(afterMarker, false, out);
}

}  // namespace hv
