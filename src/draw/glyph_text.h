// Glyph-sheet text: images cut into equal cells, one cell per character
// code (cell c - 32), drawn with formatted integer values.  Draw kind 38
// prints an object's 12-byte text with its value l0; the loading lines are
// drawn with the program's own "SYSFONT" sheet.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/surface.h"

namespace hv {

// The "SYSFONT" glyph sheet of the loading lines, made at game start (0 =
// none); the work surface of the composing renderers is WorkSurface.
extern int32_t g_systemFontSlot;

// An image slot read as cells of cellWidth x cellHeight, cellsPerRow to a
// row; cell k at (cw x (k mod n), ch x (k div n)), both truncating.
struct GlyphSheet {
  int32_t slot = 0;
  int32_t cellWidth = 0, cellHeight = 0, cellsPerRow = 0;
};

// The source rectangle of cell k; empty when the sheet has no cells per
// row.  Cells off the image are left to the blit, which copies nothing.
platform::Rect GlyphCellRect(const GlyphSheet& sheet, int64_t k);

namespace elDraw {

// Formats the text (integer conversions only, 255 bytes at most) and draws
// each byte c up to the first zero as cell c - 32, keyed, from (x, y), each
// next cell cw + spacing further right.  No line breaks.
void DrawBitmapText(const GlyphSheet& sheet, int32_t x, int32_t y, int32_t spacing, std::string_view format,
                    std::span<const int32_t> args);
inline void DrawBitmapText(const GlyphSheet& sheet, int32_t x, int32_t y, int32_t spacing, std::string_view format,
                           std::initializer_list<int32_t> args) {
  DrawBitmapText(sheet, x, y, spacing, format, std::span<const int32_t>(args.begin(), args.size()));
}

// Draw kind 38: the object's text (byte 11 forced to 0) as the format with
// l0 as each of five arguments, from the surface form of image dBMPID.
void DrawTextObject(int32_t obj);

// One line in the 8 x 8 sheet of sheetSlot: the bar's end cell (code 127)
// at (x, y), then each byte of the formatted text 8 pixels further, opaque.
void DrawSystemTextFrom(int32_t sheetSlot, int32_t x, int32_t y, std::string_view format,
                        std::span<const int32_t> args);
// The same from the "SYSFONT" slot loaded at game start.
void DrawSystemText(int32_t x, int32_t y, std::string_view format, std::span<const int32_t> args);
inline void DrawSystemText(int32_t x, int32_t y, std::string_view format, std::initializer_list<int32_t> args) {
  DrawSystemText(x, y, format, std::span<const int32_t>(args.begin(), args.size()));
}
// A line already formatted (such as the loader's "NowLoading...[3/10]"),
// drawn as it stands in the "SYSFONT" sheet.
void DrawSystemLine(int32_t x, int32_t y, const char* text);
// The loader's progress line at (4, game height - 13).
void DrawNowLoading(int32_t done, int32_t total);

}  // namespace elDraw
}  // namespace hv
