/*
 * Checks cell sizes, glyph widths, coverage levels and face lookup of the font layer, mostly
 * against an installed IPA Gothic. A test picks its font source, opens a font from a FontSpec and
 * then reads its metrics and glyphs. The choice of source is global, so each test that changes it
 * also undoes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/font.h"

namespace hv::platform {
namespace {

constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr const char* kGothicCp932 = "\x95\x57\x8F\x80\x83\x53\x83\x56\x83\x62\x83\x4E";  // 標準ゴシック

// Resets the font file in its destructor, which also runs when a failed ASSERT leaves the test
// early.
struct FontFileScope {
  explicit FontFileScope(const std::string& path) { UseFontFileForTests(path); }
  ~FontFileScope() { UseFontFileForTests(""); }
};

TEST(Font, IpaGothicCellIsTheSizeWithFixedWidths) {
  FontFileScope scope(kIpaGothic);
  for (int32_t size = 8; size <= 64; ++size) {
    FontSpec spec;
    spec.face = "any";
    spec.height = size;
    Font* f = OpenFont(spec);
    ASSERT_NE(f, nullptr) << size;
    const FontMetrics& m = MetricsOf(*f);
    EXPECT_EQ(m.height, size);
    EXPECT_EQ(m.ascent + m.descent, size);
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_EQ(GlyphOf(*f, U'あ', false).advanceX, size) << size;
    EXPECT_EQ(GlyphOf(*f, U'漢', true).advanceX, size) << size;
    // Half-width characters take half the cell, rounded down: 4 at size 9.
    EXPECT_EQ(GlyphOf(*f, U'A', false).advanceX, size / 2) << size;
    EXPECT_EQ(GlyphOf(*f, U'ｱ', false).advanceX, size / 2) << size;
    // The image lies inside the cell, give or take a pixel of rounding.
    const Glyph& g = GlyphOf(*f, U'国', true);
    EXPECT_GT(g.width, size / 2);
    EXPECT_LE(g.width, size + 1);
    EXPECT_LE(g.originY, m.ascent + 1);
    // originY is the height of the image's top above the baseline, so subtracting the image height
    // gives its bottom edge, which is negative below the baseline.
    EXPECT_GE(g.originY - g.height, -m.descent - 1);
  }
}

TEST(Font, GreyAndMonoLevels) {
  FontFileScope scope(kIpaGothic);
  FontSpec spec;
  spec.height = 24;
  Font* f = OpenFont(spec);
  ASSERT_NE(f, nullptr);
  bool greyMid = false;
  // Coverage runs from 0 to 64. With true, edge pixels take values in between; with false, just
  // the two ends occur.
  for (uint8_t v : GlyphOf(*f, U'あ', true).levels) {
    ASSERT_LE(v, 64);
    greyMid = greyMid || (v > 0 && v < 64);
  }
  EXPECT_TRUE(greyMid);
  for (uint8_t v : GlyphOf(*f, U'あ', false).levels) ASSERT_TRUE(v == 0 || v == 64);
}

TEST(Font, BoldWidensAndHeightsAreBounded) {
  FontFileScope scope(kIpaGothic);
  FontSpec spec;
  spec.height = 20;
  spec.weight = 700;
  // Half of 20 is 10, and bold adds one pixel.
  EXPECT_EQ(GlyphOf(*OpenFont(spec), U'A', false).advanceX, 11);
  spec.height = -30;  // the em height asked for
  EXPECT_EQ(MetricsOf(*OpenFont(spec)).height, 30);
  // Oversized heights are clamped to 1024 instead of being refused.
  spec.height = 1 << 30;
  EXPECT_EQ(MetricsOf(*OpenFont(spec)).height, 1024);
}

// The installed file a face resolves to, links followed.
std::string Resolved(const char* face) {
  // An empty result is returned as it is, since canonical throws for a path that does not exist.
  const std::string f = ResolveFaceFile(face);
  return f.empty() ? f : std::filesystem::canonical(f).string();
}

TEST(Font, FaceTableResolvesToInstalledFaces) {
  // The standard faces go to the IPA fonts; an unknown name to the Gothic.
  EXPECT_NE(Resolved(kGothicCp932).find("ipag.ttf"), std::string::npos);
  EXPECT_NE(Resolved("\x95\x57\x8F\x80\x96\xBE\x92\xA9").find("ipam.ttf"), std::string::npos);  // 標準明朝
  // The extension is part of the search text, so "ipag.ttf" does not match this proportional
  // face's file.
  EXPECT_NE(Resolved("MS UI Gothic").find("ipagp.ttf"), std::string::npos);
  EXPECT_NE(Resolved("No Such Face").find("ipag.ttf"), std::string::npos);
  EXPECT_NE(Resolved("DejaVu Sans").find("DejaVuSans"), std::string::npos);
}

TEST(Font, BoxFontsForTests) {
  UseBoxFontsForTests(true);
  FontSpec spec;
  spec.height = 16;
  Font* f = OpenFont(spec);
  ASSERT_NE(f, nullptr);
  // Box glyphs keep the same widths, half of 16 for x and all of it for あ.
  EXPECT_EQ(GlyphOf(*f, U'x', false).advanceX, 8);
  EXPECT_EQ(GlyphOf(*f, U'あ', false).advanceX, 16);
  EXPECT_EQ(MetricsOf(*f).ascent, 14);
  UseBoxFontsForTests(false);
}

}  // namespace
}  // namespace hv::platform
