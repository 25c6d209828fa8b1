// The image table and its loaders over files in a temporary game directory:
// the search order, slot allocation, failures and their messages, colour
// conversion into each screen format, keys, reloads and textures.
#include <gtest/gtest.h>

#include "draw/builtin_bitmaps.h"
#include "image_test_env.h"
#include "support/image_writers.h"

namespace hv {
namespace {

using platform::PixelFormat;
using test::ImageTableTest;

// 2 x 2 picture: red, green / blue, white.
const std::vector<uint32_t> kQuad = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

std::vector<uint32_t> SurfacePixels(const platform::Surface& s) {
  std::vector<uint32_t> v;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) v.push_back(s.getPixel(x, y));
  return v;
}

std::vector<uint8_t> Marked(std::vector<uint8_t> f) {
  f.insert(f.begin(), 'H');
  return f;
}

using ImageLoading = ImageTableTest;

TEST_F(ImageLoading, EveryFileFormLoadsIntoTheNextFreeSlot) {
  std::vector<uint8_t> unsignedBmp = test::WriteBmp24(2, 2, kQuad);
  unsignedBmp[0] = unsignedBmp[1] = 0;  // a marked file needs no signature
  Write("plain.bmp", test::WriteBmp24(2, 2, kQuad));
  Write("marked.bmp", Marked(unsignedBmp));
  Write("plain.png", test::WritePngRgb(2, 2, kQuad, false));
  Write("marked.png", Marked(test::WritePngRgb(2, 2, kQuad, false)));
  const char* names[] = {"plain.bmp", "marked.bmp", "plain.png", "marked.png"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(elDraw::LoadObject(names[i], kLoadSystemMemory), 4 + i) << names[i];
    const ImageSlot& s = ImageTable[4 + i];
    EXPECT_STREQ(s.name, names[i]);
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(ImageBitmapWidth[4 + i], 2);
    EXPECT_EQ(SurfacePixels(*s.surface), kQuad) << names[i];
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ImageLoading, NamesAreGameDataPathsUnderTheGameDirectory) {
  Write("Pics/Title.BMP", test::WriteBmp24(2, 2, kQuad));
  EXPECT_EQ(elDraw::LoadObject("pics\\title.bmp", kLoadSystemMemory), 4);
  EXPECT_EQ(elDraw::LoadObject("\\Pics\\Title.BMP", kLoadSystemMemory), 5);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ImageLoading, NameLengthIsLimitedToThirtyBytes) {
  const std::string thirty = std::string(26, 'n') + ".bmp";
  Write(thirty, test::WriteBmp24(2, 2, kQuad));
  EXPECT_EQ(elDraw::LoadObject(thirty, kLoadSystemMemory), 4);
  EXPECT_STREQ(ImageTable[4].name, thirty.c_str());
  // 31 bytes: a CP932 name ("画" is two bytes) shown converted in the box.
  const std::string longName = std::string("\x89\xE6") + std::string(25, 'n') + ".bmp";
  ASSERT_EQ(longName.size(), 31u);
  EXPECT_EQ(elDraw::LoadObject(longName, kLoadSystemMemory), 0);
  EXPECT_EQ(LastMessage(), "ファイル名またはリソース名が長すぎます。:画" + std::string(25, 'n') + ".bmp");
  EXPECT_EQ(ImageTable[5].name[0], 0);
}

TEST_F(ImageLoading, FailedLoadsReportAndGiveTheirSlotBack) {
  EXPECT_EQ(elDraw::LoadObject("missing.png", kLoadSystemMemory), 0);
  EXPECT_EQ(LastMessage(), "BMPファイルを読み込めません。:missing.png:code:0");
  std::vector<uint8_t> cut = test::WritePngRgb(2, 2, kQuad, false);
  cut.resize(cut.size() - 20);
  Write("cut.png", cut);
  Write("text.bmp", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(elDraw::LoadObject("cut.png", kLoadSystemMemory), 0);
  EXPECT_EQ(elDraw::LoadObject("text.bmp", kLoadSystemMemory), 0);
  EXPECT_EQ(messages_.size(), 3u);
  for (int i = kFirstLoadableSlot; i < kImageSlots; ++i) {
    EXPECT_EQ(ImageTable[i].name[0], 0);
    EXPECT_FALSE(ImageTable[i].surface);
  }
  // The game goes on: the next image takes slot 4.
  Write("ok.bmp", test::WriteBmp24(2, 2, kQuad));
  EXPECT_EQ(elDraw::LoadObject("ok.bmp", kLoadSystemMemory), 4);
  EXPECT_TRUE(InternalSlot0Untouched());
}

TEST_F(ImageLoading, SlotsAreTakenFromFourUpAndAFullTableFails) {
  Write("a.bmp", test::WriteBmp24(2, 2, kQuad));
  EXPECT_EQ(elDraw::LoadObject("a.bmp", kLoadSystemMemory), 4);
  EXPECT_EQ(elDraw::CreateObject(8, 8, kLoadSystemMemory), 5);
  EXPECT_EQ(elDraw::LoadObject("a.bmp", kLoadSystemMemory), 6);
  elDraw::ReleaseObject(5);
  EXPECT_EQ(elDraw::LoadObject("a.bmp", kLoadSystemMemory), 5);
  for (int i = 7; i < kImageSlots; ++i) ASSERT_EQ(elDraw::CreateObject(1, 1, kLoadSystemMemory), i);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(elDraw::LoadObject("a.bmp", kLoadSystemMemory), 0);
  EXPECT_EQ(LastMessage(), "オブジェクト数が多過ぎます");
  EXPECT_EQ(elDraw::CreateObject(1, 1, kLoadSystemMemory), 0);
  EXPECT_EQ(LastMessage(), "オブジェクト数が多過ぎます");
  EXPECT_TRUE(InternalSlot0Untouched());
}

TEST_F(ImageLoading, ThirtyTwoBitFlagOnlyForBitmapsWithTheirOwnAlpha) {
  Write("rgba.png", test::WritePngRgb(2, 2, {0x80FF0000, 0xFF000000, 0, 0x01FFFFFF}, true));
  Write("rgb.png", test::WritePngRgb(2, 2, kQuad, false));
  test::BmpSpec b32;
  b32.width = b32.height = 2;
  b32.bitCount = 32;
  b32.pixels = {0x80FF0000, 0, 0, 0};
  Write("b32.bmp", test::WriteBmp(b32));
  int32_t flag = -5;
  EXPECT_EQ(elDraw::LoadObject("rgba.png", kLoadSystemMemory, &flag), 4);
  EXPECT_EQ(flag, 1);
  // The fourth byte (the PNG's alpha) survives on a 32-bit surface.
  EXPECT_EQ(ImageTable[4].surface->getPixel(0, 0), 0x80FF0000u);
  EXPECT_EQ(elDraw::LoadObject("rgb.png", kLoadSystemMemory, &flag), 5);
  EXPECT_EQ(flag, 0);
  flag = -5;
  EXPECT_EQ(elDraw::LoadObject("b32.bmp", kLoadSystemMemory, &flag), 6);
  EXPECT_EQ(flag, 0);  // a BMP file never sets it
  flag = -5;
  EXPECT_EQ(elDraw::LoadObject("nothing.png", kLoadSystemMemory, &flag), 0);
  EXPECT_EQ(flag, 0);
}

// Each channel c becomes c x (max + 1) / 256 of the surface's channel, so
// 16-bit surfaces keep the top bits; a key made from a game colour is the
// same conversion.
TEST_F(ImageLoading, ColoursConvertIntoEachScreenFormat) {
  const std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x07FB08, 0xFFFFFF};
  Write("c.bmp", test::WriteBmp24(6, 1, colours));
  struct Case {
    PixelFormat format;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {PixelFormat::XRGB8888, colours},
      {PixelFormat::RGB565, {0xF800, 0x07E0, 0x001F, 0x11AA, 0x07C1, 0xFFFF}},
      {PixelFormat::RGB555, {0x7C00, 0x03E0, 0x001F, 0x08CA, 0x03E1, 0x7FFF}},
  };
  for (const Case& c : cases) {
    UseFormat(c.format);
    const int32_t slot = elDraw::LoadObject("c.bmp", kLoadSystemMemory);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(ImageTable[slot].surface->format(), c.format);
    EXPECT_EQ(SurfacePixels(*ImageTable[slot].surface), c.want);
    // The key of a game colour (COLORREF, blue in the high byte) is the
    // pixel an image of that colour holds.
    EXPECT_EQ(elDraw::MatchColorKey(0x563412, ImageTable[slot].surface.get()), static_cast<int64_t>(c.want[3]));
    elDraw::ReleaseObject(slot);
  }
}

TEST_F(ImageLoading, PalettedImagesConvertThroughTheirPalette) {
  UseFormat(PixelFormat::RGB565);
  test::BmpSpec s;
  s.width = 3;
  s.height = 1;
  s.bitCount = 4;
  s.palette.assign(16, 0);
  s.palette[1] = 0xFF00FF;
  s.palette[2] = 0x0C0C0C;
  s.pixels = {1, 2, 0};
  Write("p.bmp", test::WriteBmp(s));
  ASSERT_EQ(elDraw::LoadObject("p.bmp", kLoadVideoMemory), 4);
  EXPECT_EQ(SurfacePixels(*ImageTable[4].surface), (std::vector<uint32_t>{0xF81F, 0x0861, 0}));
}

TEST_F(ImageLoading, NewSurfacesTakeTheLoadColourKey) {
  std::vector<uint32_t> px = {0xFF00FF, 0x000000, 0x0000F8, 0x0000FF};
  Write("k.bmp", test::WriteBmp24(2, 2, px));
  // Black (the start value).
  ASSERT_EQ(elDraw::LoadObject("k.bmp", kLoadSystemMemory), 4);
  EXPECT_TRUE(ImageTable[4].surface->hasColorKey());
  EXPECT_EQ(ImageTable[4].surface->colorKey(), 0u);
  EXPECT_EQ(ImageTable[4].colorKey, 0);
  // -1: the image's own top-left pixel.
  g_loadColorKey = -1;
  ASSERT_EQ(elDraw::LoadObject("k.bmp", kLoadSystemMemory), 5);
  EXPECT_EQ(ImageTable[5].surface->colorKey(), 0xFF00FFu);
  EXPECT_EQ(ImageTable[5].colorKey, -1);
  // On a 16-bit screen colours that differ only in low bits share a key.
  UseFormat(PixelFormat::RGB565);
  g_loadColorKey = 0xF80000;  // blue 0xF8
  ASSERT_EQ(elDraw::LoadObject("k.bmp", kLoadSystemMemory), 6);
  EXPECT_EQ(ImageTable[6].surface->colorKey(), 0x001Fu);
  EXPECT_EQ(ImageTable[6].surface->getPixel(0, 1), 0x001Fu);
  EXPECT_EQ(ImageTable[6].surface->getPixel(1, 1), 0x001Fu);
  EXPECT_EQ(ImageTable[6].colorKey, 0xF80000);
}

TEST_F(ImageLoading, CreateObjectMakesAnEmptyStarSlot) {
  g_loadColorKey = 0x0000FF;
  ASSERT_EQ(elDraw::CreateObject(30, 50, kLoadSystemMemory), 4);
  const ImageSlot& s = ImageTable[4];
  EXPECT_STREQ(s.name, "*");
  EXPECT_EQ(s.width, 50);
  EXPECT_EQ(s.height, 30);
  EXPECT_EQ(s.colorKey, 0x0000FF);
  EXPECT_EQ(s.surface->colorKey(), 0xFF0000u);
  for (uint32_t p : SurfacePixels(*s.surface)) ASSERT_EQ(p, 0u);
  for (auto [h, w] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, kMaxImageSide + 1}}) {
    EXPECT_EQ(elDraw::CreateObject(h, w, kLoadSystemMemory), 0);
    EXPECT_EQ(LastMessage(), "スプライトを作成できません");
    EXPECT_EQ(ImageTable[5].name[0], 0);
  }
}

TEST_F(ImageLoading, SwapObjectReloadsIntoItsSlotAndAFailureKeepsIt) {
  Write("one.bmp", test::WriteBmp24(2, 2, kQuad));
  Write("two.png", test::WritePngRgb(3, 1, {0x111111, 0x222222, 0x333333}, false));
  ASSERT_EQ(elDraw::LoadObject("one.bmp", kLoadSystemMemory), 4);
  g_loadColorKey = -1;
  EXPECT_EQ(elDraw::SwapObject("two.png", 4, kLoadSystemMemory), 1);
  EXPECT_STREQ(ImageTable[4].name, "two.png");
  EXPECT_EQ(ImageTable[4].width, 3);
  EXPECT_EQ(ImageBitmapWidth[4], 3);
  EXPECT_EQ(ImageTable[4].surface->getPixel(2, 0), 0x333333u);
  EXPECT_EQ(ImageTable[4].surface->colorKey(), 0x111111u);
  EXPECT_EQ(ImageTable[4].colorKey, -1);

  const platform::Surface* before = ImageTable[4].surface.get();
  EXPECT_EQ(elDraw::SwapObject("gone.bmp", 4, kLoadSystemMemory), 0);
  EXPECT_EQ(LastMessage(), "BMPファイルを読み込めません。:gone.bmp:code:0");
  EXPECT_STREQ(ImageTable[4].name, "two.png");
  EXPECT_EQ(ImageTable[4].surface.get(), before);
  // The slot stays taken, so the next load does not reuse it.
  EXPECT_EQ(elDraw::LoadObject("one.bmp", kLoadSystemMemory), 5);

  EXPECT_EQ(elDraw::SwapObject(std::string(31, 'x'), 4, kLoadSystemMemory), 0);
  EXPECT_EQ(LastMessage(), "ファイル名またはリソース名が長すぎます");
  EXPECT_EQ(elDraw::SwapObject("one.bmp", 0, kLoadSystemMemory), 0);
  EXPECT_EQ(elDraw::SwapObject("one.bmp", kImageSlots, kLoadSystemMemory), 0);
  EXPECT_TRUE(InternalSlot0Untouched());
}

TEST_F(ImageLoading, ReleaseObjectFreesLoadedSlotsOnly) {
  ASSERT_EQ(elDraw::CreateObject(2, 2, kLoadSystemMemory), 4);
  elDraw::ReleaseObject(4);
  EXPECT_FALSE(ImageTable[4].surface);
  EXPECT_EQ(ImageTable[4].name[0], 0);
  for (int32_t slot : {-1, 0, 1, 2, 3, 4, kImageSlots, 5000}) elDraw::ReleaseObject(slot);
  for (int i = 0; i < kFirstLoadableSlot; ++i) EXPECT_TRUE(ImageTable[i].surface) << i;
  EXPECT_TRUE(InternalSlot0Untouched());
}

// "SYSFONT" is found among the program's bitmaps when no file has the name.
TEST_F(ImageLoading, SystemFontIsABuiltInBitmap) {
  ASSERT_EQ(elDraw::LoadObject("SYSFONT", kLoadVideoMemory), 4);
  const platform::Surface& s = *ImageTable[4].surface;
  ASSERT_EQ(s.width(), 128);
  ASSERT_EQ(s.height(), 48);
  // The cell of the space (code 32) is a bare piece of the bar.
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(s.getPixel(x, 0), 0x606060u);
    for (int y = 1; y < 7; ++y) EXPECT_EQ(s.getPixel(x, y), 0x404040u);
    EXPECT_EQ(s.getPixel(x, 7), 0x202020u);
  }
  // Every printable character's cell holds some white glyph pixels.
  for (int k = 1; k < 95; ++k) {
    int white = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) white += s.getPixel(8 * (k % 16) + x, 8 * (k / 16) + y) == 0xFFFFFF;
    EXPECT_GT(white, 0) << "code " << 32 + k;
  }
  // The end cell (code 127) has a light left column and no white.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(s.getPixel(120, 40 + y), 0x606060u);
  // A file of that name comes first.
  Write("sysfont", test::WriteBmp24(2, 2, kQuad));
  ASSERT_EQ(elDraw::LoadObject("sysfont", kLoadVideoMemory), 5);
  EXPECT_EQ(ImageTable[5].width, 2);
}

}  // namespace
}  // namespace hv
