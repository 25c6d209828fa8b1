// Text runs over the platform's fonts.  String and box output on the
// drawing target is monochrome: every pixel a glyph covers at all takes the
// ink, the others stay as they were.  Text for images is drawn on the
// zero-filled work surface and moved with keyed or opaque copies, where
// grey edges would mix with black and show as dark fringes.  Only the glyph
// writer, which mixes into textures with an alpha channel, uses the 65 grey
// levels.
//
// Game text is code page 932 whatever character set the font list gives a
// face: a face listed without Japanese coverage still reads its text as
// Shift-JIS, and characters it lacks come from the standard Gothic face.
#include "draw/gdi_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "platform/cp932.h"
#include "platform/font.h"

namespace hv {

FontListEntry FontList[kFontListSize];
int32_t FontListCount = 0;
FontDescription g_fontDescription;
TextRunState g_textRun;

const char* const kBuiltinFontFaces[kBuiltinFonts] = {
    "\x95\x57\x8F\x80\x96\xBE\x92\xA9",                  // 標準明朝
    "\x95\x57\x8F\x80\x83\x53\x83\x56\x83\x62\x83\x4E",  // 標準ゴシック
    "\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9",      // ＭＳ Ｐ明朝
    "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",  // ＭＳ Ｐゴシック
    "MS UI Gothic",
    "\x83\x81\x83\x43\x83\x8A\x83\x49",  // メイリオ
};
const char* const kFallbackFace = kBuiltinFontFaces[1];

namespace {

platform::Font* g_runFont = nullptr;
bool g_runUnderline = false;

// Copies at most max bytes of text (up to its first zero) into a zeroed
// field, never splitting a double-byte character.
void CopyFace(char* field, size_t fieldSize, std::string_view text, size_t max) {
  std::memset(field, 0, fieldSize);
  size_t n = 0;
  while (n < text.size() && text[n] != 0) {
    const size_t len = platform::IsCp932LeadByte(static_cast<uint8_t>(text[n])) ? 2 : 1;
    if (n + len > max || (len == 2 && (n + 1 >= text.size() || text[n + 1] == 0))) break;
    n += len;
  }
  std::memcpy(field, text.data(), n);
}

int32_t WeightOf(int32_t bold) { return bold == 1 ? 700 : bold == 0 ? 400 : 0; }

void SetCommonFields(int32_t bold, int32_t height, int32_t angle, uint8_t italic, uint8_t underline) {
  FontDescription& d = g_fontDescription;
  g_textRun.textHeight = height;
  d.height = height;
  d.width = 0;
  d.charset = kShiftJisCharset;
  d.weight = WeightOf(bold);
  d.escapement = static_cast<int32_t>(static_cast<uint32_t>(angle) * 10u);
  d.italic = italic;
  d.underline = underline;
}

// Creates the described font and selects it on the drawing target.
bool CreateAndSelect() {
  const FontDescription& d = g_fontDescription;
  platform::FontSpec spec;
  spec.face.assign(d.faceName, strnlen(d.faceName, sizeof d.faceName));
  spec.height = d.height;
  spec.weight = d.weight;
  spec.italic = d.italic != 0;
  spec.escapement = d.escapement;
  g_runFont = platform::OpenFont(spec);
  g_runUnderline = d.underline != 0;
  g_textRun.target = g_screen.backBuffer;
  g_textRun.open = true;
  return g_runFont != nullptr;
}

// One character of code page 932 text: the byte length (0 at the end of
// the text: a zero, or a lead byte whose second byte is the end or a zero)
// and its Unicode value.
struct Cp932Char {
  size_t length = 0;
  char32_t code = 0;
  bool doubleByte = false;
};
Cp932Char CharAt(std::string_view text, size_t at) {
  Cp932Char c;
  if (at >= text.size() || text[at] == 0) return c;
  const uint8_t b = static_cast<uint8_t>(text[at]);
  if (platform::IsCp932LeadByte(b)) {
    if (at + 1 >= text.size() || text[at + 1] == 0) return c;
    c.length = 2;
    c.doubleByte = true;
    c.code = platform::Cp932PairToUnicode(b, static_cast<uint8_t>(text[at + 1]));
  } else {
    c.length = 1;
    c.code = platform::Cp932SingleToUnicode(b);
  }
  return c;
}

template <typename P>
void PutMono(platform::Surface& s, const platform::Glyph& g, int32_t left, int32_t top, const platform::Rect& clip,
             uint32_t pixel) {
  const int32_t x0 = std::max(left, clip.left), x1 = std::min<int64_t>(int64_t{left} + g.width, clip.right);
  const int32_t y0 = std::max(top, clip.top), y1 = std::min<int64_t>(int64_t{top} + g.height, clip.bottom);
  for (int32_t y = y0; y < y1; ++y) {
    P* row = s.row<P>(y);
    const uint8_t* lv = g.levels.data() + static_cast<size_t>(y - top) * g.width;
    for (int32_t x = x0; x < x1; ++x)
      if (lv[x - left] != 0) row[x] = static_cast<P>(pixel);
  }
}

// The run's surface bounds cut by clip.
platform::Rect OnSurface(const platform::Surface& s, const platform::Rect& clip) {
  return platform::Rect{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, s.width()),
                        std::min(clip.bottom, s.height())};
}

// Draws one glyph monochrome with its pen at (penX, penY), the top of the
// cell, and its underline across the advance.
void DrawMonoGlyph(platform::Surface& s, const platform::Glyph& g, int32_t penX, int32_t penY,
                   const platform::Rect& clip, uint32_t pixel) {
  const platform::FontMetrics& m = platform::MetricsOf(*g_runFont);
  const int32_t left = Sat32(int64_t{penX} + g.originX), top = Sat32(int64_t{penY} + m.ascent - g.originY);
  if (s.format() == platform::PixelFormat::XRGB8888) PutMono<uint32_t>(s, g, left, top, clip, pixel);
  else PutMono<uint16_t>(s, g, left, top, clip, pixel);
  if (g_runUnderline && g.advanceX > 0) {
    const int32_t uy = Sat32(int64_t{penY} + m.ascent + m.underlineOffset);
    platform::Rect r{std::max(penX, clip.left), std::max(uy, clip.top),
                     static_cast<int32_t>(std::min<int64_t>(int64_t{penX} + g.advanceX, clip.right)),
                     static_cast<int32_t>(std::min<int64_t>(int64_t{uy} + m.underlineThickness, clip.bottom))};
    if (!r.empty()) s.fill(r, pixel);
  }
}

uint32_t InkPixel(const platform::Surface& s) {
  return ColorToPixel(MakePixelFormatInfo(s.format()), g_textRun.ink);
}

// Box layout: one line of the text, bytes [begin, end), and its width
// without trailing spaces.
struct Line {
  size_t begin = 0, end = 0;
  int32_t width = 0;
};

bool IsClosing(char32_t c) {
  static constexpr char32_t kClosing[] = {
      U'、', U'。', U'，', U'．', U'）', U'」', U'』', U'】', U'〕', U'｝', U'〉', U'》', U'］', U'’', U'”',
      U'ー', U'・', U'：', U'；', U'！', U'？', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ',
      U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'ゝ', U'ゞ',
      U'ヽ', U'ヾ', U'々', U'…', U'‥', U'｡', U'｣', U'､', U'･', U'ﾞ', U'ﾟ', U'ｰ', U'!', U'?', U')', U']',
      U'}', U',', U'.', U':', U';'};
  for (char32_t k : kClosing)
    if (c == k) return true;
  return false;
}
bool IsOpening(char32_t c) {
  static constexpr char32_t kOpening[] = {U'（', U'「', U'『', U'【', U'〔', U'｛', U'〈', U'《', U'［',
                                          U'‘', U'“', U'｢', U'(', U'[', U'{'};
  for (char32_t k : kOpening)
    if (c == k) return true;
  return false;
}
bool IsWide(const Cp932Char& c) { return c.doubleByte || (c.code >= 0xFF61 && c.code <= 0xFF9F); }

// The line-break rules of box output:
//  - CR LF, a lone CR and a lone LF each end a line; a break at the very
//    end of the text adds no empty line;
//  - a line is broken when the next character would pass the right edge,
//    at the last break point of the line: after a space (the spaces stay at
//    the end of the line, where they do not count for the alignment), or
//    before a double-byte (or half-width katakana) character, or after one
//    before any other character, except before closing punctuation and
//    small kana and after opening brackets;
//  - a line with no break point before the edge (one long word) runs on
//    past the edge up to its next break point: nothing inside a word is
//    broken;
//  - the line after a break made by width starts after the spaces there.
std::vector<Line> LayOut(std::string_view text, int32_t boxWidth, size_t maxLines = SIZE_MAX) {
  struct Ch {
    size_t at;
    Cp932Char c;
    int32_t advance;
  };
  std::vector<Ch> chars;
  for (size_t at = 0;;) {
    const Cp932Char c = CharAt(text, at);
    if (c.length == 0) break;
    const int32_t adv = (c.code == '\r' || c.code == '\n') ? 0 : platform::GlyphOf(*g_runFont, c.code, false).advanceX;
    chars.push_back({at, c, adv});
    at += c.length;
  }
  const size_t textEnd = chars.empty() ? 0 : chars.back().at + chars.back().c.length;
  auto isBreak = [&](size_t i) { return chars[i].c.code == '\r' || chars[i].c.code == '\n'; };
  auto byteAt = [&](size_t i) { return i < chars.size() ? chars[i].at : textEnd; };
  auto canBreakBefore = [&](size_t i) {
    const Cp932Char& prev = chars[i - 1].c;
    const Cp932Char& cur = chars[i].c;
    if (cur.code == ' ') return false;
    if (prev.code == ' ') return true;
    if (IsClosing(cur.code) || IsOpening(prev.code)) return false;
    return IsWide(cur) || IsWide(prev);
  };
  std::vector<Line> lines;
  size_t i = 0;
  const size_t n = chars.size();
  while (i < n && lines.size() < maxLines) {
    const size_t start = i;
    int64_t width = 0;
    size_t lastBreak = start;
    while (i < n && !isBreak(i)) {
      if (i > start && canBreakBefore(i)) lastBreak = i;
      if (width + chars[i].advance > boxWidth && i > start && lastBreak > start) {
        i = lastBreak;
        break;
      }
      width += chars[i].advance;
      ++i;
    }
    size_t end = i;
    int64_t shown = 0;
    size_t last = end;
    while (last > start && chars[last - 1].c.code == ' ') --last;
    for (size_t k = start; k < last; ++k) shown += chars[k].advance;
    lines.push_back({byteAt(start), byteAt(end), static_cast<int32_t>(std::min<int64_t>(shown, INT32_MAX))});
    if (i < n && isBreak(i)) {
      if (chars[i].c.code == '\r' && i + 1 < n && chars[i + 1].c.code == '\n') ++i;
      ++i;
    } else {
      while (i < n && chars[i].c.code == ' ') ++i;
    }
  }
  return lines;
}

}  // namespace

namespace elDraw {

int32_t OnEnumFont(std::string_view faceCp932, uint8_t charset) {
  if (FontListCount >= kFontListSize) return 0;
  FontListEntry& e = FontList[FontListCount];
  CopyFace(e.faceName, sizeof e.faceName, faceCp932, 32);
  e.charset = charset;
  ++FontListCount;
  return 1;
}

void EnumerateFonts() {
  g_fontDescription = FontDescription{};
  for (FontListEntry& e : FontList) e = FontListEntry{};
  FontListCount = 0;
  // The faces games name, which the face table stands in for, cover
  // Japanese; then every installed family, Japanese or not by its coverage.
  for (const std::string& name : platform::FaceAliasNames())
    if (!OnEnumFont(platform::Utf8ToCp932(name), kShiftJisCharset)) return;
  for (const platform::InstalledFamily& f : platform::InstalledFamilies())
    if (!OnEnumFont(platform::Utf8ToCp932(f.name), f.japanese ? kShiftJisCharset : 0)) return;
}

void BeginTextByFaceName(int32_t bold, int32_t height, int32_t angle, std::string_view face, uint8_t italic,
                         uint8_t underline) {
  FontDescription& d = g_fontDescription;
  // The face field holds 31 bytes and its zero.
  CopyFace(d.faceName, sizeof d.faceName, face, sizeof d.faceName - 1);
  SetCommonFields(bold, height, angle, italic, underline);
  bool found = false;
  for (const FontListEntry& e : FontList) {
    if (e.faceName[0] != 0 && std::strncmp(e.faceName, d.faceName, sizeof d.faceName) == 0) {
      d.charset = e.charset;
      found = true;
      break;
    }
  }
  if (!found) {
    CopyFace(d.faceName, sizeof d.faceName, kFallbackFace, sizeof d.faceName - 1);
    d.charset = kShiftJisCharset;
  }
  CreateAndSelect();
}

void BeginTextByFontNumber(int32_t number, int32_t bold, int32_t height, int32_t angle, uint8_t italic,
                           uint8_t underline) {
  FontDescription& d = g_fontDescription;
  if (number >= 0 && number < kBuiltinFonts)
    CopyFace(d.faceName, sizeof d.faceName, kBuiltinFontFaces[number], sizeof d.faceName - 1);
  SetCommonFields(bold, height, angle, italic, underline);
  if (!CreateAndSelect()) {
    CopyFace(d.faceName, sizeof d.faceName, kFallbackFace, sizeof d.faceName - 1);
    CreateAndSelect();
  }
}

void SetTextInk(uint32_t colorref) { g_textRun.ink = colorref & 0x00FFFFFFu; }

int32_t DrawString(std::string_view text, int32_t slot, int32_t x, int32_t y) {
  if (slot != 0) return DrawGlyphAntialiased(text, slot, x, y);
  platform::Surface* s = g_textRun.target;
  if (g_textRun.open && s && g_runFont) {
    const uint32_t pixel = InkPixel(*s);
    const platform::Rect clip = s->bounds();
    int64_t penX = x, penY = y;
    for (size_t at = 0;;) {
      const Cp932Char c = CharAt(text, at);
      if (c.length == 0) break;
      const platform::Glyph& g = platform::GlyphOf(*g_runFont, c.code, false);
      DrawMonoGlyph(*s, g, Sat32(penX), Sat32(penY), clip, pixel);
      penX += g.advanceX;
      penY += g.advanceY;
      at += c.length;
    }
  }
  return g_textRun.textHeight;
}

int32_t DrawGlyphAntialiased(std::string_view text, int32_t slot, int32_t x, int32_t y) {
  platform::Surface* s = SlotSurface(slot);
  // Only a 32-bit surface can be written as texture pixels.
  if (!s || s->format() != platform::PixelFormat::XRGB8888 || !g_runFont) return 0;
  const Cp932Char c = CharAt(text, 0);
  if (c.length == 0) return 0;
  const platform::Glyph& g = platform::GlyphOf(*g_runFont, c.code, true);
  const platform::FontMetrics& m = platform::MetricsOf(*g_runFont);
  const TextureFormatInfo& tf = TextureFormat();
  const uint32_t rgb = ((g_textRun.ink & 0xFF) << 16) | (g_textRun.ink & 0xFF00) | ((g_textRun.ink >> 16) & 0xFF);
  auto split = [](uint32_t v, uint32_t mask, uint16_t shift) { return (v & mask) >> shift; };
  const int64_t left = int64_t{x} + g.originX, top = int64_t{y} + m.ascent - g.originY;
  for (int32_t i = 0; i < g.height; ++i) {
    const int64_t py = top + i;
    if (py < 0 || py >= s->height()) continue;
    uint32_t* row = s->row<uint32_t>(static_cast<int>(py));
    for (int32_t j = 0; j < g.width; ++j) {
      const int64_t px = left + j;
      if (px < 0 || px >= s->width()) continue;
      const uint32_t v = g.levels[static_cast<size_t>(i) * g.width + j];
      const uint32_t a = v * 255 / 64;
      if (a == 0) continue;
      const uint32_t ink = (a << tf.alphaShift) | rgb;
      uint32_t& p = row[px];
      const uint32_t inkA = split(ink, tf.alphaMask, tf.alphaShift);
      const uint32_t inkR = split(ink, tf.redMask, tf.redShift), inkG = split(ink, tf.greenMask, tf.greenShift),
                     inkB = split(ink, tf.blueMask, tf.blueShift);
      if (inkA == 255) {
        p = (inkA << tf.alphaShift) | (inkR << tf.redShift) | (inkG << tf.greenShift) | (inkB << tf.blueShift);
        continue;
      }
      const float f = static_cast<float>(a) / 255.0f;
      auto mix = [&](uint32_t inkC, uint32_t pixC, uint32_t max) {
        const uint32_t r = static_cast<uint32_t>(static_cast<float>(inkC) * f + static_cast<float>(pixC) * (1.0f - f));
        return std::min(r, max);
      };
      const uint32_t r = mix(inkR, split(p, tf.redMask, tf.redShift), tf.redMax);
      const uint32_t gg = mix(inkG, split(p, tf.greenMask, tf.greenShift), tf.greenMax);
      const uint32_t b = mix(inkB, split(p, tf.blueMask, tf.blueShift), tf.blueMax);
      const uint32_t al = std::min(split(p, tf.alphaMask, tf.alphaShift) + a, tf.alphaMax);
      p = (al << tf.alphaShift) | (r << tf.redShift) | (gg << tf.greenShift) | (b << tf.blueShift);
    }
  }
  return static_cast<int16_t>(g.advanceX);
}

void DrawTextAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view text,
                     int32_t alignment) {
  if (alignment < 0 || alignment > 2) return;
  platform::Surface* s = g_textRun.target;
  if (!g_textRun.open || !s || !g_runFont) return;
  // Output stays inside the box (and the surface).
  const platform::Rect clip = OnSurface(*s, platform::Rect{left, top, right, bottom});
  const uint32_t pixel = InkPixel(*s);
  const int32_t lineHeight = platform::MetricsOf(*g_runFont).height;
  int64_t y = top;
  for (const Line& line : LayOut(text, Sat32(int64_t{right} - left))) {
    if (y >= clip.bottom) break;
    int64_t x = left;
    if (alignment == 1) x = left + (int64_t{right} - left - line.width) / 2;
    else if (alignment == 2) x = int64_t{right} - line.width;
    for (size_t at = line.begin; at < line.end;) {
      const Cp932Char c = CharAt(text, at);
      if (c.length == 0) break;
      const platform::Glyph& g = platform::GlyphOf(*g_runFont, c.code, false);
      DrawMonoGlyph(*s, g, Sat32(x), Sat32(y), clip, pixel);
      x += g.advanceX;
      at += c.length;
    }
    y += lineHeight;
  }
}

int32_t MeasureTextAligned(int32_t left, int32_t right, std::string_view text, int64_t atMost) {
  if (!g_runFont) return 0;
  const int32_t lineHeight = platform::MetricsOf(*g_runFont).height;
  // Laying out stops at the first line past atMost.
  const size_t maxLines = atMost < 0 ? 1 : static_cast<size_t>(std::min<int64_t>(atMost / std::max(lineHeight, 1) + 1, INT32_MAX));
  const int64_t h = static_cast<int64_t>(LayOut(text, Sat32(int64_t{right} - left), maxLines).size()) * lineHeight;
  return Sat32(h);
}

void EndTextDraw() {
  g_runFont = nullptr;
  g_runUnderline = false;
  g_textRun.target = nullptr;
  g_textRun.open = false;
}

void DrawStartupLine(const char* text, int32_t surfaceHeight) {
  BeginTextByFontNumber(5, 1, 12, 0, 0, 0);
  SetTextInk(0x404040);
  DrawString(text, 0, 4, surfaceHeight - 13);
  EndTextDraw();
}

}  // namespace elDraw
}  // namespace hv
