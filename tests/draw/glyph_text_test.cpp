// Glyph-sheet text: cells chosen by character code, keyed and opaque
// drawing, spacing, the object text of draw kind 38, the system line of the
// loading screen and formats or codes that must draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/gdi_text.h"
#include "draw/glyph_text.h"
#include "draw/pixel_format.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "image_test_env.h"
#include "shell/run_state.h"
#include "shell/process_state.h"

namespace hv {
namespace {

using test::ImageTableTest;

// A sheet of 2 x 2 cells, 16 to a row, for the codes 32 to 127: cell k is
// filled with the colour 0x000100 * (k + 1), except its top-left pixel,
// which is black (the key) so that keyed drawing leaves it out.
class GlyphText : public ImageTableTest {
 protected:
  void SetUp() override {
    ImageTableTest::SetUp();
    sheet_.slot = elDraw::CreateObject(12, 32, kLoadSystemMemory);
    ASSERT_EQ(sheet_.slot, 4);
    sheet_.cellWidth = 2;
    sheet_.cellHeight = 2;
    sheet_.cellsPerRow = 16;
    platform::Surface& s = *ImageTable[sheet_.slot].surface;
    for (int k = 0; k < 96; ++k) {
      const int x = 2 * (k % 16), y = 2 * (k / 16);
      s.fill(platform::Rect{x, y, x + 2, y + 2}, CellColour(k));
      s.setPixel(x, y, 0);
    }
    g_screen.backBuffer->fillAll(kBackground);
  }
  static uint32_t CellColour(int k) { return 0x000100u * static_cast<uint32_t>(k + 1); }
  static constexpr uint32_t kBackground = 0x00FF0000;
  uint32_t At(int x, int y) const { return g_screen.backBuffer->getPixel(x, y); }
  // True when the 2 x 2 cell of code c sits at (x, y), keyed (top-left left out).
  bool CellAt(int x, int y, char c) const {
    const uint32_t want = CellColour(static_cast<uint8_t>(c) - 32);
    return At(x, y) == kBackground && At(x + 1, y) == want && At(x, y + 1) == want && At(x + 1, y + 1) == want;
  }
  size_t PixelsChanged() const {
    size_t n = 0;
    for (int y = 0; y < g_screen.backBuffer->height(); ++y)
      for (int x = 0; x < g_screen.backBuffer->width(); ++x) n += At(x, y) != kBackground;
    return n;
  }
  GlyphSheet sheet_;
};

TEST_F(GlyphText, FormattedValueDrawsTheCellsOfItsCharacters) {
  elDraw::DrawBitmapText(sheet_, 10, 20, 1, "%d", {-7});
  EXPECT_TRUE(CellAt(10, 20, '-'));
  EXPECT_TRUE(CellAt(13, 20, '7'));  // x + cell width + spacing
  EXPECT_EQ(PixelsChanged(), 6u);
}

TEST_F(GlyphText, NegativeSpacingOverlapsTheCells) {
  sheet_.cellWidth = 2;
  elDraw::DrawBitmapText(sheet_, 0, 0, -1, "AB", {});
  // B starts 1 pixel on, over the right column of A.
  EXPECT_EQ(At(0, 1), CellColour('A' - 32));
  EXPECT_EQ(At(1, 1), CellColour('B' - 32));
  EXPECT_EQ(At(2, 1), CellColour('B' - 32));
  EXPECT_EQ(At(1, 0), CellColour('A' - 32));  // B's keyed corner leaves A showing
}

TEST_F(GlyphText, LineFeedsAreCellsAndCodesOutsideTheSheetDrawNothing) {
  // "\n" is cell -22: off the sheet, so nothing; 0xFF is beyond its rows.
  elDraw::DrawBitmapText(sheet_, 0, 0, 0, "\n\x01\xFF", {});
  EXPECT_EQ(PixelsChanged(), 0u);
  elDraw::DrawBitmapText(sheet_, 0, 0, 0, "a\nb", {});
  EXPECT_TRUE(CellAt(0, 0, 'a'));
  EXPECT_TRUE(CellAt(4, 0, 'b'));  // the line feed took its place in the line
  EXPECT_EQ(PixelsChanged(), 6u);
}

TEST_F(GlyphText, HostileFormatsAndSheetsDrawWithinBounds) {
  elDraw::DrawBitmapText(sheet_, 0, 0, 0, "%s%n%p%f", {1, 2, 3, 4, 5});
  EXPECT_EQ(PixelsChanged(), 0u);
  elDraw::DrawBitmapText(sheet_, 0, 40, 0, "%99999d", {1});  // 255 blanks, clipped at the edge
  EXPECT_TRUE(CellAt(0, 40, ' '));
  EXPECT_TRUE(CellAt(62, 40, ' '));
  GlyphSheet noRows = sheet_;
  noRows.cellsPerRow = 0;
  g_screen.backBuffer->fillAll(kBackground);
  elDraw::DrawBitmapText(noRows, 0, 0, 0, "AAAA", {});
  EXPECT_EQ(PixelsChanged(), 0u);
  GlyphSheet huge = sheet_;
  huge.cellWidth = INT32_MAX;
  huge.cellHeight = INT32_MAX;
  elDraw::DrawBitmapText(huge, 0, 0, INT32_MAX, "AB", {});
  EXPECT_EQ(PixelsChanged(), 0u);
  elDraw::DrawBitmapText(sheet_, INT32_MAX, INT32_MIN, 0, "AB", {});
  EXPECT_EQ(PixelsChanged(), 0u);
}

TEST_F(GlyphText, CellRectanglesTruncateTowardZero) {
  const platform::Rect r = GlyphCellRect(GlyphSheet{0, 8, 8, 16}, -22);
  EXPECT_EQ(r.left, -48);
  EXPECT_EQ(r.top, -8);
  const platform::Rect e = GlyphCellRect(GlyphSheet{0, 8, 8, 16}, 95);
  EXPECT_EQ(e.left, 120);
  EXPECT_EQ(e.top, 40);
  EXPECT_EQ(e.right, 128);
  EXPECT_EQ(e.bottom, 48);
}

// Draw kind 38 over a scene whose image 0 is the sheet.
class TextObject : public GlyphText {
 protected:
  void SetUp() override {
    GlyphText::SetUp();
    g_sceneResources.imageCount = 1;
    g_sceneResources.images = {sheet_.slot, 0};
    g_objects.allocate(2);
    ObjectRecord& r = *g_objects.at(0);
    r.set_dBMPID(0);
    r.set_cellWidth(2);
    r.set_cellHeight(2);
    r.set_cellsPerRow(16);
    r.set_dGapSz(0);
    r.set_dXdwpos(1.9f);
    r.set_dYdwpos(4.0f);
  }
  void TearDown() override {
    ResetProcessState();
    GlyphText::TearDown();
  }
  void SetText(const char* t, size_t n) {
    char* text = g_objects.records[0].text();
    std::memset(text, 0, 12);
    std::memcpy(text, t, n);
  }
};

TEST_F(TextObject, TextIsTheFormatAndL0EveryArgument) {
  SetText("%d", 2);
  g_objects.at(0)->seti(rf::l0, -7);
  elDraw::DrawTextObject(0);
  EXPECT_TRUE(CellAt(1, 4, '-'));  // x truncated from 1.9
  EXPECT_TRUE(CellAt(3, 4, '7'));
  EXPECT_EQ(PixelsChanged(), 6u);
  g_screen.backBuffer->fillAll(kBackground);
  SetText("%d%d%d%d%d%d", 12);
  g_objects.at(0)->seti(rf::l0, 4);
  elDraw::DrawTextObject(0);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(CellAt(1 + 2 * i, 4, '4')) << i;
  EXPECT_EQ(PixelsChanged(), 15u);  // five values; no sixth argument
}

TEST_F(TextObject, TwelveBytesOfTextShowElevenAndKeepAZero) {
  SetText("ABCDEFGHIJKL", 12);
  elDraw::DrawTextObject(0);
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(CellAt(1 + 2 * i, 4, static_cast<char>('A' + i))) << i;
  EXPECT_EQ(PixelsChanged(), 33u);
  EXPECT_EQ(g_objects.at(0)->text()[11], 0);
}

TEST_F(TextObject, ObjectsOutsideTheTableAndSheetsWithoutCells) {
  SetText("AB", 2);
  elDraw::DrawTextObject(-1);
  elDraw::DrawTextObject(2);  // the spare record: empty text
  elDraw::DrawTextObject(100);
  g_objects.at(0)->set_cellsPerRow(0);
  elDraw::DrawTextObject(0);
  EXPECT_EQ(PixelsChanged(), 0u);
}

// An image whose load failed reads slot 0, the internal surface, as every
// renderer does; an image number the scene does not have draws nothing.
TEST_F(TextObject, FailedAndUnknownImages) {
  g_sceneResources.imageCount = 2;
  g_sceneResources.images = {sheet_.slot, 0, 0, 0};
  SetText("A", 1);
  g_objects.at(0)->set_dBMPID(5);
  elDraw::DrawTextObject(0);
  EXPECT_EQ(PixelsChanged(), 0u);
  g_objects.at(0)->set_dBMPID(1);
  elDraw::DrawTextObject(0);
  EXPECT_EQ(At(1, 4), 0x00ABCDEFu);
  EXPECT_EQ(At(2, 5), 0x00ABCDEFu);
  EXPECT_EQ(PixelsChanged(), 4u);
}

// The loading line on a 640 x 480 game: the bar's end cell at x = 4, then
// "N" at x = 12, each an 8 x 8 cell of "SYSFONT" copied as it is.
class SystemText : public ImageTableTest {
 protected:
  void SetUp() override {
    ImageTableTest::SetUp();
    elDraw::ReleaseScreen();
    g_options.gameWidth = 640;
    g_options.gameHeight = 480;
    ASSERT_EQ(elDraw::Screen(), 1);
    g_systemFontSlot = elDraw::LoadObject("SYSFONT", kLoadVideoMemory);
    ASSERT_GT(g_systemFontSlot, 0);
  }
  void TearDown() override {
    g_systemFontSlot = 0;
    ImageTableTest::TearDown();
  }
  bool CellShown(int x, int y, int code) const {
    const platform::Surface& sheet = *ImageTable[g_systemFontSlot].surface;
    const int k = code - 32, sx = 8 * (k % 16), sy = 8 * (k / 16);
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i)
        if (g_screen.backBuffer->getPixel(x + i, y + j) != sheet.getPixel(sx + i, sy + j)) return false;
    return true;
  }
};

TEST_F(SystemText, LoadingLineStartsWithTheBarEnd) {
  g_screen.backBuffer->fillAll(0);
  elDraw::DrawSystemText(4, 467, "NowLoading...[%d/%d]", {3, 10});
  EXPECT_TRUE(CellShown(4, 467, 127));
  EXPECT_TRUE(CellShown(12, 467, 'N'));
  EXPECT_TRUE(CellShown(20, 467, 'o'));
  const char* rest = "wLoading...[3/10]";
  for (int i = 0; rest[i]; ++i) EXPECT_TRUE(CellShown(28 + 8 * i, 467, rest[i])) << i;
  EXPECT_EQ(g_screen.backBuffer->getPixel(28 + 8 * 17, 470), 0u);  // nothing after the text
  // The loader's own forms of the line.
  g_screen.backBuffer->fillAll(0);
  elDraw::DrawNowLoading(3, 10);
  EXPECT_TRUE(CellShown(12, 467, 'N'));
  EXPECT_TRUE(CellShown(12 + 8 * 14, 467, '3'));
  g_screen.backBuffer->fillAll(0);
  elDraw::DrawSystemLine(4, 100, "50%d");
  EXPECT_TRUE(CellShown(12, 100, '5'));
  EXPECT_TRUE(CellShown(28, 100, '%'));  // drawn as it stands, not formatted
}

TEST_F(SystemText, EmptyTextStillDrawsTheBarEnd) {
  g_screen.backBuffer->fillAll(0);
  elDraw::DrawSystemText(4, 10, "", {});
  EXPECT_TRUE(CellShown(4, 10, 127));
  EXPECT_EQ(g_screen.backBuffer->getPixel(12, 12), 0u);
}

// The screen set-up draws a line per start-up stage and presents it; the
// last one, "Initializing... OK", stays on the back buffer.
TEST_F(SystemText, StartUpStagesShowTheirLines) {
  elDraw::ReleaseScreen();
  g_systemFontSlot = 0;
  const uint32_t before = g_screen.presentCount;
  ASSERT_EQ(elDraw::Screen(), 1);
  EXPECT_EQ(g_screen.presentCount, before + 6);
  // Its own sheet is gone again: the game's loads start at slot 4.
  for (int i = kFirstLoadableSlot; i < kImageSlots; ++i) ASSERT_EQ(ImageTable[i].name[0], 0) << i;
  // The last line, "Initializing... OK", in 12-pixel bold text of colour
  // 0x404040 from (4, height - 13): ink only in that band, black elsewhere.
  const platform::Surface& bb = *g_screen.backBuffer;
  const uint32_t ink = ColorToPixel(g_pixelFormat, 0x404040);
  int inkPixels = 0, leftmost = bb.width();
  for (int y = 0; y < bb.height(); ++y)
    for (int x = 0; x < bb.width(); ++x) {
      const uint32_t p = bb.getPixel(x, y);
      if (p == 0) continue;
      ASSERT_EQ(p, ink) << x << "," << y;
      ASSERT_GE(y, bb.height() - 13) << x;
      ++inkPixels;
      leftmost = std::min(leftmost, x);
    }
  EXPECT_GT(inkPixels, 100);
  EXPECT_GE(leftmost, 4);
  EXPECT_LE(leftmost, 6);
  // The shared text state stays at size 12 and that colour.
  EXPECT_EQ(g_textRun.textHeight, 12);
  EXPECT_EQ(g_textRun.ink, 0x404040u);
  EXPECT_EQ(g_fontDescription.weight, 700);
}

}  // namespace
}  // namespace hv
