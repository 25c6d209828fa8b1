/*
 * The tests draw one object through DrawObjectKind into a small back buffer and check the pixels
 * against the source picture or against values computed in the test. Each test builds a DrawEnv,
 * then a Scene on top of it, and fills the global DrawKindTable before it draws. The drawing
 * parameters travel in object record 0, and some renderers write corrected values back into it.
 * Scene must be declared after DrawEnv, so that it is destroyed first, while the image slots and
 * the screen still exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "draw/draw_kinds.h"
#include "draw/object_draw.h"
#include "draw/sprites.h"
#include "draw_env.h"
#include "engine/engine_state.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "support/records.h"

namespace hv::test {
namespace {

// A scene on top of a DrawEnv: one image (surface form and second form both
// a 6 x 4 picture with a keyed pixel), a work surface keyed black, and an
// object table whose record 0 is the object being drawn.
struct Scene {
  DrawEnv& env;
  int32_t image, second;
  // The initializer runs before the constructor body, so it catches the parity from before the
  // body sets it to 1.
  int32_t savedParity = g_halfAB;
  Scene(DrawEnv& e, int records = 2) : env(e) {
    image = env.AddSlot(6, 4);
    // The pattern gives every channel 16 to 175, so no pixel is 0 until (2, 1) is cleared below.
    // That leaves two special pixels: a black one and, at (4, 2), the one whose value becomes the
    // colour key.
    FillPattern(env.slot(image), 6);
    env.slot(image).setPixel(2, 1, 0);
    env.slot(image).setColorKey(env.slot(image).getPixel(4, 2));
    second = env.AddSlot(6, 4);
    env.slot(second) = env.slot(image);
    // Two slots make an image count of 1, so image number 0 is the one valid number.
    SetSceneImages({image, second});
    env.MakeWorkSurface();
    env.slot(WorkSurface).setColorKey(0);
    // Parity 1 is the frame on which kind 14 draws; the table test counts on it.
    g_halfAB = 1;
    g_objects.allocate(records);
    ObjectRecord& r = obj();
    r = PlainObject();
    // At (5, 3) the 6 x 4 picture covers x 5 to 10 and y 3 to 6, so source pixel (sx, sy) lands on
    // (5 + sx, 3 + sy).
    r.set_dXdwpos(5.0f);
    r.set_dYdwpos(3.0f);
    r.set_dDrawX2(6);
    r.set_dDrawY2(4);
    r.set_cellWidth(6);
    r.set_cellHeight(4);
    r.set_dBlend(100);
    r.set_dZoom(100.0f);
    r.set_dSXsize(6.0f);
    r.set_dSYsize(4.0f);
    r.set_cellsPerRow(1);
  }
  // The draw table is left as the 32-bit software set, not as it was before, so a test that needs
  // another set must fill it itself.
  ~Scene() {
    g_objects.clear();
    g_halfAB = savedParity;
    elDraw::FillDrawKindTable(false, 0, true);
  }
  ObjectRecord& obj() { return g_objects.records[0]; }
  // Clears the buffer and returns a copy of it, so the results of two draws can be compared in one
  // expression. A test that needs a background must call DrawObjectKind itself.
  Surface draw(int32_t kind) {
    obj().set_dDrawFn(kind);
    env.back->fillAll(0);
    DrawObjectKind(kind, 0);
    return *env.back;
  }
  // Black counts as not drawn, so this works because the pictures used are almost wholly non-zero.
  bool drew(int32_t kind) {
    const Surface s = draw(kind);
    for (uint32_t p : PixelsOf(s))
      if (p) return true;
    return false;
  }
};

// 3D usable x 3D mode x colour depth: the software kinds draw unless the 3D
// renderers take them (usable and mode 1), each in the depth of its set
// only; the 3D-only kinds draw nothing without a usable device.
TEST(DrawKindTable, TheSetFollowsTheConfiguration) {
  const int software[] = {0, 1, 2, 4, 5, 6, 7, 14, 16, 20, 21, 22, 29, 30, 39};
  for (bool usable : {false, true})
    for (int mode : {0, 1})
      for (bool wide : {true, false}) {
        DrawEnv env(24, 16, wide ? PixelFormat::XRGB8888 : PixelFormat::RGB565);
        Scene scene(env);
        const std::string cfg = std::string(usable ? "usable" : "unusable") + " mode " + std::to_string(mode) +
                                (wide ? " 32" : " 16");
        elDraw::FillDrawKindTable(false, 0, wide);
        // A copy of the software set is the reference for the next fill: with 3D usable and mode 1
        // each listed entry must differ from it. The replaced entries are compared but not run.
        DrawKindRenderer soft[kDrawKindCount];
        std::copy(std::begin(DrawKindTable), std::end(DrawKindTable), soft);
        elDraw::FillDrawKindTable(usable, mode, wide);
        if (usable && mode == 1) {
          for (int k : software) EXPECT_NE(DrawKindTable[k], soft[k]) << cfg << " kind " << k;
          continue;
        }
        for (int k : software) EXPECT_TRUE(scene.drew(k)) << cfg << " kind " << k;
        for (int k : {37, 40}) EXPECT_FALSE(scene.drew(k)) << cfg << " kind " << k;
        if (!usable) {
          for (int k : {35, 36, 41, 42, 43, 44, 45, 46, 47, 48}) EXPECT_FALSE(scene.drew(k)) << cfg << " kind " << k;
        }
        // The set of the other depth finds pixels it cannot address.
        elDraw::FillDrawKindTable(usable, mode, !wide);
        for (int k : {4, 5, 6, 7, 20, 21, 29, 30}) EXPECT_FALSE(scene.drew(k)) << cfg << " other depth, kind " << k;
        EXPECT_TRUE(scene.drew(0)) << cfg << " blits know no depth";
      }
  // The running configuration's fillers.
  DrawEnv env(24, 16, PixelFormat::RGB565);
  Scene scene(env);
  // These fillers take no arguments, so the device state is set in the global. On this 16-bit
  // buffer kind 4 then draws from the 16-bit set and not from the 32-bit one.
  g_engine.usable3D = 0;
  elDraw::FillDrawKindTable16();
  EXPECT_TRUE(scene.drew(4));
  elDraw::FillDrawKindTable32();
  EXPECT_FALSE(scene.drew(4));
}

TEST(DrawKinds, PlainBlitKindsAndWhatDrawsNothing) {
  DrawEnv env(24, 16);
  Scene scene(env);
  elDraw::FillDrawKindTable(false, 0, true);
  const Surface keyed = scene.draw(0);
  EXPECT_EQ(keyed.getPixel(5, 3), env.slot(scene.image).getPixel(0, 0));
  EXPECT_EQ(keyed.getPixel(9, 5), 0u);  // the key pixel (4, 2)
  EXPECT_EQ(keyed.getPixel(10, 6), env.slot(scene.image).getPixel(5, 3));
  EXPECT_TRUE(Diff(scene.draw(39), keyed).empty());
  const Surface opaque = scene.draw(1);
  EXPECT_EQ(opaque.getPixel(9, 5), env.slot(scene.image).getPixel(4, 2));
  EXPECT_FALSE(scene.drew(37));
  EXPECT_FALSE(scene.drew(40));
  // Kinds outside the table and a record number past the two allocated have no result to check;
  // the calls just have to return.
  scene.obj().set_dDrawFn(49);
  DrawObjectKind(49, 0);
  DrawObjectKind(-1, 0);
  DrawObjectKind(0, 7);  // no such record
  // Image 1 is the first number past the scene's single image.
  for (int32_t bad : {1, -1, 1000000}) {
    scene.obj().set_dBMPID(bad);
    EXPECT_FALSE(scene.drew(0)) << bad;
    EXPECT_FALSE(scene.drew(4)) << bad;
    EXPECT_FALSE(scene.drew(6)) << bad;
  }
}

TEST(DrawKinds, PositionsTruncateAndLargeSourcesDrawWhole) {
  DrawEnv env(24, 16);
  Scene scene(env);
  elDraw::FillDrawKindTable(false, 0, true);
  // The two values together pin truncation toward zero: rounding down would turn -1.499 into -2,
  // and rounding to nearest would turn 3.7 into 4. At x = -1 the first source column is clipped,
  // so screen column 0 shows source column 1.
  scene.obj().set_dXdwpos(-1.499f);
  scene.obj().set_dYdwpos(3.7f);
  const Surface s = scene.draw(1);
  EXPECT_EQ(s.getPixel(0, 3), env.slot(scene.image).getPixel(1, 0));
  EXPECT_EQ(s.getPixel(4, 6), env.slot(scene.image).getPixel(5, 3));
  EXPECT_EQ(s.getPixel(5, 3), 0u);
  scene.obj().set_dXdwpos(2.0f);
  // The source rectangle, not the cell size, sets how much a plain blit copies: with a 2 x 2 cell,
  // source (5, 3) still arrives at (2 + 5, 3 + 3).
  scene.obj().set_cellWidth(2);
  scene.obj().set_cellHeight(2);
  EXPECT_EQ(scene.draw(1).getPixel(7, 6), env.slot(scene.image).getPixel(5, 3));
}

TEST(DrawKinds, ParityKindsDrawOnAlternateFrames) {
  DrawEnv env(24, 16);
  Scene scene(env);
  elDraw::FillDrawKindTable(false, 0, true);
  scene.obj().set_dSXsize(6.0f);
  scene.obj().set_dSYsize(4.0f);
  for (int parity : {0, 1}) {
    g_halfAB = parity;
    EXPECT_EQ(scene.drew(14), parity == 1);
    EXPECT_EQ(scene.drew(15), parity == 0);
    EXPECT_EQ(scene.drew(18), parity == 1);
    EXPECT_EQ(scene.drew(19), parity == 0);
    EXPECT_TRUE(scene.drew(16));
  }
  // Kind 14 draws nothing at parity 0, so the comparison with kind 0 needs parity 1.
  g_halfAB = 1;
  EXPECT_TRUE(Diff(scene.draw(14), scene.draw(0)).empty());
  EXPECT_TRUE(Diff(scene.draw(16), scene.draw(2)).empty());
}

TEST(DrawKinds, StretchedKindsCentreOnTheCellBoxWithinTheGameSize) {
  DrawEnv env(24, 16);
  Scene scene(env);
  elDraw::FillDrawKindTable(false, 0, true);
  ObjectRecord& r = scene.obj();
  // The cell box's centre column is 8 + 3 = 11, so a picture 12 wide covers x 5 to 16.
  r.set_dXdwpos(8.0f);
  r.set_dSXsize(12.0f);  // twice the cell width
  r.set_dSYsize(4.0f);
  const Surface s = scene.draw(3);
  // Starts cw / 2 = 3 left of the draw position; each source column twice.
  EXPECT_EQ(s.getPixel(4, 3), 0u);
  for (int x = 5; x < 17; ++x) EXPECT_EQ(s.getPixel(x, 3), env.slot(scene.second).getPixel((x - 5) / 2, 0)) << x;
  EXPECT_EQ(s.getPixel(17, 3), 0u);
  const Surface keyed = scene.draw(2);
  EXPECT_EQ(keyed.getPixel(9, 4), 0u);  // source (2, 1) is 0, the work surface's key
  EXPECT_EQ(keyed.getPixel(11, 4), s.getPixel(11, 4));

  r.set_dSXsize(25.0f);  // one more than the game width
  EXPECT_FALSE(scene.drew(3));
  // A size equal to the game width is still accepted: the picture starts at 11 - 12 = -1 and loses
  // its first column to the clip.
  r.set_dSXsize(24.0f);
  EXPECT_TRUE(scene.drew(3));
  r.set_dSYsize(17.0f);
  EXPECT_FALSE(scene.drew(3));
  r.set_dSYsize(0.0f);
  EXPECT_FALSE(scene.drew(3));
  // Back to a valid height, so that the source rectangle is the sole reason for the next refusal.
  r.set_dSYsize(4.0f);
  r.set_dDrawX2(7);  // past the image: the stretch is refused, nothing stale is shown
  EXPECT_FALSE(scene.drew(3));
  EXPECT_FALSE(scene.drew(33));
}

TEST(DrawKinds, StretchedBlendKindsBlendTheStretchedPicture) {
  DrawEnv env(24, 16);
  Scene scene(env);
  elDraw::FillDrawKindTable(false, 0, true);
  ObjectRecord& r = scene.obj();
  r.set_dSXsize(6.0f);
  r.set_dSYsize(4.0f);
  r.set_dBlend(50);
  const uint32_t src = env.slot(scene.second).getPixel(0, 0);
  for (int kind : {17, 23, 33, 34}) {
    // The background must not be black, or the blends could not be told from copies. For the
    // source's red of 58 over 32, kind 17 gives 16 + 29 = 45, kind 23 gives 90, kind 33 gives 45
    // and kind 34 gives 32 + 29 = 61; the blend of 50 acts as one half in the last two.
    env.back->fillAll(0x00202020);
    r.set_dDrawFn(kind);
    DrawObjectKind(kind, 0);
    const uint32_t got = env.back->getPixel(5, 3);
    uint32_t want = 0;
    for (int sh : {0, 8, 16}) {
      const uint32_t s = (src >> sh) & 0xFF, d = 0x20;
      uint32_t c = kind == 17 ? (d >> 1) + (s >> 1) : kind == 23 ? std::min(255u, d + s)
                 : kind == 33 ? static_cast<uint32_t>(d * 0.5f + s * 0.5f) : std::min(255u, d + s / 2);
      want |= c << sh;
    }
    EXPECT_EQ(got, want) << "kind " << kind;
  }
}

TEST(DrawKinds, SpriteBlendsComposeOnlyTheVisibleCellBox) {
  DrawEnv env(24, 16);
  Scene scene(env);
  elDraw::FillDrawKindTable(false, 0, true);
  FillPattern(*env.back, 3);
  const Surface before = *env.back;
  // The cell box covers x 2 to 7, and the clip hides columns 2 and 3. Source column 2 must
  // therefore appear at x = 4: clipping may not shift the picture.
  ClipRect = Rect{4, 0, 24, 16};
  scene.obj().set_dXdwpos(2.0f);
  scene.obj().set_dDrawFn(21);
  DrawObjectKind(21, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint32_t b = before.getPixel(x, y);
      uint32_t want = b;
      if (x >= 4 && x < 8 && y >= 3 && y < 7) {
        const uint32_t s = env.slot(scene.second).getPixel(x - 2, y - 3);
        if (s) {
          want = 0;
          for (int sh : {0, 8, 16}) want |= std::min(255u, ((b >> sh) & 0xFF) + ((s >> sh) & 0xFF)) << sh;
        }
      }
      EXPECT_EQ(env.back->getPixel(x, y), want) << x << "," << y;
    }
  // Drawing must leave the screen's buffer pointer and the clip rectangle as they were, since
  // later draws use both.
  EXPECT_EQ(g_screen.backBuffer, env.back.get());
  EXPECT_EQ(ClipRect.left, 4);
  // A source larger than the cell box is cut to it.
  env.back->fillAll(0);
  ClipRect = Rect{0, 0, 24, 16};
  // A box 3 wide at x = 2 ends after column 4, though the source rectangle is still 6 wide. Plain
  // blits do not cut this way.
  scene.obj().set_cellWidth(3);
  DrawObjectKind(21, 0);
  EXPECT_NE(env.back->getPixel(4, 3), 0u);
  EXPECT_EQ(env.back->getPixel(5, 3), 0u);
}

TEST(DrawKinds, RotatingKindsConvertAnglesAndLimitZoom) {
  DrawEnv env(24, 16);
  Scene scene(env);
  elDraw::FillDrawKindTable(false, 0, true);
  ObjectRecord& r = scene.obj();
  // The renderer below takes degrees in the opposite sense: 64 * 360 / 256 = 90, and 360 - 90 =
  // 270.
  r.set_dAngle(64);  // a quarter turn clockwise in 256 steps
  const Surface turned = scene.draw(6);
  EXPECT_EQ(r.dAngle(), 64);
  env.back->fillAll(0);
  elDraw::DrawRot32(270, Rect{5, 3, 11, 7}, scene.second, Rect{0, 0, 6, 4});
  EXPECT_TRUE(Diff(turned, *env.back).empty());
  // Angles wrap at 256 and the wrapped value is stored in the record: 300 - 256 = 44.
  r.set_dAngle(300);
  scene.draw(6);
  EXPECT_EQ(r.dAngle(), 44);
  r.set_dAngle(0);
  const Surface straight = scene.draw(6);
  EXPECT_TRUE(Diff(straight, scene.draw(1)).empty());  // angle 0 copies 1:1, the key pixel included
  EXPECT_EQ(straight.getPixel(5, 3), env.slot(scene.second).getPixel(0, 0));
  EXPECT_EQ(straight.getPixel(7, 4), 0u);  // source 0 stays transparent

  // Drawing also writes the limited zoom back. Kind 7 holds it within 1 to 100, while kinds 29 and
  // 30 accept 0.5 as it is and kind 30 raises a negative zoom to 0.
  struct ZoomCase {
    int kind;
    float in, stored;
  };
  for (const ZoomCase& c : {ZoomCase{7, 150.0f, 100.0f}, ZoomCase{7, 0.5f, 1.0f}, ZoomCase{29, 0.5f, 0.5f},
                            ZoomCase{30, 0.5f, 0.5f}, ZoomCase{30, -3.0f, 0.0f}, ZoomCase{29, 40.0f, 40.0f}}) {
    r.set_dZoom(c.in);
    scene.draw(c.kind);
    EXPECT_EQ(r.dZoom(), c.stored) << "kind " << c.kind << " zoom " << c.in;
  }
  // Zoom 50 on a 6 x 4 cell at (5, 3): a 3 x 2 picture at (7, 4), centred
  // on the cell box's centre column 8.
  r.set_dZoom(50.0f);
  const Surface half = scene.draw(7);
  // The start values lie outside the 24 x 16 screen, so an empty picture fails the four checks
  // below.
  int lo = 99, hi = -1, top = 99, bottom = -1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x)
      if (half.getPixel(x, y)) lo = std::min(lo, x), hi = std::max(hi, x), top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 9);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(bottom, 5);
}

// A digit sheet of 2 x 3 cells, 4 to a row, starting at row 1: digit d's
// cell is filled with the value 100 + d.
struct DigitSheet {
  int32_t slot;
  explicit DigitSheet(DrawEnv& env) {
    slot = env.AddSlot(8, 10);
    // Cell 10 is the minus sign. Digit 5, for example, is at column 1 of the second digit row, the
    // rectangle from (2, 4) to (4, 7), filled with 105.
    for (int d = 0; d <= 10; ++d)
      env.slot(slot).fill(Rect{2 * (d % 4), 1 + 3 * (d / 4), 2 * (d % 4) + 2, 4 + 3 * (d / 4)},
                          static_cast<uint32_t>(100 + d));
  }
};

TEST(DrawKinds, NumberKindsLayDigitsRightToLeft) {
  DrawEnv env(40, 8);
  Scene scene(env);
  const DigitSheet sheet(env);
  SetSceneImages({sheet.slot, sheet.slot});
  elDraw::FillDrawKindTable(false, 0, true);
  ObjectRecord& r = scene.obj();
  // The units cell sits at 30 and each further cell 3 to the left, so the 11 cells of INT32_MIN
  // just fit, with the minus sign at x = 0.
  r.set_dXdwpos(30.0f);
  r.set_dYdwpos(1.0f);
  r.set_cellsPerRow(4);
  r.set_cellWidth(2);
  r.set_cellHeight(3);
  r.set_cAnimY(1);
  r.set_dGapSz(1);
  // The cells shown, left to right, from their values at row 1.
  auto shown = [&](int kind) {
    const Surface s = scene.draw(kind);
    std::string out;
    for (int x = 0; x < 40; ++x) {
      const uint32_t p = s.getPixel(x, 1);
      // A character starts where the value differs from the pixel to its left. The gap of 1 leaves
      // a black column between cells, which keeps equal neighbours such as the zeros of 1000000000
      // apart.
      if (p && (x == 0 || s.getPixel(x - 1, 1) != p)) out += p == 110 ? '-' : static_cast<char>('0' + (p - 100));
    }
    return out;
  };
  struct Case {
    int32_t value;
    const char* cells;
  };
  // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot come from simply
  // negating the value.
  for (const Case& c : {Case{0, "0"}, Case{-45, "-45"}, Case{1000000000, "1000000000"}, Case{7, "7"},
                        Case{INT32_MIN, "-2147483648"}}) {
    r.set_l(0, c.value);
    EXPECT_EQ(shown(22), c.cells) << c.value;
  }
  r.set_l(0, -45);
  const Surface s = scene.draw(22);
  EXPECT_EQ(s.getPixel(30, 1), 105u);  // units at the draw position
  EXPECT_EQ(s.getPixel(27, 1), 104u);  // cw + gap further left
  EXPECT_EQ(s.getPixel(24, 1), 110u);
  EXPECT_EQ(s.getPixel(29, 1), 0u);
  for (int kind : {31, 32}) EXPECT_EQ(shown(kind), "-45") << kind;

  // The sheet column and row of a digit come from dividing by the cells per row, so zero and
  // negative counts must draw nothing.
  r.set_cellsPerRow(0);
  EXPECT_FALSE(scene.drew(22));
  EXPECT_FALSE(scene.drew(31));
  r.set_cellsPerRow(-3);
  EXPECT_FALSE(scene.drew(22));
  r.set_cellsPerRow(4);
  // Width plus gap no longer fits in 32 bits here, so the step from digit to digit is tested at
  // its extreme as well.
  r.set_cellWidth(INT32_MAX);  // cells beyond any sheet
  r.set_dGapSz(INT32_MAX);
  EXPECT_FALSE(scene.drew(22));
  EXPECT_FALSE(scene.drew(32));
}

}  // namespace
}  // namespace hv::test
