/*
 * Checks how clip rectangles are formed and how copies and fills obey them, by drawing into a
 * small target and reading single pixels back. The drawing calls take their target, clip and
 * offsets from globals such as ClipRect, g_screen, g_running and g_options, so each test sets up a
 * DrawEnv first, then assigns the globals, then draws. Values set early in a test stay in force
 * for its later calls. Return values are checked along with the pixels, since a refused call has
 * to leave the target untouched.
 */
#include <gtest/gtest.h>

#include "draw/primitives.h"
#include "core/running_state.h"
#include "draw/sprites.h"
#include "draw_env.h"
#include "engine/object_table.h"

namespace hv::test {
namespace {

bool Equal(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Show(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Swaps in a scene area for one scope. The member initialiser of saved runs before the constructor
// body, so it holds the trailer as it was, and the destructor puts that back even when an
// assertion leaves the test early.
struct SceneArea {
  EventDataTrailer saved = g_eventTrailer;
  SceneArea(int l, int t, int r, int b) {
    g_eventTrailer.areaLeft = l, g_eventTrailer.areaTop = t, g_eventTrailer.areaRight = r, g_eventTrailer.areaBottom = b;
  }
  ~SceneArea() { g_eventTrailer = saved; }
};

TEST(ClipSetters, BoundToTheSurfaceGameAndSceneArea) {
  DrawEnv env(640, 480);
  elDraw::SetClipRect(-5, -5, 10000, 10000);
  EXPECT_TRUE(Equal(ClipRect, Rect{0, 0, 640, 480})) << Show(ClipRect);

  SceneArea area(0, 0, 640, 480);
  // The view offset moves the area to 10..650 by 20..500, and the surface then cuts the right and
  // bottom edges back to 640 and 480.
  g_running.viewOffsetX = 10, g_running.viewOffsetY = 20;
  elDraw::SetSceneAreaClip();
  EXPECT_TRUE(Equal(ClipRect, Rect{10, 20, 640, 480})) << Show(ClipRect);

  g_running.viewOffsetX = -30, g_running.viewOffsetY = 0;
  // The offset shifts the request as well as the area. Left is 20 - 30 = -10, raised to 0; right
  // is 700 - 30 = 670, held to the area's shifted edge 640 - 30 = 610; top rises from -50 to 0.
  elDraw::SetClipInSceneArea(20, -50, 700, 100);
  EXPECT_TRUE(Equal(ClipRect, Rect{0, 0, 610, 100})) << Show(ClipRect);

  g_running.viewOffsetX = 0;
  elDraw::SetClipInSceneArea(100, 100, 50, 50);
  // A crossed request is kept crossed, not swapped into order, and the drawing calls have to take
  // it as empty. The sprites below are placed between 50 and 100, where a call that swapped the
  // edges would leave pixels.
  EXPECT_LT(ClipRect.right, ClipRect.left);
  g_drawColor = 0xFFFFFF;
  elDraw::FillRectColor(0, 639, 0, 479);  // nothing draws in a crossed clip
  const int32_t k = env.AddSlot(8, 8);
  env.slot(k).fillAll(env.Px(255, 255, 255));
  elDraw::BlitSlotToScreen(k, 60, 60, Rect{0, 0, 8, 8});
  elDraw::DrawAlpha32(60, 60, k, Rect{0, 0, 8, 8}, 1.0f);
  elDraw::DrawRot32(10, Rect{55, 55, 75, 75}, k, Rect{0, 0, 8, 8});
  EXPECT_EQ(PixelsOf(*env.back), std::vector<uint32_t>(640 * 480, 0u));
  g_drawColor = 0;

  // A game smaller than the surface bounds the scene clip by the game size.
  g_options.gameWidth = 320, g_options.gameHeight = 200;
  elDraw::SetSceneAreaClip();
  EXPECT_TRUE(Equal(ClipRect, Rect{0, 0, 320, 200})) << Show(ClipRect);
}

TEST(ClipSetters, TheViewportFollowsTheSceneClip) {
  DrawEnv env(64, 64);
  SceneArea area(4, 4, 40, 40);
  Rect seen{};
  // The hook's lambda captures nothing, so it reaches the local rectangle through a static
  // pointer.
  static Rect* sink = nullptr;
  sink = &seen;
  ClipViewportHook = [](const Rect& r) { *sink = r; };
  elDraw::SetSceneAreaClip();
  EXPECT_TRUE(Equal(seen, Rect{4, 4, 40, 40}));
  elDraw::SetClipInSceneArea(10, 0, 20, 30);
  EXPECT_TRUE(Equal(seen, Rect{10, 4, 20, 30}));
  // Emptied first, so that a call to the hook by the plain setter would show.
  seen = Rect{};
  elDraw::SetClipRect(1, 2, 3, 4);  // the plain setter leaves the viewport alone
  EXPECT_TRUE(Equal(seen, Rect{}));
  // Unhooked before seen goes out of scope; a later scene clip would otherwise write through a
  // dangling pointer.
  ClipViewportHook = nullptr;
}

// A 6 x 4 image whose pixel (x, y) is 1 + x + 10 y; key pixel 12 (x 1, y 1).
int32_t AddImage(DrawEnv& env) {
  // Values run from 1 to 36, so a 0 read back from a cleared target means that the pixel was not
  // written.
  std::vector<uint32_t> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) px.push_back(static_cast<uint32_t>(1 + x + 10 * y));
  const int32_t k = env.AddSlot(6, 4, px);
  env.slot(k).setColorKey(12);
  return k;
}

TEST(Blits, ClippedCopiesMoveTheSourceRectangle) {
  DrawEnv env(20, 10);
  const int32_t k = AddImage(env);
  ClipRect = Rect{2, 1, 18, 9};
  EXPECT_TRUE(elDraw::BlitSlotToScreen(k, -1, 0, Rect{0, 0, 6, 4}));
  // Columns 0-2 and row 0 of the image are cut; (2, 1) shows image (3, 1).
  EXPECT_EQ(env.back->getPixel(2, 1), 14u);
  // The last image pixel (5, 3), 1 + 5 + 30 = 36, lands at (4, 3). The image ends before x = -1 +
  // 6 = 5, so (5, 1) stays empty.
  EXPECT_EQ(env.back->getPixel(4, 3), 36u);
  EXPECT_EQ(env.back->getPixel(5, 1), 0u);
  EXPECT_EQ(env.back->getPixel(2, 0), 0u);
  EXPECT_EQ(env.back->getPixel(1, 1), 0u);

  env.back->fillAll(0);
  // Right and bottom clip edges are exclusive: x 18 and y 9 are already outside, and a copy with
  // nothing left returns false.
  EXPECT_FALSE(elDraw::BlitSlotToScreen(k, 18, 2, Rect{0, 0, 6, 4}));  // entirely right of the clip
  EXPECT_FALSE(elDraw::BlitSlotToScreen(k, 2, 9, Rect{0, 0, 6, 4}));
  EXPECT_FALSE(elDraw::BlitSlotToScreen(k, 5, 2, Rect{4, 0, 2, 4}));  // crossed rectangle
  EXPECT_FALSE(elDraw::BlitSlotToScreen(k, 5, 2, Rect{0, 0, 7, 4}));  // beyond the image
  EXPECT_FALSE(elDraw::BlitSlotToScreen(-1, 5, 2, Rect{0, 0, 6, 4}));
  // The width INT32_MAX - INT32_MIN does not fit in 32 bits; wrapped arithmetic could make this
  // rectangle look valid.
  EXPECT_FALSE(elDraw::BlitSlotToScreen(k, INT32_MAX - 2, INT32_MIN, Rect{INT32_MIN, 0, INT32_MAX, 4}));
  EXPECT_EQ(PixelsOf(*env.back), std::vector<uint32_t>(200, 0u));

  EXPECT_TRUE(elDraw::BlitSlotToScreenKeyed(k, 4, 2, Rect{0, 0, 3, 2}));
  EXPECT_EQ(env.back->getPixel(4, 2), 1u);
  EXPECT_EQ(env.back->getPixel(5, 3), 0u);  // the key pixel 12 is skipped
  EXPECT_EQ(env.back->getPixel(6, 3), 13u);
}

// Keyed rows of every length up to a few vectors, at every alignment: each
// pixel equal to the key keeps the target's value, every other is copied.
TEST(Blits, KeyedCopiesSkipExactlyTheKeyPixels) {
  for (PixelFormat f : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
    DrawEnv env(64, 4, f);
    const int32_t k = env.AddSlot(40, 2);
    uint32_t seed = 99;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 40; ++x) {
        // Unsigned arithmetic wraps by definition, so the sequence is repeatable. About a third of
        // the pixels become the key; the others lie in 1..4096, which fits a 16-bit pixel, and may
        // hit the key by chance.
        seed = seed * 1103515245u + 12345u;
        env.slot(k).setPixel(x, y, (seed >> 16) % 3 == 0 ? 0x0123u : 1u + (seed >> 20));
      }
    env.slot(k).setColorKey(0x0123);
    // The widest and rightmost copy ends at column 10 + 40 = 50 of 64, so the target's edge cuts
    // none of them.
    for (int w = 1; w <= 40; ++w)
      for (int x = 0; x < 8; ++x) {
        FillPattern(*env.back, static_cast<uint32_t>(w));
        const Surface before = *env.back;
        ASSERT_TRUE(elDraw::BlitSlotToScreenKeyed(k, x + 3, 1, Rect{0, 0, w, 2}));
        for (int y = 0; y < 4; ++y)
          for (int px = 0; px < 64; ++px) {
            // Maps a target pixel back to its source pixel. The loops cover the whole target, so a
            // write outside the copied rectangle is caught too.
            const int u = px - x - 3, v = y - 1;
            const bool copied = u >= 0 && u < w && v >= 0 && v < 2 && env.slot(k).getPixel(u, v) != 0x0123u;
            ASSERT_EQ(env.back->getPixel(px, y), copied ? env.slot(k).getPixel(u, v) : before.getPixel(px, y))
                << FormatName(f) << " width " << w << " at " << px << "," << y;
          }
      }
  }
}

TEST(Blits, SlotToSlotClipsTheDestinationToo) {
  DrawEnv env(20, 10);
  const int32_t k = AddImage(env);
  const int32_t d = env.AddSlot(8, 8);
  ClipRect = Rect{0, 0, 3, 8};
  EXPECT_TRUE(elDraw::BlitSlotToSlot(d, k, 1, 1, Rect{0, 0, 6, 4}));
  // Image pixel (1, 0), value 2, is the last column inside the clip; x = 3 is the first one cut.
  EXPECT_EQ(env.slot(d).getPixel(2, 1), 2u);
  EXPECT_EQ(env.slot(d).getPixel(3, 1), 0u);
  ClipRect = Rect{0, 0, 20, 10};
  // The clip lets this through, but 4 + 6 = 10 exceeds the slot's width. The copy is refused, not
  // shortened.
  EXPECT_FALSE(elDraw::BlitSlotToSlot(d, k, 4, 0, Rect{0, 0, 6, 4}));  // would run past the 8-wide slot
  EXPECT_TRUE(elDraw::BlitSlotToSlotKeyed(d, k, 2, 4, Rect{0, 0, 6, 4}));
  EXPECT_EQ(env.slot(d).getPixel(2, 4), 1u);
  EXPECT_EQ(env.slot(d).getPixel(3, 5), 0u);
  // Within one slot the copy behaves like memmove.
  EXPECT_TRUE(elDraw::BlitSlotToSlot(k, k, 1, 0, Rect{0, 0, 5, 4}));
  // Each row moves right by one, so (5, 3) holds the old (4, 3), 1 + 4 + 30 = 35. A left-to-right
  // copy ignoring the overlap would smear column 0 along the row and give 31.
  EXPECT_EQ(env.slot(k).getPixel(1, 0), 1u);
  EXPECT_EQ(env.slot(k).getPixel(5, 3), 35u);
}

TEST(Blits, CopyScreenToWorkLandsTheClippedCornerAtItsOffset) {
  DrawEnv env(32, 24);
  FillPattern(*env.back, 7);
  const int32_t w = env.MakeWorkSurface();
  ClipRect = Rect{8, 4, 32, 24};
  // The clip cuts the rectangle to 8..16 by 4..10, and the pixels keep their screen coordinates in
  // the work surface instead of moving to its corner.
  EXPECT_EQ(elDraw::CopyScreenToWork(0, 0, 16, 10), 1);
  EXPECT_EQ(env.slot(w).getPixel(8, 4), env.back->getPixel(8, 4));
  EXPECT_EQ(env.slot(w).getPixel(15, 9), env.back->getPixel(15, 9));
  EXPECT_EQ(env.slot(w).getPixel(7, 4), 0u);
  EXPECT_EQ(env.slot(w).getPixel(16, 4), 0u);
  EXPECT_EQ(elDraw::CopyScreenToWork(40, 0, 50, 10), 1);  // nothing inside: nothing to do
  WorkSurface = -1;
  // Having no work surface is a failure, unlike an empty rectangle.
  EXPECT_EQ(elDraw::CopyScreenToWork(0, 0, 16, 10), 0);
}

// A portrait game's work surface is as tall as the game, so a compose over
// its lower half copies and comes back whole.
TEST(Blits, PortraitComposeStaysInsideTheWorkSurface) {
  DrawEnv env(16, 40);
  int32_t w, h;
  WorkSurfaceSize(w, h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 40);
  const int32_t work = elDraw::CreateWorkSurface();
  ASSERT_GE(work, kFirstLoadableSlot);
  env.slots.push_back(work);
  EXPECT_EQ(env.slot(work).width(), 16);
  EXPECT_EQ(env.slot(work).height(), 40);
  FillPattern(*env.back, 2);
  const Surface before = *env.back;
  const int32_t k = env.AddSlot(4, 4);
  env.slot(k).fillAll(env.Px(0, 0, 200));
  ClipRect = Rect{0, 0, 16, 40};
  ComposeFrame f;
  // Until EndCompose, g_screen.backBuffer points at the work surface, so the sprite is added
  // there; EndCompose brings the pixels back and restores the pointer.
  ASSERT_TRUE(BeginCompose(0, 0, 16, 40, f));
  EXPECT_EQ(g_screen.backBuffer, &env.slot(work));
  elDraw::DrawAdd32(6, 34, k, Rect{0, 0, 4, 4});
  EndCompose(f);
  EXPECT_EQ(g_screen.backBuffer, env.back.get());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool hit = x >= 6 && x < 10 && y >= 34 && y < 38;
      const uint32_t b = before.getPixel(x, y);
      // Only the low byte gains 200 and it stops at 255: 20 becomes 220, 100 becomes 255. No carry
      // may reach the other channels.
      EXPECT_EQ(env.back->getPixel(x, y), hit ? ((b & 0xFFFF00) | std::min(255u, (b & 0xFF) + 200)) : b)
          << x << "," << y;
    }
}

TEST(Fills, ScreenAndImageFills) {
  DrawEnv env(8, 6, PixelFormat::RGB565);
  g_options.gameWidth = 5, g_options.gameHeight = 4;
  // White and black fill the whole 8 x 6 surface, 48 pixels, even though the game area is only 5 x
  // 4.
  EXPECT_EQ(elDraw::ClearScreenWhite(), 1);
  EXPECT_EQ(PixelsOf(*env.back), std::vector<uint32_t>(48, 0xFFFFu));
  EXPECT_EQ(elDraw::ClearScreenColor(0x1234), 1);  // the game area only
  EXPECT_EQ(env.back->getPixel(4, 3), 0x1234u);
  EXPECT_EQ(env.back->getPixel(5, 3), 0xFFFFu);
  EXPECT_EQ(env.back->getPixel(4, 4), 0xFFFFu);
  EXPECT_EQ(elDraw::ClearScreenBlack(), 1);
  EXPECT_EQ(PixelsOf(*env.back), std::vector<uint32_t>(48, 0u));
  const int32_t k = env.AddSlot(3, 3);
  env.slot(k).fillAll(7);
  EXPECT_EQ(elDraw::ClearImage(k), 1);
  EXPECT_EQ(PixelsOf(env.slot(k)), std::vector<uint32_t>(9, 0u));
  // An invalid slot and a null back buffer are both reported with 0.
  EXPECT_EQ(elDraw::ClearImage(-3), 0);
  g_screen.backBuffer = nullptr;
  EXPECT_EQ(elDraw::ClearScreenBlack(), 0);
}

}  // namespace
}  // namespace hv::test
