#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "draw/primitives.h"
#include "draw_env.h"
#include "shell/process_state.h"

namespace hv::test {
namespace {

// The 32-bit or 16-bit twin of each primitive, by the surface format.
struct Twins {
  int (*lock)();
  int (*line)(uint32_t, int32_t, int32_t, int32_t, int32_t);
  int (*addLine)(int32_t, int32_t, int32_t, int32_t, uint32_t);
  int (*ellipse)(int32_t, int32_t, int32_t, int32_t);
  int (*putPixel)(uint32_t, int32_t, int32_t);
  int (*addPixel)(int32_t, int32_t, uint32_t);
  uint32_t (*saturate)(uint32_t, int32_t, int32_t);
};
Twins For(PixelFormat f) {
  if (f == PixelFormat::XRGB8888)
    return {elDraw::LockBackBuffer32, elDraw::DrawLine32,  elDraw::DrawAddLine32,     elDraw::DrawEllipse32,
            elDraw::PutPixel32,       elDraw::AddPixel32, elDraw::AddColorSaturate32};
  return {elDraw::LockBackBuffer16, elDraw::DrawLine16,  elDraw::DrawAddLine16,     elDraw::DrawEllipse16,
          elDraw::PutPixel16,       elDraw::AddPixel16, elDraw::AddColorSaturate16};
}

using Points = std::set<std::pair<int, int>>;
Points Set(const Surface& s) {
  Points p;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.getPixel(x, y) != 0) p.insert({x, y});
  return p;
}

class Primitives : public ::testing::TestWithParam<PixelFormat> {
 protected:
  void TearDown() override {
    elDraw::UnlockBackBuffer();
    ResetProcessState();
  }
};

TEST_P(Primitives, FilledRectangleOrdersCornersAndStopsAtTheClip) {
  DrawEnv env(16, 12, GetParam());
  g_drawColor = 0x0000FF;  // red
  const uint32_t red = env.Px(255, 0, 0);
  EXPECT_EQ(elDraw::FillRectColor(10, 5, 8, 2), 1);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(env.back->getPixel(x, y), (x >= 5 && x <= 10 && y >= 2 && y <= 8) ? red : 0u) << x << "," << y;

  env.back->fillAll(0);
  ClipRect = Rect{0, 0, 8, 12};
  elDraw::FillRectColor(2, 100, 1, 1);
  EXPECT_EQ(Set(*env.back), (Points{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
  env.back->fillAll(0);
  elDraw::FillRectColor(INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX);  // no overflow of right + 1
  EXPECT_EQ(Set(*env.back).size(), 8u * 12u);
}

struct LineCase {
  int x1, y1, x2, y2;
  Points expected;
};

TEST_P(Primitives, LinesFollowTheEndPointRules) {
  const LineCase cases[] = {
      {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},  // horizontal: both ends
      {4, 0, 4, 10, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8}, {4, 9}}},  // last row left out
      {10, 10, 0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}},  // steep, dx = dy
      {5, 5, 5, 5, {{5, 5}}},  // a single point
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {4, 1, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},  // runs from the smaller x
      {0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},  // y falling
  };
  const Twins t = For(GetParam());
  for (const LineCase& c : cases) {
    DrawEnv env(16, 16, GetParam());
    ASSERT_EQ(t.lock(), 1);
    EXPECT_EQ(t.line(0xFFFFFF, c.x1, c.y1, c.x2, c.y2), 1);
    EXPECT_EQ(Set(*env.back), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    elDraw::UnlockBackBuffer();
  }
}

// Drawing with a clip equals drawing unclipped (on a larger surface, shifted
// so that every pixel lands on it) and keeping the clip window.  Long lines
// enter the clipped walk far from their start, the unclipped one at it.
TEST_P(Primitives, ClippedLinesAndEllipsesEqualUnclippedOnesMasked) {
  const Twins t = For(GetParam());
  const Rect clip{10, 12, 40, 50};
  uint32_t seed = 12345;
  auto rnd = [&](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  struct Range {
    int span, minor, shiftX, shiftY, w, h;
  };
  // Short lines and ellipses; long shallow lines; long steep lines.
  const Range ranges[] = {{30, 30, 64, 64, 192, 192}, {2900, 20, 2900, 64, 5864, 192}, {2900, 20, 64, 2900, 192, 5864}};
  for (int r = 0; r < 3; ++r) {
    const Range& g = ranges[r];
    DrawEnv big(g.w, g.h, GetParam());
    std::unique_ptr<Surface> reference = std::move(big.back);
    for (int i = 0; i < 120; ++i) {
      int x1, y1, x2, y2;
      if (r == 2) {
        x1 = rnd(-g.minor, 64 + g.minor), x2 = rnd(-g.minor, 64 + g.minor);
        y1 = rnd(-g.span, 64 + g.span), y2 = rnd(-g.span, 64 + g.span);
      } else {
        x1 = rnd(-g.span, 64 + g.span), x2 = rnd(-g.span, 64 + g.span);
        y1 = rnd(-g.minor, 64 + g.minor), y2 = rnd(-g.minor, 64 + g.minor);
      }
      const int shape = r == 0 ? i % 3 : i % 2;  // line, additive line, ellipse
      if (shape == 2) {
        // An ellipse that reaches the clip's right or bottom edge narrows by
        // rule, so it is not clip-equivalent there.
        const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        if (cx + std::abs(x1 - x2) / 2 >= clip.right || cy + std::abs(y1 - y2) / 2 >= clip.bottom) continue;
      }
      auto draw = [&](int dx, int dy) {
        if (shape == 0)
          t.line(0x3080C0, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
        else if (shape == 1)
          t.addLine(x1 + dx, y1 + dy, x2 + dx, y2 + dy, 0x3080C0);
        else
          t.ellipse(x1 + dx, x2 + dx, y1 + dy, y2 + dy);
      };
      g_drawColor = 0x3080C0;
      g_screen.backBuffer = reference.get();
      g_screen.surfaceWidth = g.w, g_screen.surfaceHeight = g.h;
      reference->fillAll(big.Px(40, 40, 40));
      ClipRect = Rect{0, 0, g.w, g.h};
      ASSERT_EQ(t.lock(), 1);
      draw(g.shiftX, g.shiftY);
      elDraw::UnlockBackBuffer();

      DrawEnv small(64, 64, GetParam());
      small.back->fillAll(small.Px(40, 40, 40));
      ClipRect = clip;
      ASSERT_EQ(t.lock(), 1);
      draw(0, 0);
      elDraw::UnlockBackBuffer();
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
          const uint32_t want = in ? reference->getPixel(x + g.shiftX, y + g.shiftY) : small.Px(40, 40, 40);
          ASSERT_EQ(small.back->getPixel(x, y), want)
              << "shape " << shape << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") at " << x << "," << y;
        }
    }
  }
}

// Lines whose end points lie billions of pixels away cost no more than the
// clip window and land where the integer walk puts them.
TEST_P(Primitives, FarAwayEndPointsDrawOnlyTheVisibleStretch) {
  const Twins t = For(GetParam());
  DrawEnv env(64, 8, GetParam());
  ASSERT_EQ(t.lock(), 1);
  // y rises 3 over 4e9 columns; at x = 0 the walk has made one move and
  // makes its second at x = 1.
  t.line(0xFFFFFF, -2000000000, 0, 2000000000, 3);
  Points want{{0, 1}};
  for (int x = 1; x < 64; ++x) want.insert({x, 2});
  EXPECT_EQ(Set(*env.back), want);

  env.back->fillAll(0);
  t.line(0xFFFFFF, 5, INT32_MIN, 5, INT32_MAX);  // steep, 2^32 rows
  Points column;
  for (int y = 0; y < 8; ++y) column.insert({5, y});
  EXPECT_EQ(Set(*env.back), column);
}

TEST_P(Primitives, EllipseOutlineFollowsTheOctantWalk) {
  const Twins t = For(GetParam());
  DrawEnv env(12, 12, GetParam());
  g_drawColor = 0xFFFFFF;
  ASSERT_EQ(t.lock(), 1);
  EXPECT_EQ(t.ellipse(0, 8, 0, 8), 1);
  // Radius 4 about (4, 4): the walk stops after k = 3, leaving the corners out.
  Points want;
  for (int i = 1; i <= 7; ++i) want.insert({{0, i}, {8, i}, {i, 0}, {i, 8}});
  want.insert({{0, 4}, {8, 4}, {4, 0}, {4, 8}});
  EXPECT_EQ(Set(*env.back), want);

  env.back->fillAll(0);
  EXPECT_EQ(t.ellipse(0, 1, 0, 1), 0);  // half axes 0
  EXPECT_EQ(t.ellipse(0, 10, 0, 1), 0);  // one half axis 0
  EXPECT_TRUE(Set(*env.back).empty());
}

TEST_P(Primitives, EllipsesAreSymmetricAndReachTheirBox) {
  const Twins t = For(GetParam());
  const int boxes[][4] = {{2, 30, 5, 15}, {4, 14, 1, 29}, {3, 23, 3, 23}, {10, 11, 0, 30}, {0, 31, 14, 17}};
  for (const auto& b : boxes) {
    DrawEnv env(40, 40, GetParam());
    g_drawColor = 0xFFFFFF;
    ASSERT_EQ(t.lock(), 1);
    const int cx = (b[0] + b[1]) / 2, cy = (b[2] + b[3]) / 2, a = (b[1] - b[0]) / 2, hb = (b[3] - b[2]) / 2;
    if (a < 1 || hb < 1) continue;
    EXPECT_EQ(t.ellipse(b[0], b[1], b[2], b[3]), 1);
    const Points p = Set(*env.back);
    for (auto [x, y] : p) {
      EXPECT_TRUE(p.count({2 * cx - x, y}) && p.count({x, 2 * cy - y})) << x << "," << y;
      EXPECT_LE(std::abs(x - cx), a);
      EXPECT_LE(std::abs(y - cy), hb);
    }
    EXPECT_TRUE(p.count({cx + a, cy}) && p.count({cx - a, cy}) && p.count({cx, cy + hb}) && p.count({cx, cy - hb}));
    elDraw::UnlockBackBuffer();
  }
}

TEST_P(Primitives, EllipseTouchingTheClipsRightEdgeLosesAColumnOfHalfAxis) {
  const Twins t = For(GetParam());
  for (int right : {20, 21}) {
    DrawEnv env(32, 16, GetParam());
    ClipRect = Rect{0, 0, right, 16};
    g_drawColor = 0xFFFFFF;
    ASSERT_EQ(t.lock(), 1);
    t.ellipse(10, 20, 0, 10);  // centre 15, half axis 5: touches 20
    int lo = 99, hi = -1;
    for (auto [x, y] : Set(*env.back)) lo = std::min(lo, x), hi = std::max(hi, x);
    EXPECT_EQ(lo, right == 20 ? 11 : 10);
    EXPECT_EQ(hi, right == 20 ? 19 : 20);
    elDraw::UnlockBackBuffer();
  }
}

// The outline as the octant walk gives it, step by step, every point kept
// when inside the clip: what the drawing must equal whatever it skips.
Points ReferenceEllipse(int64_t x1, int64_t x2, int64_t y1, int64_t y2, const Rect& clip) {
  const int64_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  int64_t a = std::llabs(x1 - x2) / 2, b = std::llabs(y1 - y2) / 2;
  if (cx + a >= clip.right) --a;
  if (cy + b >= clip.bottom) --b;
  Points p;
  if (a < 1 || b < 1) return p;
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) p.insert({int(x), int(y)});
  };
  const bool wide = a > b;
  const int64_t R = wide ? a : b, r = wide ? b : a;
  int64_t X = R, E = R, k = 0;
  do {
    const int64_t ks = k * r / R, Xs = X * r / R;
    for (int sx : {1, -1})
      for (int sy : {1, -1}) {
        if (wide) plot(cx + sx * X, cy + sy * ks), plot(cx + sx * k, cy + sy * Xs);
        else plot(cx + sx * Xs, cy + sy * k), plot(cx + sx * ks, cy + sy * X);
      }
    E += 1 - 2 * k;
    if (E < 0) E += 2 * X - 2, --X;
    ++k;
  } while (k <= X);
  return p;
}

TEST_P(Primitives, EllipsesFarBeyondTheClipDrawTheWalksPixelsInside) {
  const Twins t = For(GetParam());
  const Rect clip{8, 6, 56, 42};
  uint32_t seed = 777;
  auto rnd = [&](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  // Boxes near the clip, boxes much larger than it, and thin ones of either
  // orientation, so every part of the octant meets the clip somewhere.
  const int spans[][2] = {{40, 40}, {400, 400}, {3000, 60}, {60, 3000}, {5000, 5000}};
  for (const auto& span : spans) {
    int drawn = 0;  // cases with pixels inside the clip
    for (int i = 0; i < 150; ++i) {
      DrawEnv env(64, 48, GetParam());
      ClipRect = clip;
      g_drawColor = 0xFFFFFF;
      ASSERT_EQ(t.lock(), 1);
      // Half axes up to the span, the centre placed so that the outline
      // passes near a point of the clip.
      const int a = rnd(1, span[0]), b = rnd(1, span[1]);
      const double angle = rnd(0, 6283) / 1000.0;
      const int px = rnd(clip.left, clip.right - 1), py = rnd(clip.top, clip.bottom - 1);
      const int cx = px - static_cast<int>(a * std::cos(angle)), cy = py - static_cast<int>(b * std::sin(angle));
      const int x1 = cx - a, x2 = cx + a + rnd(0, 1), y1 = cy - b - rnd(0, 1), y2 = cy + b;
      t.ellipse(x1, x2, y1, y2);
      const Points want = ReferenceEllipse(x1, x2, y1, y2, clip);
      EXPECT_EQ(Set(*env.back), want) << x1 << " " << x2 << " " << y1 << " " << y2;
      drawn += !want.empty();
      elDraw::UnlockBackBuffer();
    }
    EXPECT_GT(drawn, 100) << "span " << span[0] << " x " << span[1];
  }
}

TEST_P(Primitives, HugeEllipsesWalkOnlyWhatCanMeetTheClip) {
  const Twins t = For(GetParam());
  struct Case {
    int32_t x1, x2, y1, y2;
  };
  const Case cases[] = {
      {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},  // the whole range
      {INT32_MIN, INT32_MAX, 10, 30},                // a flat band through the clip
      {-2000000000, 2000000060, -5, 90},
      {20, 40, INT32_MIN, INT32_MAX},
      {-1000000000, 1000000000, -999999990, 1000000010},  // an arc crossing a corner
  };
  for (const Case& c : cases) {
    DrawEnv env(64, 48, GetParam());
    g_drawColor = 0xFFFFFF;
    ASSERT_EQ(t.lock(), 1);
    t.ellipse(c.x1, c.x2, c.y1, c.y2);
    // A few binary searches per column and row of the 64 x 48 clip.
    EXPECT_LT(elDraw::LastEllipseWalkSteps(), 64 * 48 * 64) << c.x1 << " " << c.y1;
    elDraw::UnlockBackBuffer();
  }
  // The flat band crosses the clip as two lines of pixels at its top and
  // bottom edges, like the walk would draw them.
  DrawEnv env(64, 48, GetParam());
  g_drawColor = 0xFFFFFF;
  ASSERT_EQ(t.lock(), 1);
  t.ellipse(INT32_MIN, INT32_MAX, 10, 30);
  const Points p = Set(*env.back);
  for (int x = 0; x < 64; ++x) {
    EXPECT_TRUE(p.count({x, 10})) << x;
    EXPECT_TRUE(p.count({x, 30})) << x;
  }
  EXPECT_EQ(p.size(), 128u);
}

TEST_P(Primitives, PixelsHonourTheClipAndTheLeftNeighbourRule) {
  const Twins t = For(GetParam());
  DrawEnv env(16, 8, GetParam());
  ClipRect = Rect{4, 2, 12, 6};
  ASSERT_EQ(t.lock(), 1);
  EXPECT_EQ(t.putPixel(0xFFFFFF, 4, 2), 1);
  EXPECT_EQ(t.putPixel(0xFFFFFF, 12, 2), 0);
  EXPECT_EQ(t.putPixel(0xFFFFFF, 5, 6), 0);
  EXPECT_EQ(t.putPixel(0xFFFFFF, 3, 3), 0);
  EXPECT_EQ(Set(*env.back), (Points{{4, 2}}));

  env.back->fillAll(0);
  env.back->setPixel(4, 3, env.Px(64, 0, 0));
  env.back->setPixel(5, 3, env.Px(0, 0, 255));
  EXPECT_EQ(t.addPixel(4, 3, 0x000040), 0);  // x on the clip's left edge
  EXPECT_EQ(env.back->getPixel(4, 3), env.Px(64, 0, 0));
  EXPECT_EQ(t.addPixel(5, 3, 0x000040), 1);  // reads (4, 3), not itself
  EXPECT_EQ(env.back->getPixel(5, 3), env.Px(128, 0, 0));
  EXPECT_EQ(t.addPixel(11, 5, 0x000040), 1);
  EXPECT_EQ(t.addPixel(12, 5, 0x000040), 0);
}

TEST_P(Primitives, SaturatingAddClampsEachChannel) {
  const Twins t = For(GetParam());
  DrawEnv env(8, 8, GetParam());
  FillPattern(*env.back, 3);
  ASSERT_EQ(t.lock(), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(t.saturate(0xFFFFFF, x, y), g_pixelFormat.white);
      EXPECT_EQ(t.saturate(0x000000, x, y), env.back->getPixel(x, y));
    }
  env.back->setPixel(0, 0, env.Px(200, 100, 8));
  EXPECT_EQ(t.saturate(0x20FF80, 0, 0), env.Px(255, 255, 40)) << "red and green clamp, blue adds";

  const uint32_t before = env.back->getPixel(1, 1);
  t.addLine(0, 1, 7, 1, 0x000000);
  EXPECT_EQ(env.back->getPixel(1, 1), before);
  t.addLine(0, 1, 7, 1, 0xFFFFFF);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(env.back->getPixel(x, 1), g_pixelFormat.white);
}

TEST_P(Primitives, NothingDrawsWithoutAMatchingLock) {
  DrawEnv env(8, 8, GetParam());
  const Twins own = For(GetParam());
  const Twins other = For(GetParam() == PixelFormat::XRGB8888 ? PixelFormat::RGB565 : PixelFormat::XRGB8888);
  EXPECT_EQ(other.lock(), 0);  // pixels of the other width
  EXPECT_EQ(own.line(0xFFFFFF, 0, 0, 7, 7), 0);  // nothing locked
  ASSERT_EQ(own.lock(), 1);
  EXPECT_EQ(other.line(0xFFFFFF, 0, 0, 7, 7), 0);
  EXPECT_EQ(other.putPixel(0xFFFFFF, 1, 1), 0);
  elDraw::UnlockBackBuffer();
  EXPECT_EQ(own.putPixel(0xFFFFFF, 1, 1), 0);
  EXPECT_TRUE(Set(*env.back).empty());
  g_screen.backBuffer = nullptr;
  EXPECT_EQ(own.lock(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, Primitives,
                         ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565, PixelFormat::RGB555),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

}  // namespace
}  // namespace hv::test
