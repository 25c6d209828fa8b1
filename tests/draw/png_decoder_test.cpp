// The PNG reader on fixtures written with libpng: the loaders' transforms
// and refusals of broken, truncated and oversized files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "draw/bitmap.h"
#include "support/image_writers.h"

namespace hv {
namespace {

using test::PngSpec;
using test::WritePng;

// Goes row by row through Dib::at, so grey levels and palette indices come back as colours and the
// expectations don't depend on how a bitmap stores its pixels.
std::vector<uint32_t> Pixels(const Dib& d) {
  std::vector<uint32_t> v;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) v.push_back(d.at(x, y));
  return v;
}

TEST(PngDecoder, RgbBecomes24BitsAndRgbaKeepsItsAlphaInTheFourthByte) {
  // The third colour has alpha 0 but a blue of 0xFF, so the 32-bit case also shows that colour is
  // not multiplied by alpha. Without alpha, 0x80FF0000 is expected as 0xFF0000.
  const std::vector<uint32_t> argb = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x12345678};
  for (bool alpha : {false, true}) {
    Dib d;
    ASSERT_TRUE(DecodePng(test::WritePngRgb(2, 2, argb, alpha), d));
    EXPECT_EQ(d.bitCount, alpha ? 32 : 24);
    EXPECT_FALSE(d.indexed);
    std::vector<uint32_t> want;
    for (uint32_t p : argb) want.push_back(alpha ? p : p & 0xFFFFFF);
    EXPECT_EQ(Pixels(d), want);
  }
}

TEST(PngDecoder, SixteenBitChannelsKeepTheirHighBytes) {
  PngSpec s;
  s.width = 2;
  s.height = 1;
  s.colorType = 2;
  s.bitDepth = 16;
  // The first sample tells cutting from rounding: 0x12FF scaled to the nearest 8-bit value would
  // be 0x13, while its high byte is 0x12.
  s.samples = {0x12FF, 0x3400, 0x56AB, 0xFFFF, 0x0001, 0x80FF};
  Dib d;
  ASSERT_TRUE(DecodePng(WritePng(s), d));
  EXPECT_EQ(d.bitCount, 24);
  EXPECT_EQ(Pixels(d), (std::vector<uint32_t>{0x123456, 0xFF0080}));
}

// Grey with alpha has two bytes a pixel; the alpha is dropped so that the
// grey fits the one-byte rows of a grey bitmap.
TEST(PngDecoder, GreyWithAlphaBecomesPlainGrey) {
  for (int depth : {8, 16}) {
    PngSpec s;
    s.width = 3;
    s.height = 2;
    s.colorType = 4;
    s.bitDepth = depth;
    // At depth 16 the value goes in the high byte, the one that survives, so both depths share one
    // set of expected greys.
    const int shift = depth == 16 ? 8 : 0;
    for (int i = 0; i < 6; ++i) {
      s.samples.push_back(static_cast<uint16_t>((i * 40) << shift));
      s.samples.push_back(static_cast<uint16_t>((255 - i) << shift));
    }
    Dib d;
    ASSERT_TRUE(DecodePng(WritePng(s), d)) << depth;
    EXPECT_EQ(d.bitCount, 8);
    ASSERT_TRUE(d.indexed);
    // Six bytes for 3 x 2 pixels means one byte a pixel and no row padding; it also guards the
    // indexing below.
    ASSERT_EQ(d.pixels.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(d.pixels[i], i * 40) << depth;
      // The grey is repeated in all three channels: for i = 1, 40 (0x28) gives 0x282828.
      EXPECT_EQ(d.at(i % 3, i / 3), static_cast<uint32_t>(i * 40 * 0x010101)) << depth;
    }
  }
}

TEST(PngDecoder, TwoBitPaletteBecomesFourBitsWithTheSameColours) {
  PngSpec s;
  s.width = 5;
  s.height = 1;
  s.colorType = 3;
  s.bitDepth = 2;
  s.palette = {0x102030, 0x405060, 0x708090};  // fewer entries than the depth holds
  s.samples = {0, 1, 2, 1, 0};
  Dib d;
  ASSERT_TRUE(DecodePng(WritePng(s), d));
  EXPECT_EQ(d.bitCount, 4);
  ASSERT_EQ(d.palette.size(), 16u);
  EXPECT_EQ(d.palette[0], 0x102030u);
  EXPECT_EQ(d.palette[2], 0x708090u);
  for (size_t i = 3; i < 16; ++i) EXPECT_EQ(d.palette[i], 0u);
  // Though the bit count is 4, the indices are held one to a byte, not packed in pairs.
  EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 1, 2, 1, 0}));
}

TEST(PngDecoder, TransparencyChunksAreIgnored) {
  PngSpec s;
  s.width = 2;
  s.height = 1;
  s.colorType = 3;
  s.bitDepth = 8;
  s.palette = {0x112233, 0x445566};
  s.samples = {0, 1};
  s.withTrns = true;
  Dib d;
  ASSERT_TRUE(DecodePng(WritePng(s), d));
  EXPECT_EQ(d.bitCount, 8);
  EXPECT_EQ(Pixels(d), (std::vector<uint32_t>{0x112233, 0x445566}));
}

TEST(PngDecoder, InterlacedImagesDecodeLikePlainOnes) {
  PngSpec s;
  s.width = 9;
  s.height = 7;
  s.colorType = 2;
  // The 189 samples run from 0 to 188 without wrapping, so a pixel put in the wrong place by the
  // interlace passes would show.
  for (uint32_t i = 0; i < 63 * 3; ++i) s.samples.push_back(static_cast<uint16_t>(i % 256));
  Dib plain, inter;
  ASSERT_TRUE(DecodePng(WritePng(s), plain));
  s.interlace = true;
  ASSERT_TRUE(DecodePng(WritePng(s), inter));
  EXPECT_EQ(Pixels(plain), Pixels(inter));
}

std::vector<uint8_t> SmallPng() {
  PngSpec s;
  s.width = 4;
  s.height = 3;
  s.colorType = 6;
  for (int i = 0; i < 48; ++i) s.samples.push_back(static_cast<uint16_t>(i * 5));
  return WritePng(s);
}

TEST(PngDecoder, EveryTruncationFailsThatImageOnly) {
  const std::vector<uint8_t> f = SmallPng();
  Dib d;
  ASSERT_TRUE(DecodePng(f, d));
  // The lengths include cuts inside the closing chunk, after all the image data, so a complete
  // picture without a complete file must fail too.
  for (size_t n = 0; n < f.size(); ++n) {
    EXPECT_FALSE(DecodePng(std::span<const uint8_t>(f.data(), n), d)) << n;
    // At n = 0 the bitmap still holds the good decode from above, so a failure has to clear it.
    EXPECT_TRUE(d.pixels.empty());
  }
  ASSERT_TRUE(DecodePng(f, d));  // the reader is still usable afterwards
}

// Offset of the first chunk of the given type.
size_t ChunkOffset(const std::vector<uint8_t>& f, const char* type) {
  // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and 4
  // of CRC, hence the step of 12 + len: a first chunk with 13 data bytes puts the next one at 8 +
  // 25 = 33. A result of 0 means not found, as no chunk can start there.
  for (size_t p = 8; p + 8 <= f.size();) {
    const uint32_t len = static_cast<uint32_t>(f[p] << 24 | f[p + 1] << 16 | f[p + 2] << 8 | f[p + 3]);
    if (std::memcmp(&f[p + 4], type, 4) == 0) return p;
    p += 12 + len;
  }
  return 0;
}

TEST(PngDecoder, CorruptDataIsRefused) {
  const std::vector<uint8_t> good = SmallPng();
  const size_t idat = ChunkOffset(good, "IDAT");
  ASSERT_GT(idat, 0u);
  Dib d;
  std::vector<uint8_t> badCrc = good;
  badCrc[idat + 9] ^= 0x55;  // data changed, CRC left
  EXPECT_FALSE(DecodePng(badCrc, d));

  // Data changed and the CRC recomputed: the deflate stream itself is bad.
  std::vector<uint8_t> badZlib = good;
  const uint32_t len = static_cast<uint32_t>(good[idat] << 24 | good[idat + 1] << 16 | good[idat + 2] << 8 | good[idat + 3]);
  // The two-byte zlib header stays intact. The next byte, 0xFF, has its low three bits set, which
  // announces a final block of the reserved type 3, so inflating fails at once.
  for (uint32_t i = 2; i < len; ++i) badZlib[idat + 8 + i] = 0xFF;
  // A chunk's CRC covers the type and the data but not the length, hence the start at + 4 and len
  // + 4 bytes; it is stored high byte first.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, &badZlib[idat + 4], len + 4));
  for (int i = 0; i < 4; ++i) badZlib[idat + 8 + len + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  EXPECT_FALSE(DecodePng(badZlib, d));

  std::vector<uint8_t> noSignature = good;
  noSignature[1] = 'X';
  EXPECT_FALSE(DecodePng(noSignature, d));
}

TEST(PngDecoder, SidesAndPixelCountAreCapped) {
  PngSpec s;
  s.colorType = 0;
  s.bitDepth = 1;
  s.width = kMaxImageSide;
  s.height = 1;
  s.samples.assign(kMaxImageSide, 1);
  Dib d;
  ASSERT_TRUE(DecodePng(WritePng(s), d));
  EXPECT_EQ(d.width, kMaxImageSide);
  s.width = kMaxImageSide + 1;
  // The samples are one per pixel whatever the bit depth, so they must grow with the width.
  s.samples.assign(kMaxImageSide + 1, 1);
  EXPECT_FALSE(DecodePng(WritePng(s), d));
  // Sides within the cap whose product is not.
  s.width = 8192;
  s.height = 8193;
  s.samples.assign(size_t{8192} * 8193, 0);
  const std::vector<uint8_t> big = WritePng(s);
  // An empty buffer would be refused as well, so without this check a failed write would pass for
  // a working cap.
  ASSERT_FALSE(big.empty());
  EXPECT_FALSE(DecodePng(big, d));
}

}  // namespace
}  // namespace hv
