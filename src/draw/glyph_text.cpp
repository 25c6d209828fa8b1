/*
 * Draws text as a row of cells copied out of an image, one blit per byte. Formatted text is first
 * built in a local 256-byte buffer, then one shared loop turns each byte into a source rectangle
 * and steps the pen right. Object text takes its sheet, position and spacing from the object
 * record and is drawn keyed. System lines use a fixed 8 x 8 sheet, are drawn opaque and put an end
 * cell in front.
 */
#include "draw/glyph_text.h"

#include <cstring>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/int_format.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "engine/scene_resources.h"
#include "core/runtime_options.h"

namespace hv {

int32_t g_systemFontSlot = 0;

namespace {

constexpr size_t kTextBuffer = 256;
constexpr int32_t kSystemCell = 8, kSystemCellsPerRow = 16, kEndCellCode = 127;

// Draws the bytes of text up to its first zero as cells, each `advance`
// pixels right of the one before; the system line starts with the end cell.
void DrawCells(const GlyphSheet& sheet, int64_t x, int32_t y, int64_t advance, const char* text, size_t size,
               bool keyed, bool withEndCell) {
  // The unsigned parameter keeps bytes from 128 up positive: 0x82 gives cell 98, not a negative
  // index.
  auto cell = [&](uint8_t c) {
    const platform::Rect src = GlyphCellRect(sheet, static_cast<int64_t>(c) - 32);
    if (keyed)
      elDraw::BlitSlotToScreenKeyed(sheet.slot, Sat32(x), y, src);
    else
      elDraw::BlitSlotToScreen(sheet.slot, Sat32(x), y, src);
    // The pen is 64-bit and narrowed only at the blit, so a long line with a wide advance cannot
    // overflow it.
    x += advance;
  };
  if (withEndCell) cell(kEndCellCode);
  for (size_t i = 0; i < size && text[i] != 0; ++i) cell(static_cast<uint8_t>(text[i]));
}

}  // namespace

platform::Rect GlyphCellRect(const GlyphSheet& s, int64_t k) {
  if (s.cellsPerRow == 0) return platform::Rect{};
  // With 16 cells of 8 x 8 per row, 'A' (65) is cell 33: column 1, row 2, so its corner is (8,
  // 16).
  const int64_t col = k % s.cellsPerRow, row = k / s.cellsPerRow;
  const int64_t left = int64_t{s.cellWidth} * col, top = int64_t{s.cellHeight} * row;
  return platform::Rect{Sat32(left), Sat32(top), Sat32(left + s.cellWidth), Sat32(top + s.cellHeight)};
}

namespace elDraw {

void DrawBitmapText(const GlyphSheet& sheet, int32_t x, int32_t y, int32_t spacing, std::string_view format,
                    std::span<const int32_t> args) {
  // Without cells per row no cell has a place (and k mod 0 has no value).
  if (sheet.cellsPerRow == 0) return;
  char text[kTextBuffer];
  FormatIntegers(text, sizeof text, format, args);
  DrawCells(sheet, x, y, int64_t{sheet.cellWidth} + spacing, text, sizeof text, true, false);
}

void DrawTextObject(int32_t obj) {
  ObjectRecord* rec = g_objects.at(obj);
  if (!rec) return;
  char* text = rec->text();
  // This writes into the record itself, so the object's stored text stays cut to 11 bytes
  // afterwards.
  text[11] = 0;
  const int32_t l0 = rec->i(rf::l0);
  const int32_t args[5] = {l0, l0, l0, l0, l0};
  const GlyphSheet sheet{SceneImageSlot(rec->dBMPID(), false), rec->cellWidth(), rec->cellHeight(),
                         rec->cellsPerRow()};
  DrawBitmapText(sheet, TruncToInt(rec->dXdwpos()), TruncToInt(rec->dYdwpos()), rec->dGapSz(),
                 std::string_view(text, strnlen(text, 12)), args);
}

void DrawSystemTextFrom(int32_t sheetSlot, int32_t x, int32_t y, std::string_view format,
                        std::span<const int32_t> args) {
  char text[kTextBuffer];
  FormatIntegers(text, sizeof text, format, args);
  const GlyphSheet sheet{sheetSlot, kSystemCell, kSystemCell, kSystemCellsPerRow};
  DrawCells(sheet, x, y, kSystemCell, text, sizeof text, false, true);
}

void DrawSystemText(int32_t x, int32_t y, std::string_view format, std::span<const int32_t> args) {
  DrawSystemTextFrom(g_systemFontSlot, x, y, format, args);
}

void DrawSystemLine(int32_t x, int32_t y, const char* text) {
  if (!text) return;
  const GlyphSheet sheet{g_systemFontSlot, kSystemCell, kSystemCell, kSystemCellsPerRow};
  // The loop stops at the zero, so a shorter string is not read past its end.
  DrawCells(sheet, x, y, kSystemCell, text, kTextBuffer - 1, false, true);
}

void DrawNowLoading(int32_t done, int32_t total) {
  DrawSystemText(4, g_options.gameHeight - 13, "NowLoading...[%d/%d]", {done, total});
}

}  // namespace elDraw
}  // namespace hv
