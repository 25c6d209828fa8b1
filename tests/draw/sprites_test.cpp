/*
 * Draws small sprites and texture slots with the copying, blending and rotating operations and
 * compares the resulting pixels with values worked out apart from the drawing code. A DrawEnv
 * supplies the back buffer and the image slots; a test fills these, may set ClipRect, draws by
 * slot number and reads the pixels back. The operations find their target, clip and texture format
 * in globals, so the order matters: environment first, then clip, then drawing. The template
 * argument must match the pixel width of the surfaces, which is why most tests choose it from the
 * format they run in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "draw/sprites.h"
#include "draw/texture_format.h"
#include "draw_env.h"

namespace hv::test {
namespace {

using elDraw::DrawAdd;
using elDraw::DrawAddScaled;
using elDraw::DrawAlpha;
using elDraw::DrawHalf;
using elDraw::DrawRot;
using elDraw::DrawRotZoom;
using elDraw::DrawRotZoomAdd;
using elDraw::DrawRotZoomAlpha;

// One sprite operation drawn with its source at (x, y) of the target.
struct Op {
  // Appears in failure messages and lets the transparency test leave out the blits.
  std::string name;
  // Returns 1 when done, even if nothing was visible, and 0 when a surface could not be used. The
  // two blit entries return 1 whatever the blit reports.
  std::function<int(int32_t slot, int32_t x, int32_t y)> draw;
};

// The operations of one pixel width over a 7 x 5 source; the rotating ones
// get destination rectangles larger than the source.
template <typename P>
std::vector<Op> OpsFor() {
  // The lambdas copy this rectangle, so they stay valid after the function returns. Zoomed by 1.7
  // and turned 200 degrees, a 7 x 5 source spans about 14 x 12 pixels, more than RotZoom's 12 x 10
  // rectangle, so there the destination rectangle cuts the picture as well as the clip.
  const Rect s{0, 0, 7, 5};
  return {
      {"Rot0", [=](int32_t k, int32_t x, int32_t y) { return DrawRot<P>(0, Rect{x, y, x + 7, y + 5}, k, s); }},
      {"Rot33", [=](int32_t k, int32_t x, int32_t y) { return DrawRot<P>(33, Rect{x, y, x + 11, y + 9}, k, s); }},
      {"Rot270", [=](int32_t k, int32_t x, int32_t y) { return DrawRot<P>(270, Rect{x, y, x + 9, y + 9}, k, s); }},
      {"RotZoom", [=](int32_t k, int32_t x, int32_t y) { return DrawRotZoom<P>(Rect{x, y, x + 12, y + 10}, 200, 1.7f, k, s); }},
      {"RotZoomAdd",
       [=](int32_t k, int32_t x, int32_t y) { return DrawRotZoomAdd<P>(Rect{x, y, x + 9, y + 9}, 77, 0.8f, 0.7f, k, s); }},
      {"RotZoomAlpha",
       [=](int32_t k, int32_t x, int32_t y) { return DrawRotZoomAlpha<P>(Rect{x, y, x + 9, y + 9}, 300, 1.0f, 0.4f, k, s); }},
      {"Add", [=](int32_t k, int32_t x, int32_t y) { return DrawAdd<P>(x, y, k, s); }},
      {"AddScaled", [=](int32_t k, int32_t x, int32_t y) { return DrawAddScaled<P>(x, y, k, s, 1.5f); }},
      {"Alpha", [=](int32_t k, int32_t x, int32_t y) { return DrawAlpha<P>(x, y, k, s, 0.3f); }},
      {"Half", [=](int32_t k, int32_t x, int32_t y) { return DrawHalf<P>(x, y, k, s); }},
      {"Blit", [=](int32_t k, int32_t x, int32_t y) { elDraw::BlitSlotToScreen(k, x, y, s);
         return 1; }},
      {"BlitKeyed", [=](int32_t k, int32_t x, int32_t y) { elDraw::BlitSlotToScreenKeyed(k, x, y, s);
         return 1; }},
  };
}
// RGB565 and RGB555 share uint16_t: the template argument gives the pixel width alone, and the
// channel layout has to be known at run time.
std::vector<Op> OpsFor(PixelFormat f) { return f == PixelFormat::XRGB8888 ? OpsFor<uint32_t>() : OpsFor<uint16_t>(); }

// A 7 x 5 sprite of distinct pixels with a few transparent (0) ones.
int32_t AddSprite(DrawEnv& env) {
  const int32_t k = env.AddSlot(7, 5);
  FillPattern(env.slot(k), 9);
  env.slot(k).setPixel(0, 0, 0);
  env.slot(k).setPixel(3, 2, 0);
  env.slot(k).setPixel(6, 4, 0);
  // The key is the colour of an ordinary pixel rather than 0, so keyed blits and the zero-skipping
  // operations leave out different pixels.
  env.slot(k).setColorKey(env.slot(k).getPixel(1, 1));
  return k;
}

// The parameter is the screen format. The suite runs in one 32-bit and one 16-bit format; RGB555
// is covered by the Sprites16 blend rules.
class Sprites : public ::testing::TestWithParam<PixelFormat> {};

// Drawing with a clip equals drawing unclipped and keeping the clip window;
// nothing outside the window changes.
TEST_P(Sprites, ClippedDrawingEqualsUnclippedDrawingMasked) {
  const Rect clip{6, 5, 30, 27};
  for (const Op& op : OpsFor(GetParam())) {
    // The steps take the sprite from wholly outside the window, across each edge, to wholly
    // outside again. For the 7-wide source, x = 3 covers columns 3 to 9 and straddles the left
    // edge at 6, and x = 28 straddles the right edge at 30.
    for (int y = -10; y <= 32; y += 3)
      for (int x = -12; x <= 34; x += 5) {
        // ClipRect still holds the small window from the round before, so the unclipped drawing
        // relies on a new DrawEnv starting with the full target as its clip.
        DrawEnv whole(48, 40, GetParam());
        FillPattern(*whole.back, 1);
        const Surface background = *whole.back;
        ASSERT_EQ(op.draw(AddSprite(whole), x, y), 1);
        // The result is copied before the second environment is made, because from then on drawing
        // goes to the newer back buffer.
        const Surface unclipped = *whole.back;

        DrawEnv cut(48, 40, GetParam());
        FillPattern(*cut.back, 1);
        ClipRect = clip;
        ASSERT_EQ(op.draw(AddSprite(cut), x, y), 1);
        for (int py = 0; py < 40; ++py)
          for (int px = 0; px < 48; ++px) {
            // Right and bottom are exclusive: column 29 is the last one inside, column 30 must
            // keep the background.
            const bool in = px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom;
            ASSERT_EQ(cut.back->getPixel(px, py), (in ? unclipped : background).getPixel(px, py))
                << op.name << " at " << x << "," << y << " pixel " << px << "," << py;
          }
      }
  }
}

// Rotation by the four quarter turns of a 5 x 3 sprite centred in a 5 x 5
// rectangle: destination (x, y) shows the source pixel the turn brings there
// (positive degrees turn anticlockwise on the screen).
TEST_P(Sprites, QuarterTurnsOfAnOddNonSquareSprite) {
  struct Turn {
    int angle;
    // Gives the source pixel (u, v) for a place in the 5 x 5 rectangle and returns false where the
    // turned sprite leaves it empty. In that case u and v may lie outside the source and must not
    // be read.
    std::function<bool(int x, int y, int& u, int& v)> from;
  };
  // Three rows centred in five leave one empty row on either side, hence the offset of 1. At 90
  // degrees the place (2, 0), top centre, shows source (4 - 0, 2 - 1) = (4, 1), the right end of
  // the middle row: the right end has turned upwards.
  const Turn turns[] = {
      {0, [](int x, int y, int& u, int& v) { u = x, v = y - 1; return y >= 1 && y <= 3; }},
      {90, [](int x, int y, int& u, int& v) { u = 4 - y, v = x - 1; return x >= 1 && x <= 3; }},
      {180, [](int x, int y, int& u, int& v) { u = 4 - x, v = 3 - y; return y >= 1 && y <= 3; }},
      {270, [](int x, int y, int& u, int& v) { u = y, v = 3 - x; return x >= 1 && x <= 3; }},
  };
  for (const Turn& t : turns) {
    // The rectangle starts at (2, 3), with unequal offsets, so an exchange of x and y would show.
    // Places the sprite does not reach must still hold the 0 of a new target.
    DrawEnv env(9, 9, GetParam());
    const int32_t k = env.AddSlot(5, 3);
    FillPattern(env.slot(k), 4);
    const int rc = GetParam() == PixelFormat::XRGB8888 ? DrawRot<uint32_t>(t.angle, Rect{2, 3, 7, 8}, k, Rect{0, 0, 5, 3})
                                                       : DrawRot<uint16_t>(t.angle, Rect{2, 3, 7, 8}, k, Rect{0, 0, 5, 3});
    EXPECT_EQ(rc, 1);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        int u = 0, v = 0;
        const bool inRect = x >= 2 && x < 7 && y >= 3 && y < 8;
        const bool shown = inRect && t.from(x - 2, y - 3, u, v);
        EXPECT_EQ(env.back->getPixel(x, y), shown ? env.slot(k).getPixel(u, v) : 0u)
            << "angle " << t.angle << " at " << x << "," << y;
      }
    // The same turns through the zooming copy at zoom 1.
    DrawEnv again(9, 9, GetParam());
    const int32_t k2 = again.AddSlot(5, 3);
    again.slot(k2) = env.slot(k);
    if (GetParam() == PixelFormat::XRGB8888)
      DrawRotZoom<uint32_t>(Rect{2, 3, 7, 8}, t.angle, 1.0f, k2, Rect{0, 0, 5, 3});
    else
      DrawRotZoom<uint16_t>(Rect{2, 3, 7, 8}, t.angle, 1.0f, k2, Rect{0, 0, 5, 3});
    EXPECT_TRUE(Diff(*again.back, *env.back).empty()) << "zoom 1, angle " << t.angle;
  }
}

TEST_P(Sprites, ZoomHalvesAboutTheCentreAndZeroOrLessDrawsNothing) {
  DrawEnv env(8, 8, GetParam());
  const int32_t k = env.AddSlot(8, 8);
  FillPattern(env.slot(k), 2);
  auto zoom = [&](float z) {
    // Without clearing, the picture from the 0.5 call would still be there when the later zooms
    // are expected to leave the target empty.
    env.back->fillAll(0);
    return GetParam() == PixelFormat::XRGB8888 ? DrawRotZoom<uint32_t>(Rect{0, 0, 8, 8}, 0, z, k, Rect{0, 0, 8, 8})
                                               : DrawRotZoom<uint16_t>(Rect{0, 0, 8, 8}, 0, z, k, Rect{0, 0, 8, 8});
  };
  // A target pixel reads source 4 + (x - 2) / 0.5, which is 2x: (3, 1) shows (6, 2), and x = 4
  // would need column 8, outside the source. The halved picture thus fills the top left quarter of
  // the rectangle.
  EXPECT_EQ(zoom(0.5f), 1);
  // Centre (cx, cy) = (2, 2) shows source centre (4, 4); every other pixel.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(env.back->getPixel(x, y), (x < 4 && y < 4) ? env.slot(k).getPixel(2 * x, 2 * y) : 0u) << x << "," << y;
  // NaN fails every ordered comparison, so a plain test for zoom <= 0 would let it through.
  // Drawing nothing still counts as success.
  for (float z : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(zoom(z), 1);
    EXPECT_EQ(PixelsOf(*env.back), std::vector<uint32_t>(64, 0u)) << z;
  }
}

TEST_P(Sprites, TransparentSourcePixelsAreNeverWritten) {
  for (const Op& op : OpsFor(GetParam())) {
    if (op.name == "BlitKeyed" || op.name == "Blit") continue;  // the blits use the colour key instead
    DrawEnv env(24, 24, GetParam());
    // A patterned target makes a stray write visible; blending with a zero source could otherwise
    // darken or halve a pixel unnoticed on black.
    FillPattern(*env.back, 5);
    const Surface before = *env.back;
    const int32_t k = env.AddSlot(7, 5);  // all zero
    EXPECT_EQ(op.draw(k, 4, 4), 1) << op.name;
    EXPECT_TRUE(Diff(*env.back, before).empty()) << op.name;
  }
}

TEST(Sprites32, ACopiedBlackPixelKeepsItsFourthByte) {
  DrawEnv env(4, 4);
  // Transparency is decided on the whole 32-bit value: 0xFF000000 is black in its channels but not
  // zero, so it is copied, while 0 leaves the target alone.
  const int32_t k = env.AddSlot(2, 1, {0xFF000000u, 0u});
  env.back->fillAll(0x00123456);
  DrawRot<uint32_t>(0, Rect{0, 0, 2, 1}, k, Rect{0, 0, 2, 1});
  EXPECT_EQ(env.back->getPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(env.back->getPixel(1, 0), 0x00123456u);
}

// One pixel blended: target d, source s, with the operation's parameter.
struct BlendCase {
  // Must be one of the names Blend32 compares with; for another name nothing is drawn and the
  // target comes back unchanged.
  const char* op;
  // The strength for the scaled additions and the source's weight for the alpha blends; Add and
  // Half ignore it.
  float k;
  uint32_t d, s, want;
};

// Blends a single pixel through the real drawing call. The rotating operations get angle 0 and
// zoom 1, which map the pixel onto itself, so they must give the same result as their plain
// counterparts.
uint32_t Blend32(const BlendCase& c) {
  DrawEnv env(1, 1);
  env.back->setPixel(0, 0, c.d);
  const int32_t k = env.AddSlot(1, 1, {c.s});
  const std::string op = c.op;
  const Rect r{0, 0, 1, 1};
  if (op == "Add") DrawAdd<uint32_t>(0, 0, k, r);
  if (op == "AddScaled") DrawAddScaled<uint32_t>(0, 0, k, r, c.k);
  if (op == "Alpha") DrawAlpha<uint32_t>(0, 0, k, r, c.k);
  if (op == "Half") DrawHalf<uint32_t>(0, 0, k, r);
  if (op == "RotZoomAdd") DrawRotZoomAdd<uint32_t>(r, 0, 1.0f, c.k, k, r);
  if (op == "RotZoomAlpha") DrawRotZoomAlpha<uint32_t>(r, 0, 1.0f, c.k, k, r);
  return env.back->getPixel(0, 0);
}

TEST(Sprites32, BlendRulesPerChannel) {
  // Alpha 0.25 gives green 50 * 0.75 + 250 * 0.25 = 100 and blue 150 + 2.5 = 152.5, cut to 152.
  // AddScaled 2 gives 100 + 200, held at 255, and blue 200 + 20 = 220 = 0xDC; with -1 only blue
  // stays above zero, 200 - 10 = 190 = 0xBE. Half shifts before it adds, so two bytes of 255 give
  // 127 + 127 = 254 and nothing carries into the next byte.
  const BlendCase cases[] = {
      {"Add", 0, 0x006432C8, 0x0064FA0A, 0x00C8FFD2},             // (100,50,200) + (100,250,10)
      {"Add", 0, 0xAB000001, 0x77000001, 0x00000002},             // fourth byte cleared
      {"AddScaled", 0.0f, 0x006432C8, 0x0064FA0A, 0x006432C8},     // strength 0: unchanged
      {"AddScaled", 2.0f, 0x006432C8, 0x0064FA0A, 0x00FFFFDC},     // doubles, saturates
      {"AddScaled", 0.5f, 0x006432C8, 0x0064FA0A, 0x0096AFCD},     // (150, 175, 205)
      {"AddScaled", -1.0f, 0x006432C8, 0x0064FA0A, 0x00000000 | 0x0000BE},  // below 0 stops at 0
      {"Alpha", 0.25f, 0x006432C8, 0x0064FA0A, 0x00646498},        // (100, 100, 152)
      {"Alpha", 0.0f, 0xAB6432C8, 0x0064FA0A, 0x006432C8},         // target's channels, fourth byte cleared
      {"Alpha", 1.0f, 0x006432C8, 0x5564FA0A, 0x0064FA0A},         // source's channels
      {"Half", 0, 0x80FF0000, 0x00FFFFFF, 0x40FE7F7F},             // every byte halved, the fourth too
      {"RotZoomAdd", 2.0f, 0x006432C8, 0x0064FA0A, 0x00FFFFDC},
      {"RotZoomAlpha", 0.25f, 0x006432C8, 0x0064FA0A, 0x00646498},
  };
  for (const BlendCase& c : cases)
    EXPECT_EQ(Blend32(c), c.want) << c.op << " " << c.k << std::hex << " d " << c.d << " s " << c.s;
}

// The 16-bit counterpart of Blend32. Both layouts go through the same uint16_t code, so f alone
// decides where the channels lie.
uint32_t Blend16(PixelFormat f, const char* op, float kk, uint32_t d, uint32_t s) {
  DrawEnv env(1, 1, f);
  env.back->setPixel(0, 0, d);
  const int32_t k = env.AddSlot(1, 1, {s});
  const Rect r{0, 0, 1, 1};
  const std::string o = op;
  if (o == "Add") DrawAdd<uint16_t>(0, 0, k, r);
  if (o == "AddScaled") DrawAddScaled<uint16_t>(0, 0, k, r, kk);
  if (o == "Alpha") DrawAlpha<uint16_t>(0, 0, k, r, kk);
  if (o == "Half") DrawHalf<uint16_t>(0, 0, k, r);
  return env.back->getPixel(0, 0);
}

// Packs without masking: r and b must stay within 31 and g within 63, or they spill into the
// neighbouring channel.
uint32_t P565(uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; }
uint32_t P555(uint32_t r, uint32_t g, uint32_t b) { return r << 10 | g << 5 | b; }

TEST(Sprites16, BlendRulesPerChannel) {
  const auto f565 = PixelFormat::RGB565, f555 = PixelFormat::RGB555;
  EXPECT_EQ(Blend16(f565, "Half", 0, 0, 0xFFFF), P565(15, 31, 15));  // white over black
  EXPECT_EQ(Blend16(f555, "Half", 0, 0, 0x7FFF), P555(15, 15, 15));
  // Each side is halved before the sum: red is 15 + 0 = 15, not (31 + 1) / 2 = 16, and blue is 4 +
  // 1 = 5.
  EXPECT_EQ(Blend16(f565, "Half", 0, P565(31, 0, 9), P565(1, 63, 3)), P565(15, 31, 5));
  EXPECT_EQ(Blend16(f565, "Add", 0, P565(10, 20, 30), P565(25, 50, 5)), P565(31, 63, 31));
  EXPECT_EQ(Blend16(f555, "Add", 0, P555(10, 20, 30), P555(5, 6, 1)), P555(15, 26, 31));
  // Green is 20 + 2 * 30 = 80, held at its own maximum of 63, while red and blue stay below 31.
  EXPECT_EQ(Blend16(f565, "AddScaled", 2.0f, P565(10, 20, 3), P565(5, 30, 4)), P565(20, 63, 11));
  // Blue is 15 + 0.5, cut to 15.
  EXPECT_EQ(Blend16(f565, "Alpha", 0.5f, P565(10, 20, 30), P565(20, 40, 1)), P565(15, 30, 15));
  // Bit 15 lies outside the RGB555 channels and is dropped from the target at either end of the
  // alpha range.
  EXPECT_EQ(Blend16(f555, "Alpha", 1.0f, 0x8000 | P555(1, 2, 3), P555(9, 8, 7)), P555(9, 8, 7));
  EXPECT_EQ(Blend16(f555, "Alpha", 0.0f, 0x8000 | P555(1, 2, 3), P555(9, 8, 7)), P555(1, 2, 3));
}

// A sprite straddling the left edge of the clip starts at its first visible
// source column; one whose source rectangle leaves its surface draws nothing.
TEST_P(Sprites, SourceRectanglesAndLeftEdges) {
  // Copying channels exactly (alpha 1) shows which source column lands where.
  DrawEnv env(16, 8, GetParam());
  // With the sprite at -1 and the clip starting at 2, the first visible source column is 2 - (-1)
  // = 3, so target x shows column x + 1 and the last column, 6, lands at x = 5. Row 1 is compared
  // because it has none of the sprite's transparent pixels.
  ClipRect = Rect{2, 0, 16, 8};
  const int32_t k = AddSprite(env);
  const auto alpha1 = [&](int x, const Rect& src) {
    return GetParam() == PixelFormat::XRGB8888 ? DrawAlpha<uint32_t>(x, 0, k, src, 1.0f)
                                               : DrawAlpha<uint16_t>(x, 0, k, src, 1.0f);
  };
  alpha1(-1, Rect{0, 0, 7, 5});
  for (int x = 2; x < 6; ++x) EXPECT_EQ(env.back->getPixel(x, 1), env.slot(k).getPixel(x + 1, 1)) << x;
  EXPECT_EQ(env.back->getPixel(1, 1), 0u);
  EXPECT_EQ(env.back->getPixel(6, 1), 0u);

  // Each rectangle leaves the 7 x 5 surface on one side, and at x = 4 the clip cuts none of it
  // away. The draw calls report 1 for this, but the blit reports false.
  const Rect outside[] = {{-1, 0, 7, 5}, {0, -1, 7, 5}, {0, 0, 8, 5}, {0, 0, 7, 6}, {5, 0, 12, 5}};
  for (const Rect& r : outside) {
    env.back->fillAll(0);
    EXPECT_EQ(alpha1(4, r), 1);
    const int rc = GetParam() == PixelFormat::XRGB8888 ? DrawRot<uint32_t>(0, Rect{4, 0, 11, 5}, k, r)
                                                       : DrawRot<uint16_t>(0, Rect{4, 0, 11, 5}, k, r);
    EXPECT_EQ(rc, 1);
    EXPECT_FALSE(elDraw::BlitSlotToScreen(k, 4, 0, r));
    EXPECT_EQ(PixelsOf(*env.back), std::vector<uint32_t>(16 * 8, 0u)) << r.left << "," << r.top << "," << r.right;
  }
  // A rectangle that leaves the surface only where the clip cuts it away is
  // what the unrotated operations and the blits read, so it draws.
  ClipRect = Rect{0, 0, 10, 8};
  // The clip ends at 10, so from x = 4 only columns 0 to 5 are read, all inside the surface
  // although the rectangle is 9 wide.
  EXPECT_EQ(alpha1(4, Rect{0, 0, 9, 5}), 1);
  EXPECT_EQ(env.back->getPixel(9, 1), env.slot(k).getPixel(5, 1));
  EXPECT_TRUE(elDraw::BlitSlotToScreen(k, 4, 2, Rect{0, 0, 9, 5}));
}

TEST_P(Sprites, LockFailuresAndEmptyWindows) {
  DrawEnv env(16, 16, GetParam());
  const bool wide = GetParam() == PixelFormat::XRGB8888;
  const int32_t own = AddSprite(env);
  // A slot of the other pixel width, which the drawing code must refuse instead of reading its
  // pixels at the wrong size.
  const int32_t other = env.AddSlot(7, 5, wide ? PixelFormat::RGB565 : PixelFormat::XRGB8888);
  FillPattern(env.slot(other), 1);
  const Rect s{0, 0, 7, 5};
  auto alpha = [&](int32_t slot, int x) {
    return wide ? DrawAlpha<uint32_t>(x, 0, slot, s, 0.5f) : DrawAlpha<uint16_t>(x, 0, slot, s, 0.5f);
  };
  auto rot = [&](int32_t slot, int x) {
    return wide ? DrawRot<uint32_t>(10, Rect{x, 0, x + 7, 5}, slot, s) : DrawRot<uint16_t>(10, Rect{x, 0, x + 7, 5}, slot, s);
  };
  EXPECT_EQ(alpha(-1, 2), 0);   // no surface
  EXPECT_EQ(alpha(other, 2), 0);  // the other pixel width
  EXPECT_EQ(rot(999999, 2), 0);
  EXPECT_EQ(rot(other, 2), 0);
  // The empty window is found before the slot is looked up, so even slot -1 gives 1 here.
  EXPECT_EQ(alpha(-1, 40), 1);  // entirely right of the clip: nothing to draw, nothing locked
  EXPECT_EQ(rot(-1, 40), 1);
  // A missing target fails like a missing source. This comes last because later draws would fail
  // as well.
  g_screen.backBuffer = nullptr;
  EXPECT_EQ(alpha(own, 2), 0);
  EXPECT_EQ(rot(own, 2), 0);
}

// A destination rectangle two billion pixels wide walks only the clip window
// and still centres the sprite where its accumulators say.
TEST_P(Sprites, HugeRotatedRectanglesWalkOnlyTheClipWindow) {
  DrawEnv env(32, 32, GetParam());
  const int32_t k = env.AddSlot(4, 4);
  env.slot(k).fillAll(env.Px(255, 255, 255));
  // The width, 2147483664, is 17 more than a signed 32-bit integer can hold. The two edges add up
  // to 16, which puts the centre at 8 on both axes.
  const Rect dst{-1073741824, -1073741824, 1073741824 + 16, 1073741824 + 16};
  const int rc = GetParam() == PixelFormat::XRGB8888 ? DrawRot<uint32_t>(45, dst, k, Rect{0, 0, 4, 4})
                                                     : DrawRot<uint16_t>(45, dst, k, Rect{0, 0, 4, 4});
  EXPECT_EQ(rc, 1);
  int drawn = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (env.back->getPixel(x, y) != 0) {
        ++drawn;
        // Half the diagonal of a 4 x 4 square is about 2.8, so a correctly centred sprite stays
        // within 4 pixels of the centre with a little room for rounding.
        EXPECT_LE(std::abs(x - 8), 4) << x << "," << y;
        EXPECT_LE(std::abs(y - 8), 4) << x << "," << y;
      }
  EXPECT_GT(drawn, 8);
}

// The format name becomes part of each test's name, so it has to be unique and made of characters
// that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Formats, Sprites, ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

// The texture passes over the area from the clip's origin to (right, bottom).
TEST(TexturePasses, ForceOpaqueAndCompositeAlpha32) {
  DrawEnv env(8, 8);
  const int32_t dst = env.AddSlot(6, 4), src = env.AddSlot(6, 4);
  env.slot(dst).fillAll(0x40000080);
  env.slot(src).setPixel(0, 0, 0x00123456);
  env.slot(src).setPixel(4, 1, 0x00010203);  // beyond right = 4
  env.slot(src).setPixel(1, 3, 0x00AABBCC);  // beyond bottom = 3
  // The clip starts at column 1, so the non-zero source pixel at (0, 0) must not be copied; right
  // and bottom come from the call and are exclusive.
  ClipRect = Rect{1, 0, 8, 8};
  env.slot(src).setPixel(1, 0, 0x00777777);
  EXPECT_EQ(elDraw::ForceOpaque32(dst, src, 4, 3), 1);
  EXPECT_EQ(env.slot(dst).getPixel(0, 0), 0x40000080u);  // left of the clip
  EXPECT_EQ(env.slot(dst).getPixel(1, 0), 0xFF777777u);
  EXPECT_EQ(env.slot(dst).getPixel(2, 0), 0x40000080u);  // source 0
  EXPECT_EQ(env.slot(dst).getPixel(4, 1), 0x40000080u);
  EXPECT_EQ(env.slot(dst).getPixel(1, 3), 0x40000080u);

  g_textureFormat = MakeTextureFormatInfo(32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
  g_textureFormat.index = 0;
  ClipRect = Rect{0, 0, 8, 8};
  env.slot(dst).fillAll(0x400000FF);  // blue, alpha 0x40
  env.slot(src).fillAll(0);
  env.slot(src).setPixel(0, 0, 0xFFFF0000);  // opaque red
  // The source alpha is the weight: 0xFF replaces the blue entirely, and 0 leaves it as it was
  // even though the pixel is not zero. The target keeps its own alpha of 0x40 in both cases.
  env.slot(src).setPixel(1, 0, 0x00FF0000);  // red with alpha 0 (non-zero pixel)
  EXPECT_EQ(elDraw::CompositeAlpha32(dst, src, 6, 4), 1);
  EXPECT_EQ(env.slot(dst).getPixel(0, 0), 0x40FF0000u);  // source colour, destination alpha
  EXPECT_EQ(env.slot(dst).getPixel(1, 0), 0x400000FFu);
  EXPECT_EQ(env.slot(dst).getPixel(2, 0), 0x400000FFu);
  EXPECT_EQ(elDraw::CompositeAlpha32(dst, -1, 6, 4), 0);
  EXPECT_EQ(elDraw::CompositeAlpha32(-1, src, 6, 4), 0);
  // The format is global, so it is put back for the tests that follow.
  g_textureFormat = TextureFormatInfo{};
}

TEST(TexturePasses, MaskToWhiteAndToAlphaFormat16) {
  DrawEnv env(8, 8, PixelFormat::RGB565);
  g_textureFormat = MakeTextureFormatInfo(16, 0xF000, 0x0F00, 0x00F0, 0x000F);
  g_textureFormat.index = 0;  // chosen
  const int32_t dst = env.AddSlot(4, 1), src = env.AddSlot(4, 1);
  env.slot(dst).fillAll(0x1234);
  env.slot(src).setPixel(0, 0, 0x1000);
  // The alpha bits 0xF000 decide, not the whole pixel: 0x1000 turns the target white, while 0x0FFF
  // has no alpha and leaves 0x1234 in place.
  env.slot(src).setPixel(1, 0, 0x0FFF);
  env.slot(src).setPixel(3, 0, 0xF001);
  EXPECT_EQ(elDraw::MaskToWhite16(dst, src, 4, 1), 1);
  EXPECT_EQ(PixelsOf(env.slot(dst)), (std::vector<uint32_t>{0xFFFF, 0x1234, 0x1234, 0xFFFF}));

  env.slot(src).fillAll(0);
  env.slot(src).setPixel(0, 0, 0xF800);  // screen red: >> 4 keeps 0x0F80 of red|green, alpha full
  env.slot(src).setPixel(1, 0, 0x001F);  // screen blue: only the blue mask bits stay
  EXPECT_EQ(elDraw::ToAlphaFormat16(dst, src, 4, 1), 1);
  // The target was not refilled, so its last two pixels, where the source is now 0, still hold the
  // results of the mask pass. The first is 0xF800 >> 4 = 0x0F80 with 0xF000 added, the second
  // 0x001F & 0x000F with the same alpha.
  EXPECT_EQ(PixelsOf(env.slot(dst)), (std::vector<uint32_t>{0xFF80, 0xF00F, 0x1234, 0xFFFF}));
  g_textureFormat = TextureFormatInfo{};
}

}  // namespace
}  // namespace hv::test
