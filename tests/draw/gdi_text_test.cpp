#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "draw/gdi_text.h"
#include "draw_env.h"
#include "platform/font.h"

namespace hv {
namespace {

using test::DrawEnv;

struct BoxFonts {
  BoxFonts() { platform::UseBoxFontsForTests(true); }
  ~BoxFonts() { platform::UseBoxFontsForTests(false); }
};

// Rows of the surface with any ink, as a string per row: '#' ink, '.' none.
std::string Row(const platform::Surface& s, int y) {
  std::string r;
  for (int x = 0; x < s.width(); ++x) r += s.getPixel(x, y) ? '#' : '.';
  return r;
}

TEST(GdiText, DescriptionFieldsOfEachOpening) {
  BoxFonts boxes;
  DrawEnv env(32, 32);
  elDraw::BeginTextByFontNumber(3, 2, 10, 90, 1, 1);
  EXPECT_EQ(g_fontDescription.weight, 0);  // neither bold nor normal
  EXPECT_EQ(g_fontDescription.escapement, 900);
  EXPECT_EQ(g_fontDescription.charset, kShiftJisCharset);
  EXPECT_STREQ(g_fontDescription.faceName, kBuiltinFontFaces[3]);
  elDraw::EndTextDraw();
  elDraw::BeginTextByFontNumber(6, 1, 10, 0, 0, 0);  // keeps the face of the last opening
  EXPECT_STREQ(g_fontDescription.faceName, kBuiltinFontFaces[3]);
  EXPECT_EQ(g_fontDescription.weight, 700);
  elDraw::EndTextDraw();
}

TEST(GdiText, FaceByNameUsesTheListOrTheFallback) {
  BoxFonts boxes;
  DrawEnv env(32, 32);
  elDraw::EnumerateFonts();
  ASSERT_GT(FontListCount, 0);
  // A listed face keeps its own character set.
  elDraw::OnEnumFont("Latin Face", 0);
  elDraw::BeginTextByFaceName(0, 12, 0, "Latin Face", 0, 0);
  EXPECT_STREQ(g_fontDescription.faceName, "Latin Face");
  EXPECT_EQ(g_fontDescription.charset, 0);
  EXPECT_EQ(g_fontDescription.weight, 400);
  elDraw::EndTextDraw();
  elDraw::BeginTextByFaceName(0, 12, 0, "Not Listed", 0, 0);
  EXPECT_STREQ(g_fontDescription.faceName, kFallbackFace);
  EXPECT_EQ(g_fontDescription.charset, kShiftJisCharset);
  elDraw::EndTextDraw();
  // A name longer than the face field is cut to 31 bytes before the search.
  const std::string longName(40, 'n');
  elDraw::OnEnumFont(longName.substr(0, 31), 0);
  elDraw::BeginTextByFaceName(0, 12, 0, longName, 0, 0);
  EXPECT_EQ(std::string(g_fontDescription.faceName), longName.substr(0, 31));
  elDraw::EndTextDraw();
}

TEST(GdiText, FontListKeepsTheFirst200) {
  elDraw::EnumerateFonts();
  for (int i = 0; i < 300; ++i) elDraw::OnEnumFont("f" + std::to_string(i), 0);
  EXPECT_EQ(FontListCount, kFontListSize);
  EXPECT_EQ(elDraw::OnEnumFont("more", 0), 0);
  elDraw::EnumerateFonts();
}

TEST(GdiText, StringOutputAdvancesByTheHeight) {
  BoxFonts boxes;
  DrawEnv env(32, 16);
  elDraw::BeginTextByFontNumber(1, 0, 8, 0, 0, 0);
  elDraw::SetTextInk(0x0000FF);
  EXPECT_EQ(elDraw::DrawString("a", 0, 2, 0), 8);  // half width, still the height
  elDraw::EndTextDraw();
  EXPECT_EQ(Row(*env.back, 0), "..###...........................");
  EXPECT_EQ(env.back->getPixel(2, 7), env.Px(255, 0, 0));
  EXPECT_EQ(env.back->getPixel(2, 8), 0u);
}

TEST(GdiText, BoxLineBreakRules) {
  BoxFonts boxes;
  struct Case {
    const char* what;
    const char* text;
    int width;
    int lines;
  };
  // Box glyphs of height 4: half width 2, full width 4.
  const Case cases[] = {
      {"fits on one line", "abc", 20, 1},
      {"CR LF, CR and LF each break", "a\r\nb\rc\nd", 20, 4},
      {"a break at the end adds no line", "ab\r\n", 20, 1},
      {"breaks at spaces", "aaa bbb", 8, 2},
      {"a too-wide word overflows", "aaaaaaaaaa", 8, 1},
      {"the overflowing word gets its own line", "aa bbbbbbbbbb cc", 8, 3},
      {"breaks before CJK", "\x82\xA0\x82\xA0\x82\xA0", 8, 2},  // あああ
      {"not before closing punctuation", "\x82\xA0\x81\x42\x81\x42", 8, 1},  // あ。。 stays together
      {"a lead byte at the end ends the text", "ab\x82", 4, 1},
      {"empty", "", 8, 0},
  };
  DrawEnv env(16, 16);
  elDraw::BeginTextByFontNumber(1, 0, 4, 0, 0, 0);
  for (const Case& c : cases) EXPECT_EQ(elDraw::MeasureTextAligned(0, c.width, c.text), 4 * c.lines) << c.what;
  // Asked only whether it passes a height, the layout stops at the first
  // line past it.
  EXPECT_EQ(elDraw::MeasureTextAligned(0, 20, "a\nb\nc\nd", 5), 8);
  EXPECT_EQ(elDraw::MeasureTextAligned(0, 20, "a\nb\nc\nd", 16), 16);
  EXPECT_EQ(elDraw::MeasureTextAligned(0, 20, "a\nb", -3), 4);
  elDraw::EndTextDraw();
}

TEST(GdiText, AlignedOutputIsClippedToItsBoxAndAlignedPerLine) {
  BoxFonts boxes;
  DrawEnv env(12, 12);
  elDraw::BeginTextByFontNumber(1, 0, 4, 0, 0, 0);
  elDraw::SetTextInk(0xFFFFFF);
  elDraw::DrawTextAligned(0, 0, 12, 8, "ab\r\nc\r\nd", 2);  // right, the third line below the box
  elDraw::DrawTextAligned(0, 8, 12, 12, "x", 3);             // alignment 3: nothing
  elDraw::EndTextDraw();
  EXPECT_EQ(Row(*env.back, 0), "........#.#.");
  EXPECT_EQ(Row(*env.back, 4), "..........#.");
  EXPECT_EQ(Row(*env.back, 8), "............");
  DrawEnv env2(12, 4);
  elDraw::BeginTextByFontNumber(1, 0, 4, 0, 0, 0);
  elDraw::SetTextInk(0xFFFFFF);
  elDraw::DrawTextAligned(0, 0, 12, 4, "ab", 1);  // centred
  elDraw::EndTextDraw();
  EXPECT_EQ(Row(*env2.back, 0), "....#.#.....");
}

TEST(GdiText, GlyphWriterMixesIntoATexture) {
  BoxFonts boxes;
  DrawEnv env(8, 8);
  const int32_t slot = env.AddSlot(6, 6);
  env.slot(slot).setPixel(5, 0, 0x11223344);
  elDraw::BeginTextByFontNumber(1, 0, 4, 0, 0, 0);
  elDraw::SetTextInk(0x0000FF);  // red
  EXPECT_EQ(elDraw::DrawGlyphAntialiased("\x82\xA0", slot, 3, -1), 4);  // full coverage: ink at full alpha
  EXPECT_EQ(env.slot(slot).getPixel(3, 0), 0xFFFF0000u);
  EXPECT_EQ(env.slot(slot).getPixel(5, 0), 0xFFFF0000u);
  EXPECT_EQ(env.slot(slot).getPixel(2, 0), 0u);
  // Level 32 mixes the ink at 127 / 255 and adds 127 to the alpha.
  env.slot(slot).setPixel(0, 4, 0x10000040);
  EXPECT_EQ(elDraw::DrawGlyphAntialiased("\x81\xA0", slot, 0, 3), 4);  // □: half coverage
  EXPECT_EQ(env.slot(slot).getPixel(0, 4), 0x8F7F0020u);
  EXPECT_EQ(env.slot(slot).getPixel(1, 5), 0x7F7F0000u);
  // Off the surface on every side: nothing written, no fault.
  EXPECT_EQ(elDraw::DrawGlyphAntialiased("a", slot, -100, 100), 2);
  EXPECT_EQ(elDraw::DrawGlyphAntialiased("", slot, 0, 0), 0);
  EXPECT_EQ(elDraw::DrawGlyphAntialiased("a", 0, 0, 0), elDraw::DrawGlyphAntialiased("a", 999999, 0, 0));
  elDraw::EndTextDraw();
}

}  // namespace
}  // namespace hv
