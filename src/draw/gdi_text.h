// Text with real fonts: the font list made at start, the one shared font
// description, the six built-in font numbers, text runs (open a font on the
// drawing target, set the ink, draw, close), string output, word-wrapped
// box output and the antialiased glyph writer into 32-bit textures.  Text
// is code page 932 throughout.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/surface.h"

namespace hv {

struct FontListEntry {
  char faceName[36] = {};  // at most 32 bytes and a zero; empty in a free entry
  uint8_t charset = 0;
};
constexpr int kFontListSize = 200;
extern FontListEntry FontList[kFontListSize];
extern int32_t FontListCount;

constexpr uint8_t kShiftJisCharset = 128;
constexpr int kBuiltinFonts = 6;
// Faces of font numbers 0-5, code page 932.
extern const char* const kBuiltinFontFaces[kBuiltinFonts];
// "標準ゴシック": the face of every font that cannot be had.
extern const char* const kFallbackFace;

// The shared font description (the fields every opening sets).
struct FontDescription {
  int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charset = 0;
  uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
  char faceName[32] = {};
};
static_assert(sizeof(FontDescription) == 60);
extern FontDescription g_fontDescription;

// The text run: the surface drawn on, the font and its height, the ink.
struct TextRunState {
  platform::Surface* target = nullptr;
  bool open = false;
  int32_t textHeight = 0;  // height of the last opening: the advance of string output
  uint32_t ink = 0;        // COLORREF 0x00BBGGRR of the last SetTextInk
};
extern TextRunState g_textRun;

namespace elDraw {

// Makes the font description (zero-filled) and the font list: the faces
// games name that this player stands in for first, then the installed
// families; at most 200.
void EnumerateFonts();
// Adds one face to the font list: 1 go on, 0 the list is full.
int32_t OnEnumFont(std::string_view faceCp932, uint8_t charset);

// Open a run on the current drawing target.  bold: 1 weight 700, 0 weight
// 400, other values weight 0 (the default); angle in degrees.
void BeginTextByFaceName(int32_t bold, int32_t height, int32_t angle, std::string_view face, uint8_t italic,
                         uint8_t underline);
void BeginTextByFontNumber(int32_t number, int32_t bold, int32_t height, int32_t angle, uint8_t italic,
                           uint8_t underline);
void SetTextInk(uint32_t colorref);
// With slot 0 the text is drawn on the run's surface from (x, y) and the
// result is the run's text height; with a slot, the glyph writer's result.
int32_t DrawString(std::string_view text, int32_t slot, int32_t x, int32_t y);
// Draws the first character of text antialiased into the 32-bit surface of
// slot at (x, y), mixing by coverage; its advance, 0 when nothing is drawn.
int32_t DrawGlyphAntialiased(std::string_view text, int32_t slot, int32_t x, int32_t y);
// Word-wrapped output in (left, top, right, bottom); alignment 0 left,
// 1 centre, 2 right; other values draw nothing.
void DrawTextAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text,
                     int32_t alignment);
// The height the text takes when wrapped in a box of that width; once it
// passes atMost, the height of the first line past it (the layout stops).
int32_t MeasureTextAligned(int32_t left, int32_t right, std::string_view text, int64_t atMost = INT32_MAX);
void EndTextDraw();

// The start-up line: "メイリオ" 12 px bold in 0x404040 at (4, bottom - 13)
// of the back buffer.
void DrawStartupLine(const char* text, int32_t surfaceHeight);

}  // namespace elDraw
}  // namespace hv
