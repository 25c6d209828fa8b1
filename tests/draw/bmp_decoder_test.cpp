// The bitmap reader on fixtures written in code: every supported form
// decodes to its pixels, and broken headers, data and RLE streams are
// refused.
#include <gtest/gtest.h>

#include "draw/bitmap.h"
#include "support/image_writers.h"

namespace hv {
namespace {

using test::BmpSpec;
using test::WriteBmp;

// 3 x 2 image used by most cases: top row red, green, blue; bottom row
// white, black, grey.
const std::vector<uint32_t> kRgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};

// Lists the pixels from the top row down, whatever row order the file used. For paletted images
// d.at gives the colour, not the index, so one comparison serves both kinds.
std::vector<uint32_t> Pixels(const Dib& d) {
  std::vector<uint32_t> v;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) v.push_back(d.at(x, y));
  return v;
}

// Builds a 3 x 2 image with a full palette of 2^bits entries that starts with the colours of kRgb.
// One bit can only index two of them, so its pixels use 0 and 1; from 4 bits up the six pixels use
// six different entries.
BmpSpec Paletted(int bits) {
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.bitCount = bits;
  s.palette.assign(size_t{1} << bits, 0);
  for (size_t i = 0; i < kRgb.size() && i < s.palette.size(); ++i) s.palette[i] = kRgb[i];
  s.pixels = {0, 1, 0, 1, 1, 0};
  if (bits >= 4) s.pixels = {0, 1, 2, 3, 4, 5};
  return s;
}

TEST(BmpDecoder, PalettedFormsDecodeToTheirColours) {
  for (int bits : {1, 4, 8}) {
    for (bool topDown : {false, true}) {
      for (bool core : {false, true}) {
        BmpSpec s = Paletted(bits);
        // The core header stores its height unsigned, so it has no negative height to mark a
        // top-down image; that combination repeats the bottom-up case.
        s.topDown = topDown && !core;
        s.coreHeader = core;
        Dib d;
        ASSERT_TRUE(DecodeBmp(WriteBmp(s), d)) << bits << topDown << core;
        EXPECT_TRUE(d.indexed);
        EXPECT_EQ(d.bitCount, bits);
        ASSERT_EQ(d.palette.size(), size_t{1} << bits);
        std::vector<uint32_t> want;
        // The expected colours come from the indices by lookup, so a wrong row order or a wrong
        // bit order within a byte both show.
        for (uint32_t i : s.pixels) want.push_back(s.palette[i]);
        EXPECT_EQ(Pixels(d), want) << bits << topDown << core;
      }
    }
  }
}

TEST(BmpDecoder, DirectColourFormsScaleEachChannelToEightBits) {
  struct Case {
    const char* what;
    int bits;
    uint32_t compression;
    uint32_t masks[3];
    std::vector<uint32_t> raw;   // file pixels
    std::vector<uint32_t> want;  // 0xXXRRGGBB
    uint32_t headerSize = 40;
  };
  // Narrow fields are stretched to the full 0..255 range. In 0x4210 each 5-bit field is 16, and 16
  // * 255 / 31 rounds to 132, 0x84; the 6-bit green of 0x8410 is 32, and 32 * 255 / 63 rounds to
  // 130, 0x82. The 10-bit 0x1FF is 511 of 1023, which gives 0x7F.
  const Case cases[] = {
      {"24-bit", 24, 0, {}, kRgb, kRgb},
      {"16-bit default 555", 16, 0, {}, {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848484}},
      {"16-bit 565 bitfields", 16, 3, {0xF800, 0x07E0, 0x001F}, {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x848284}},
      {"16-bit 565 in a 56-byte header", 16, 3, {0xF800, 0x07E0, 0x001F}, {0xF800, 0x07E0, 0x001F, 0, 0, 0},
       {0xFF0000, 0x00FF00, 0x0000FF, 0, 0, 0}, 56},
      // A plain 32-bit bitmap keeps its fourth byte; masked ones do not.
      {"32-bit keeps its fourth byte", 32, 0, {}, {0xAAFF0000, 0x00FF00, 0x0000FF, 0x12FFFFFF, 0, 0x808080},
       {0xAAFF0000, 0x00FF00, 0x0000FF, 0x12FFFFFF, 0, 0x808080}},
      {"32-bit reversed masks", 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, {0xAA0000FF, 0x00FF00, 0xFF0000, 0, 0, 0},
       {0xFF0000, 0x00FF00, 0x0000FF, 0, 0, 0}, 124},
      {"32-bit 10-bit channels", 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, {0x3FF00000, 0x000FFC00, 0x1FF, 0, 0, 0},
       {0xFF0000, 0x00FF00, 0x00007F, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.bitCount = c.bits;
    s.compression = c.compression;
    // With 40 bytes the masks follow the header; with 56 or 124 they are part of it. In both forms
    // they start at file byte 54, but the pixel data starts at a different place.
    s.infoHeaderSize = c.headerSize;
    std::copy(std::begin(c.masks), std::end(c.masks), s.masks);
    s.pixels = c.raw;
    Dib d;
    ASSERT_TRUE(DecodeBmp(WriteBmp(s), d)) << c.what;
    EXPECT_FALSE(d.indexed);
    EXPECT_EQ(Pixels(d), c.want) << c.what;
  }
}

TEST(BmpDecoder, RowsWithoutPaddingOnTheLastRowAreRead) {
  // 3 pixels of 24 bits: 9 bytes and 3 of padding per row.
  std::vector<uint8_t> f = test::WriteBmp24(3, 2, kRgb);
  // Drops the padding of the file's last row, which is the image's top row since the file is
  // bottom-up. Its 9 pixel bytes are still complete.
  f.resize(f.size() - 3);
  Dib d;
  ASSERT_TRUE(DecodeBmp(f, d));
  EXPECT_EQ(Pixels(d), kRgb);
  f.pop_back();  // now a pixel byte is missing
  EXPECT_FALSE(DecodeBmp(f, d));
  // d held the picture decoded just before, so a refused file also has to empty the result.
  EXPECT_TRUE(d.pixels.empty());
}

TEST(BmpDecoder, EveryTruncationIsRefused) {
  // Width 4 at 24 bits has no padding, so every shorter file lacks data.
  const std::vector<uint8_t> f = test::WriteBmp24(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  Dib d;
  ASSERT_TRUE(DecodeBmp(f, d));
  // Starting at length 0 puts cuts in the file header, in the info header and in the pixel rows.
  for (size_t n = 0; n < f.size(); ++n)
    EXPECT_FALSE(DecodeBmp(std::span<const uint8_t>(f.data(), n), d)) << n;
}

// A header field at byte offset `at` overwritten with a little-endian value.
std::vector<uint8_t> Patched(std::vector<uint8_t> f, size_t at, uint32_t v, int bytes = 4) {
  // Low byte first: 0x0FE0 is written as E0 0F 00 00. Two-byte fields need bytes = 2, or the
  // neighbouring field would be overwritten too; bytes past the end of the file are dropped.
  for (int i = 0; i < bytes && at + i < f.size(); ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  return f;
}

TEST(BmpDecoder, BrokenHeadersAreRefused) {
  const std::vector<uint8_t> good8 = WriteBmp(Paletted(8));
  BmpSpec bf;
  bf.width = 3;
  bf.height = 2;
  bf.bitCount = 16;
  bf.compression = 3;
  bf.masks[0] = 0xF800;
  bf.masks[1] = 0x07E0;
  bf.masks[2] = 0x001F;
  bf.pixels = {0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> good16 = WriteBmp(bf);
  Dib d;
  // Both unpatched files have to decode, so that each refusal below comes from its one changed
  // field.
  ASSERT_TRUE(DecodeBmp(good8, d));
  ASSERT_TRUE(DecodeBmp(good16, d));
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // Each entry breaks one field of a good file. INT32_MIN as height has no positive counterpart in
  // 32 bits, so negating it for a top-down image would overflow. A mask has to be one unbroken run
  // of bits within the pixel and share none with the others: 0x0FE0 overlaps green's 0x07E0,
  // 0xA800 has a gap at 0x4000, and 0x1F800 needs a 17th bit.
  const Case cases[] = {
      {"signature", Patched(good8, 0, 'X', 1)},
      {"header size 41", Patched(good8, 14, 41)},
      {"header larger than the file", Patched(good8, 14, 0x7FFFFFFF)},
      {"width 0", Patched(good8, 18, 0)},
      {"negative width", Patched(good8, 18, static_cast<uint32_t>(-3))},
      {"height 0", Patched(good8, 22, 0)},
      {"height INT32_MIN", Patched(good8, 22, 0x80000000u)},
      {"width above the cap", Patched(good8, 18, kMaxImageSide + 1)},
      {"planes 2", Patched(good8, 26, 2, 2)},
      {"7 bits per pixel", Patched(good8, 28, 7, 2)},
      {"RLE8 on 16 bits", Patched(good16, 30, 1)},
      {"bitfields on 8 bits", Patched(good8, 30, 3)},
      {"JPEG compression", Patched(good8, 30, 4)},
      {"more colours than 8 bits hold", Patched(good8, 46, 257)},
      {"bit offset past the end", Patched(good8, 10, static_cast<uint32_t>(good8.size() + 1))},
      {"bit offset inside the header", Patched(good8, 10, 20)},
      {"zero red mask", Patched(good16, 54, 0)},
      {"overlapping masks", Patched(good16, 54, 0x0FE0)},
      {"split mask", Patched(good16, 54, 0xA800)},
      {"mask beyond 16 bits", Patched(good16, 54, 0x1F800)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DecodeBmp(c.file, d)) << c.what;
    // On the first pass d still holds the picture of good16, so this also shows that a refusal
    // clears an earlier result.
    EXPECT_TRUE(d.pixels.empty()) << c.what;
  }
}

TEST(BmpDecoder, IndicesOutsideThePaletteAreRefused) {
  BmpSpec s = Paletted(8);
  // Five entries allow the indices 0 to 4, while the pixels from Paletted go up to 5.
  s.palette.resize(5);
  s.colorsUsed = 5;
  Dib d;
  EXPECT_FALSE(DecodeBmp(WriteBmp(s), d));  // index 5 is used
  s.pixels = {0, 1, 2, 3, 4, 4};
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), d));
  EXPECT_EQ(d.palette.size(), 256u);  // entries past the file's are black
  EXPECT_EQ(d.palette[5], 0u);
}

// Puts the given codes into the file unchanged, as compression 1 for 8 bits or 2 for 4 bits.
// Palette entry i is the grey i * 0x010101, so every index the depth can hold is valid and a
// refusal has to come from the stream itself.
BmpSpec Rle(int bits, int w, int h, std::vector<uint8_t> stream) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = bits;
  s.compression = bits == 8 ? 1 : 2;
  s.palette.assign(size_t{1} << bits, 0);
  for (size_t i = 0; i < s.palette.size(); ++i) s.palette[i] = static_cast<uint32_t>(i * 0x010101);
  s.rawBits = std::move(stream);
  return s;
}

// Palette indices of every pixel, top row first.
std::vector<uint8_t> Indices(const Dib& d) { return d.pixels; }

TEST(BmpDecoder, Rle8RunsAbsoluteRunsDeltasAndLineEnds) {
  // Bottom row first: a run of 3 x 7, an absolute run 1 2 3 (padded), end
  // of line; then a delta (+1, +0) and a run of 2 x 9; end of bitmap.
  const BmpSpec s = Rle(8, 6, 2, {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 2, 9, 0, 1});
  Dib d;
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), d));
  // The stream's second line is the picture's top row. The three pixels after its run of 9 are
  // never written and also read as index 0.
  const std::vector<uint8_t> want = {0, 9, 9, 0, 0, 0,  // top row: delta skipped one pixel (index 0)
                                     7, 7, 7, 1, 2, 3};
  EXPECT_EQ(Indices(d), want);
}

TEST(BmpDecoder, Rle4AlternatesNibbles) {
  // Run of 5 of nibbles 1,2; absolute run of 3 nibbles 3,4,5 (2 bytes + pad).
  const BmpSpec s = Rle(4, 8, 1, {5, 0x12, 0, 3, 0x34, 0x50, 0, 1});
  Dib d;
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), d));
  // The high nibble comes first, so five pixels of 0x12 give 1 2 1 2 1. The absolute run of three
  // takes two bytes, with the last nibble unused; that is already an even length, so the end code
  // follows directly.
  const std::vector<uint8_t> want = {1, 2, 1, 2, 1, 3, 4, 5};
  EXPECT_EQ(Indices(d), want);
}

TEST(BmpDecoder, BrokenRleStreamsAreRefused) {
  struct Case {
    const char* what;
    BmpSpec spec;
  };
  // Each stream crosses one limit by a visible amount: a run of 5 in a row of 4, an absolute run
  // announcing 6 pixels with 2 bytes left, a delta of 3 rows in an image of 2. Such codes are
  // refused as a whole; nothing is cut to fit or carried over to the next row.
  const Case cases[] = {
      {"run past the row end", Rle(8, 4, 1, {5, 1, 0, 1})},
      {"absolute run past the row end", Rle(8, 4, 1, {0, 5, 1, 2, 3, 4, 5, 0, 0, 1})},
      {"absolute run past the data", Rle(8, 8, 1, {0, 6, 1, 2})},
      {"delta past the right edge", Rle(8, 4, 2, {0, 2, 5, 0, 0, 1})},
      {"delta above the top", Rle(8, 4, 2, {0, 2, 0, 3, 0, 1})},
      {"pixels above the top row", Rle(8, 2, 1, {2, 1, 0, 0, 2, 1, 0, 1})},
      {"cut delta", Rle(8, 4, 1, {0, 2, 1})},
      {"index outside the palette", [] {
         BmpSpec s = Rle(8, 4, 1, {2, 200, 0, 1});
         // With ten colours left, index 200 has no entry, although it fits in 8 bits and the run
         // itself stays within the row.
         s.palette.resize(10);
         s.colorsUsed = 10;
         return s;
       }()},
  };
  for (const Case& c : cases) {
    Dib d;
    EXPECT_FALSE(DecodeBmp(WriteBmp(c.spec), d)) << c.what;
  }
  // A top-down RLE bitmap is not a valid form.
  BmpSpec td = Rle(8, 2, 1, {2, 1, 0, 1});
  // The stream is a complete row of two pixels with its end mark, so only the row order can cause
  // the refusal.
  td.topDown = true;
  Dib d;
  EXPECT_FALSE(DecodeBmp(WriteBmp(td), d));
}

TEST(BmpDecoder, RleDataEndingWithoutItsEndMarkLeavesTheRestAtIndexZero) {
  const BmpSpec s = Rle(8, 3, 2, {3, 5});
  Dib d;
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), d));
  // The run fills the bottom row, which comes first in the stream. The top row is never reached,
  // and the decoder accepts the file all the same.
  const std::vector<uint8_t> want = {0, 0, 0, 5, 5, 5};
  EXPECT_EQ(Indices(d), want);
}

TEST(BmpDecoder, MarkedFilesNeedNoSignatureButAPngBehindTheMarkIsNoBitmap) {
  std::vector<uint8_t> f = test::WriteBmp24(3, 2, kRgb);
  // Only the two signature bytes change, so the plain reader's refusal rests on them alone.
  f[0] = 'x';
  f[1] = 'y';
  Dib d;
  EXPECT_FALSE(DecodeBmp(f, d));
  ASSERT_TRUE(DecodeMarkedBmp(f, d));  // offsets count from the byte after the marker
  EXPECT_EQ(Pixels(d), kRgb);

  const std::vector<uint8_t> png = test::WritePngRgb(3, 2, kRgb, false);
  // An empty file would be refused for its length, and the next check would then prove nothing
  // about PNG data.
  ASSERT_FALSE(png.empty());
  EXPECT_FALSE(DecodeMarkedBmp(png, d));
  EXPECT_TRUE(d.pixels.empty());
}

TEST(BmpDecoder, LargestSideLoadsAndOneMoreIsRefused) {
  BmpSpec s;
  s.width = kMaxImageSide;
  s.height = 1;
  // One bit per pixel keeps the widest row small, about an eighth of kMaxImageSide in bytes.
  s.bitCount = 1;
  s.palette = {0, 0xFFFFFF};
  s.pixels.assign(kMaxImageSide, 1);
  Dib d;
  ASSERT_TRUE(DecodeBmp(WriteBmp(s), d));
  EXPECT_EQ(d.width, kMaxImageSide);
  s.width = kMaxImageSide + 1;
  // The pixel list grows together with the width, so the file stays consistent and only the size
  // limit can refuse it.
  s.pixels.assign(kMaxImageSide + 1, 1);
  EXPECT_FALSE(DecodeBmp(WriteBmp(s), d));
}

}  // namespace
}  // namespace hv
