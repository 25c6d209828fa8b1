#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "draw/draw_env.h"
#include "draw/primitives.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv::test {
namespace {

// Variable numbers of the running object's user fields.
constexpr int32_t kF0 = 400, kF1 = 401, kF2 = 402, kF3 = 403;  // points
constexpr int32_t kB0 = 100, kB1 = 101, kB2 = 102;              // colour channels

using Points = std::set<std::pair<int, int>>;
Points Drawn(const Surface& s) {
  Points p;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.getPixel(x, y) != 0) p.insert({x, y});
  return p;
}

// A harness over a small screen of the given depth, the scene area the
// whole screen, and record 1 running program record 0.  The objects have
// run before (cScrCnt 1), so their first-run set-up leaves them as built.
struct DrawingGame {
  Harness h;
  DrawEnv env;
  EventDataTrailer savedArea = g_eventTrailer;
  static ObjectRecord Object() {
    ObjectRecord o = ProgramObject(0);
    o.set_cScrCnt(1);
    return o;
  }
  DrawingGame(PixelFormat f, int w = 32, int h = 24) : env(w, h, f) {
    g_options.color32 = f == PixelFormat::XRGB8888 ? 1 : 0;
    g_eventTrailer = EventDataTrailer{0, 0, w, h, 0};
    g_drawColor = 0xFFFFFF;
  }
  ~DrawingGame() {
    g_eventTrailer = savedArea;
    g_drawColor = 0;
  }
  // Runs the program once with the object at (ox, oy) and points p.
  void Run(std::vector<EventCommand> program, float ox, float oy, float x1, float y1, float x2, float y2) {
    ObjectRecord o = Object();
    o.set_cXnpos(ox);
    o.set_cYnpos(oy);
    o.set_fUser(0, x1);
    o.set_fUser(1, y1);
    o.set_fUser(2, x2);
    o.set_fUser(3, y2);
    h.Load({Program(program), o});
    h.RunFrames(1);
  }
  void Run(int32_t id, float ox, float oy, float x1, float y1, float x2, float y2) {
    Run({{id, kF0, kF1, kF2, kF3}}, ox, oy, x1, y1, x2, y2);
  }
};

class DrawingCommands : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(DrawingCommands, PointsAreTakenRelativeToTheRunningObject) {
  struct Case {
    float ox, oy, x, y;
    int px, py;
  };
  const Case cases[] = {
      {50.5f, 20.0f, 50.5f, 20.0f, 0, 0},  // the object's own position is the top-left pixel
      {10.5f, 0.0f, 100.0f, 3.0f, 90, 3},
      {-0.5f, -0.5f, 0.0f, 0.0f, 1, 1},     // object at pixel -1
      {0.0f, 0.0f, 4.9995f, 2.0f, 4, 2},
      {0.0f, 0.0f, -0.0005f, 2.0f, 0, 2},   // within 0.001 of a whole number stays on it
  };
  for (const Case& c : cases) {
    DrawingGame g(GetParam(), 128, 24);
    g.Run(219, c.ox, c.oy, c.x, c.y, c.x, c.y);
    EXPECT_EQ(Drawn(*g.env.back), (Points{{c.px, c.py}})) << c.ox << " " << c.x;
  }
}

TEST_P(DrawingCommands, SetDrawColorTakesTheLowByteOfEachVariable) {
  struct Case {
    float r, g, b;
    int32_t a3;
    uint32_t want;
  };
  for (const Case& c : {Case{255, 128, 0, kB2, 0x0080FF}, Case{300, 1, 2, kB2, 0x02012C}, Case{7, 8, 9, 0, 0x000807},
                        Case{-1, 256.9f, 0, kB2, 0x0000FF}}) {
    DrawingGame g(GetParam());
    ObjectRecord o = DrawingGame::Object();
    o.set_b(0, static_cast<int32_t>(c.r));
    o.set_b(1, static_cast<int32_t>(c.g));
    o.set_b(2, static_cast<int32_t>(c.b));
    g.h.Load({Program({{218, kB0, kB1, c.a3, 0}}), o});
    g.h.RunFrames(1);
    EXPECT_EQ(g_drawColor, c.want) << c.r;
  }
  // The colour reaches the pixels.
  DrawingGame g(GetParam());
  ObjectRecord o = DrawingGame::Object();
  o.set_b(0, 255);
  o.set_fUser(2, 3.0f);
  g.h.Load({Program({{218, kB0, 0, 0, 0}, {219, kF0, kF1, kF2, kF3}}), o});
  g.h.RunFrames(1);
  EXPECT_EQ(g.env.back->getPixel(2, 0), g.env.Px(255, 0, 0));
}

TEST_P(DrawingCommands, BoxesEllipsesAndFills) {
  {
    DrawingGame g(GetParam());
    g.Run(220, 0, 0, 2, 2, 6, 5);
    Points want;
    for (int x = 2; x <= 6; ++x) want.insert({{x, 2}, {x, 5}});
    for (int y = 2; y < 5; ++y) want.insert({{2, y}, {6, y}});  // the sides stop short of their lower end
    EXPECT_EQ(Drawn(*g.env.back), want);
  }
  {
    DrawingGame g(GetParam());
    g.Run(221, 0, 0, 9, 7, 4, 3);  // corners in reverse order
    const Points reversed = Drawn(*g.env.back);
    DrawingGame g2(GetParam());
    g2.Run(221, 0, 0, 4, 3, 9, 7);
    EXPECT_EQ(reversed, Drawn(*g2.env.back));
    EXPECT_EQ(reversed.size(), 6u * 5u);
    EXPECT_TRUE(reversed.count({4, 3}) && reversed.count({9, 7}));
  }
  {
    DrawingGame g(GetParam());
    g.Run(222, 0, 0, 0, 0, 8, 8);
    Points want;
    for (int i = 1; i <= 7; ++i) want.insert({{0, i}, {8, i}, {i, 0}, {i, 8}});
    EXPECT_EQ(Drawn(*g.env.back), want);
  }
  {
    DrawingGame g(GetParam());
    g.env.back->setPixel(3, 1, g.env.Px(200, 0, 0));
    g_drawColor = 0x000080;  // red 128
    g.Run(241, 0, 0, 1, 1, 4, 1);
    EXPECT_EQ(g.env.back->getPixel(1, 1), g.env.Px(128, 0, 0));
    EXPECT_EQ(g.env.back->getPixel(3, 1), g.env.Px(255, 0, 0));
    EXPECT_EQ(Drawn(*g.env.back).size(), 4u);
  }
}

TEST_P(DrawingCommands, DrawTypeNarrowsTheClipForThatCommandOnly) {
  DrawingGame g(GetParam());
  ObjectRecord o = DrawingGame::Object();
  o.set_dDwType(1);
  o.set_dDrawX1(4), o.set_dDrawY1(2), o.set_dDrawX2(10), o.set_dDrawY2(6);
  o.set_fUser(2, 31.0f);
  o.set_fUser(3, 23.0f);
  g.h.Load({Program({{221, kF0, kF1, kF2, kF3}}), o});
  g.h.RunFrames(1);
  Points want;
  for (int y = 2; y < 6; ++y)
    for (int x = 4; x < 10; ++x) want.insert({x, y});
  EXPECT_EQ(Drawn(*g.env.back), want);
  // Back to the scene area afterwards.
  EXPECT_EQ(ClipRect.left, 0);
  EXPECT_EQ(ClipRect.right, 32);
  EXPECT_EQ(ClipRect.bottom, 24);
  g.env.back->fillAll(0);
  g.Run(219, 0, 0, 0, 20, 31, 20);
  EXPECT_EQ(Drawn(*g.env.back).size(), 32u);
}

TEST_P(DrawingCommands, ClearsToBlackWhiteAndFiveBitLevels) {
  DrawingGame g(GetParam());
  const bool wide = GetParam() == PixelFormat::XRGB8888;
  auto clear = [&](int32_t r, int32_t gg, int32_t b) {
    g.env.back->fillAll(0x1234);
    g.h.Load({Program({{145, r, gg, b, 0}}), ProgramObject(0)});
    g.h.RunFrames(1);
    return g.env.back->getPixel(5, 5);
  };
  EXPECT_EQ(clear(0, 0, 0), g_pixelFormat.white);
  EXPECT_EQ(clear(-3, 0, -1), g_pixelFormat.white);
  if (wide) {
    EXPECT_EQ(clear(255, 0, 0), 0xF80000u);  // level 31 in the channel's top five bits
    EXPECT_EQ(clear(0, 255, 0), 0x00F800u);
    EXPECT_EQ(clear(128, 64, 255), 0x7838F8u);  // levels 15, 7, 31
  } else {
    EXPECT_EQ(clear(255, 0, 0), 0xF800u);
    EXPECT_EQ(clear(0, 255, 0), 0x07C0u);  // green's top five bits, its lowest bit clear
    EXPECT_EQ(clear(0, 0, 255), 0x001Fu);
    EXPECT_EQ(clear(128, 64, 255), (15u << 11) | (7u << 6) | 31u);
  }
  g.env.back->fillAll(0x1234);
  g.h.Load({Program({{12, 0, 0, 0, 0}}), ProgramObject(0)});
  g.h.RunFrames(1);
  EXPECT_TRUE(Drawn(*g.env.back).empty());
}

// The primitive of the other depth finds pixels it cannot address: nothing
// is drawn, and the clip still goes back to the scene area.
TEST_P(DrawingCommands, ADepthMismatchDrawsNothing) {
  DrawingGame g(GetParam());
  g_options.color32 = GetParam() == PixelFormat::XRGB8888 ? 0 : 1;
  ClipRect = Rect{1, 1, 2, 2};
  g.Run(219, 0, 0, 0, 3, 20, 3);
  g.Run(222, 0, 0, 0, 0, 8, 8);
  EXPECT_TRUE(Drawn(*g.env.back).empty());
  EXPECT_EQ(ClipRect.right, 32);
}

INSTANTIATE_TEST_SUITE_P(Formats, DrawingCommands, ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

}  // namespace
}  // namespace hv::test
