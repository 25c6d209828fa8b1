// Fonts for text output: faces found through fontconfig and drawn with
// FreeType, chosen by the face names games ask for.  A font is opened from a
// description (face, cell height, weight, italic, escapement) and gives its
// metrics and one glyph image per character, kept once rendered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hv::platform {

struct FontSpec {
  std::string face;          // CP932 face name as the game spells it
  int32_t height = 0;        // cell height in pixels (ascent + descent); 0 taken as 12, negative as its size, at most 1024
  int32_t weight = 0;        // 0 default, 400 normal, 700 bold (600 and up drawn bold)
  bool italic = false;
  int32_t escapement = 0;    // tenths of a degree, counter-clockwise
};

struct FontMetrics {
  int32_t height = 0, ascent = 0, descent = 0;
  int32_t underlineOffset = 0;     // rows below the baseline of the underline's top
  int32_t underlineThickness = 1;
};

// One character's image: levels 0-64 row by row (width bytes a row), placed
// with its left edge originX right of the pen and its top row originY rows
// above the baseline; the pen then moves by (advanceX, advanceY), y down.
struct Glyph {
  int32_t width = 0, height = 0;
  int32_t originX = 0, originY = 0;
  int32_t advanceX = 0, advanceY = 0;
  std::vector<uint8_t> levels;
};

class Font;  // an opened font; owned by the font cache

// The font for the description, opened once and kept; a face the table and
// fontconfig do not know becomes the standard Gothic face.  nullptr only
// when no usable face is installed at all.
Font* OpenFont(const FontSpec& spec);

const FontMetrics& MetricsOf(const Font& font);

// The image of Unicode character c; `grey` selects 65 levels, else every
// level is 0 or 64.  A character the face lacks comes from the standard
// Gothic face; one no face has gives an empty image with advance 0.
const Glyph& GlyphOf(Font& font, char32_t c, bool grey);

// Families installed, UTF-8, each once, with whether it covers Japanese.
struct InstalledFamily {
  std::string name;
  bool japanese = false;
};
std::vector<InstalledFamily> InstalledFamilies();

// The face names games ask for that the face table stands in for, UTF-8,
// in table order.
std::vector<std::string> FaceAliasNames();

// The file a face name resolves to ("" when none); for reports and tests.
std::string ResolveFaceFile(std::string_view faceCp932);

// Test seams.  Box fonts: every glyph a filled box of the cell height and
// its advance less one column; advance full width = height, half width =
// height / 2 (single bytes and half-width katakana); ascent = height -
// height / 8; spaces blank, the white square U+25A1 at level 32.
void UseBoxFontsForTests(bool on);
// Every face resolves to this font file ("" = back to the face table).
void UseFontFileForTests(const std::string& path);
// Drops every opened font (tests switching back ends).
void ClearFontCache();

}  // namespace hv::platform
