// The image effects and tiled backgrounds, drawn through the draw-kind table
// on small screens in 32- and 16-bit pixels.  Pictures are written as rows
// of letters: each letter one colour, '#' the colour key, '.' an empty
// (zero) pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "draw/draw_kinds.h"
#include "draw/image_effects.h"
#include "draw/sprites.h"
#include "draw_env.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "support/records.h"

namespace hv::test {
namespace {

using Picture = std::vector<std::string>;

struct Fx {
  DrawEnv& env;
  int32_t image = -1;
  float savedFrameTime = g_frameTime;
  uint32_t savedRandom = RandomState();

  explicit Fx(DrawEnv& e) : env(e) {
    env.MakeWorkSurface();
    env.slot(WorkSurface).setColorKey(Colour('#'));
    g_objects.allocate(1);
    obj() = PlainObject();
    obj().set_effectCell0(1);
    g_frameTime = 0.0f;
    elDraw::FillDrawKindTable(false, 0, env.format == PixelFormat::XRGB8888);
  }
  ~Fx() {
    g_objects.clear();
    g_frameTime = savedFrameTime;
    SeedRandom(savedRandom);
    elDraw::FillDrawKindTable(false, 0, true);
  }
  ObjectRecord& obj() { return g_objects.records[0]; }

  // Letters a-z, A-Z, 0-9: distinct colours in every pixel format.
  uint32_t Colour(char c) const {
    if (c == '.') return 0;
    if (c == '#') return env.Px(255, 0, 255);
    const std::string names = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto i = static_cast<uint32_t>(names.find(c));
    return env.Px((i % 8) * 32 + 16, (i / 8) * 32 + 16, 96);
  }
  char Name(uint32_t p) const {
    for (char c : std::string(".#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
      if (Colour(c) == p) return c;
    return '?';
  }

  // The scene's image 0 (both forms) from a picture; the source rectangle
  // and the cell box cover it.
  void SetImage(const Picture& rows) {
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    image = env.AddSlot(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) env.slot(image).setPixel(x, y, Colour(rows[y][x]));
    env.slot(image).setColorKey(Colour('#'));
    const int32_t second = env.AddSlot(w, h);
    env.slot(second) = env.slot(image);
    SetSceneImages({image, second});
    ObjectRecord& r = obj();
    r.set_dBMPID(0);
    r.set_dDrawX1(0);
    r.set_dDrawY1(0);
    r.set_dDrawX2(w);
    r.set_dDrawY2(h);
    r.set_cellWidth(w);
    r.set_cellHeight(h);
  }
  void At(float x, float y) {
    obj().set_dXdwpos(x);
    obj().set_dYdwpos(y);
  }
  Picture Screen() const {
    Picture p;
    for (int y = 0; y < env.back->height(); ++y) {
      std::string row;
      for (int x = 0; x < env.back->width(); ++x) row += Name(env.back->getPixel(x, y));
      p.push_back(row);
    }
    return p;
  }
  Picture Draw(int32_t kind, char background = '.') {
    env.back->fillAll(Colour(background));
    obj().set_dDrawFn(kind);
    DrawObjectKind(kind, 0);
    return Screen();
  }
};

std::string Show(const Picture& p) {
  std::string s = "\n";
  for (const auto& r : p) s += r + "\n";
  return s;
}
#define EXPECT_PICTURE(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

class Effects : public ::testing::TestWithParam<PixelFormat> {};

const Picture kRows4 = {"aaa", "bbb", "ccc", "ddd"};
const Picture kColumns4 = {"abcd", "abcd"};

// Raster wave of an image (kind 8): offsets trunc(A cos(k degrees)) per
// row, trunc(A sin) per column; phase edges 0, a full turn, negative.
TEST_P(Effects, ImageWaveRowsAndColumnsAtPhaseEdges) {
  struct Case {
    const char* name;
    int mode, amplitude, divisor;
    float phase;
    int sign;
    bool columns;
    Picture expect;
    int signAfter;
  };
  const Case cases[] = {
      {"mode 0 phase 0", 0, 4, 0, 0.0f, 1, false,
       {"........aaa.", ".......bbb..", ".......ccc..", ".......ddd.."}, 1},
      {"mode 0 a full turn", 0, 4, 0, 360.0f, 1, false,
       {"........aaa.", ".......bbb..", ".......ccc..", ".......ddd.."}, 1},
      {"mode 0 minus a turn", 0, 4, 0, -360.0f, -1, false,
       {"........aaa.", ".......bbb..", ".......ccc..", ".......ddd.."}, -1},
      {"mode 0 half a turn: negative offsets", 0, 4, 0, 180.0f, 1, false,
       {"aaa.........", ".bbb........", ".ccc........", ".ddd........"}, 1},
      {"mode 1 alternates", 1, 4, 0, 0.0f, 1, false,
       {"........aaa.", ".bbb........", ".......ccc..", ".ddd........"}, 1},
      {"mode -1 alternates from sign -1", -1, 4, 0, 0.0f, -1, false,
       {"aaa.........", ".......bbb..", ".ccc........", ".......ddd.."}, -1},
      {"divisor 2: two rows a degree", 0, 4, 2, 0.0f, 1, false,
       {"........aaa.", "........bbb.", ".......ccc..", ".......ddd.."}, 1},
      {"divisor 2 at 90 degrees", 0, 4, 2, 90.0f, 1, false,
       {"....aaa.....", "....bbb.....", "....ccc.....", "....ddd....."}, 1},
      {"mode 2 columns", 2, 2, 0, 90.0f, 1, true,
       {"........", "........", "........", "........", "...bcd..", "..abcd..", "..a.....", "........"}, 1},
      {"mode 2 a full turn on", 2, 2, 0, 450.0f, 1, true,
       {"........", "........", "........", "........", "...bcd..", "..abcd..", "..a.....", "........"}, 1},
      {"mode 2 negative phase", 2, 2, 0, -90.0f, 1, true,
       {"........", "..a.....", "..abcd..", "...bcd..", "........", "........", "........", "........"}, 1},
      {"mode 3 alternates", 3, 2, 0, 90.0f, 1, true,
       {"........", "........", "...b.d..", "...b.d..", "....c...", "..a.c...", "..a.....", "........"}, 1},
  };
  for (const Case& c : cases) {
    DrawEnv env(c.columns ? 8 : 12, c.columns ? 8 : 4, GetParam());
    Fx fx(env);
    fx.SetImage(c.columns ? kColumns4 : kRows4);
    c.columns ? fx.At(2, 3) : fx.At(4, 0);
    ObjectRecord& r = fx.obj();
    r.set_dWaveMd(c.mode);
    r.set_dWaveWt(c.amplitude);
    r.set_dWaveSz(c.divisor);
    r.set_effectCell1(c.phase);
    r.set_effectCell0(c.sign);
    EXPECT_PICTURE(fx.Draw(8), c.expect) << c.name;
    EXPECT_EQ(r.effectCell0(), c.signAfter) << c.name;
  }
}

// The wave phase: one turn off at 360, left to fall below 0, and a phase
// far past a turn brought back in one step.
TEST_P(Effects, WavePhaseAdvancesByFrameTime) {
  struct Case {
    float phase, speed, frameTime, expect;
  };
  const Case cases[] = {{359.5f, 1.0f, 1.0f, 0.5f}, {-10.0f, -5.0f, 1.0f, -15.0f}, {350.0f, 40.0f, 0.5f, 10.0f},
                        {100.0f, 30.0f, 0.5f, 115.0f}};
  for (const Case& c : cases)
    for (int kind : {8, 25}) {
      DrawEnv env(12, 4, GetParam());
      Fx fx(env);
      fx.SetImage(kRows4);
      fx.obj().set_dWaveSp(static_cast<int32_t>(c.speed));
      fx.obj().set_effectCell1(c.phase);
      g_frameTime = c.frameTime;
      fx.Draw(kind);
      EXPECT_FLOAT_EQ(fx.obj().effectCell1(), c.expect) << "kind " << kind << " from " << c.phase;
    }
  for (float huge : {1.0e9f, 3.0e38f}) {
    DrawEnv env(12, 4, GetParam());
    Fx fx(env);
    fx.SetImage(kRows4);
    fx.obj().set_effectCell1(huge);
    fx.Draw(8);
    EXPECT_GE(fx.obj().effectCell1(), 0.0f) << huge;
    EXPECT_LT(fx.obj().effectCell1(), 360.0f) << huge;
  }
}

// The drum (kind 13): line i ends at trunc(h + h cos((i + phase) 2 pi /
// (N - 1))); with N = 5 and phase 0.5 the ends are 3, 0, 0, 3, 3.
TEST_P(Effects, DrumRollsLinesOverACosine) {
  const Picture rows5 = {"aa", "bb", "cc", "dd", "ee"};
  const Picture rolled = {".aa.", ".dd.", ".dd.", ".dd.", "....", "...."};
  for (float phase : {0.5f, 4.5f, -3.5f}) {  // one period of the cosine is N - 1 = 4
    DrawEnv env(4, 6, GetParam());
    Fx fx(env);
    fx.SetImage(rows5);
    fx.At(1, 0);
    fx.obj().set_dDwType(1);
    fx.obj().set_effectCell1(phase);
    EXPECT_PICTURE(fx.Draw(13), rolled) << phase;
  }
  {
    DrawEnv env(6, 2, GetParam());
    Fx fx(env);
    fx.SetImage({"abcde", "abcde"});
    fx.obj().set_dDwType(3);
    fx.obj().set_effectCell1(0.5f);
    EXPECT_PICTURE(fx.Draw(13), (Picture{"addd..", "addd.."}));
  }
  // One line has no drum; an empty source nothing either.
  for (const Picture& p : {Picture{"ab"}, Picture{"a", "b"}}) {
    DrawEnv env(4, 4, GetParam());
    Fx fx(env);
    fx.SetImage(p);
    fx.obj().set_dDwType(p.size() == 1 ? 0 : 2);
    EXPECT_PICTURE(fx.Draw(13), (Picture{"....", "....", "....", "...."}));
    EXPECT_TRUE(std::isfinite(fx.obj().effectCell1()));
    fx.obj().set_dDrawY2(0);
    EXPECT_PICTURE(fx.Draw(13), (Picture{"....", "....", "....", "...."}));
  }
}

TEST_P(Effects, DrumPhaseWrapsByTheLineCount) {
  struct Case {
    int mode;
    float phase, speed, expect;
  };
  // N = 5 rows (modes 0, 1) or columns (2, 3); modes 0 and 2 run backwards.
  const Case cases[] = {{0, 0.5f, 1.0f, 4.5f}, {2, 0.5f, 1.0f, 4.5f}, {1, 4.5f, 1.0f, 0.5f},
                        {3, 4.5f, 1.0f, 0.5f}, {1, 1.0f, 2.0f, 3.0f},   {0, 3.0f, 2.0f, 1.0f}};
  for (const Case& c : cases) {
    DrawEnv env(8, 8, GetParam());
    Fx fx(env);
    fx.SetImage({"aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee"});
    fx.obj().set_dDwType(c.mode);
    fx.obj().set_dFallSp(static_cast<int32_t>(c.speed));
    fx.obj().set_effectCell1(c.phase);
    g_frameTime = 1.0f;
    fx.Draw(13);
    EXPECT_FLOAT_EQ(fx.obj().effectCell1(), c.expect) << "mode " << c.mode;
  }
  for (int mode : {0, 1})
    for (float huge : {1.0e9f, -1.0e9f, 3.0e38f, -3.0e38f}) {
      DrawEnv env(8, 8, GetParam());
      Fx fx(env);
      fx.SetImage({"aaaaa", "bbbbb", "ccccc", "ddddd", "eeeee"});
      fx.obj().set_dDwType(mode);
      fx.obj().set_effectCell1(huge);
      fx.Draw(13);
      const float p = fx.obj().effectCell1();
      // Each mode wraps the side it runs toward.
      if (mode == 0 && huge < 0) {
        EXPECT_TRUE(p >= 0.0f && p <= 5.0f) << huge << " -> " << p;
      }
      if (mode == 1 && huge > 0) {
        EXPECT_TRUE(p >= 0.0f && p < 5.0f) << huge << " -> " << p;
      }
    }
}

// Jittered lines (kind 12) from the seeded generator: seed 1 draws 41,
// 18467, 6334, 26500.
TEST_P(Effects, LineJitterDrawsFromTheRandomGenerator) {
  {
    DrawEnv env(12, 4, GetParam());
    Fx fx(env);
    fx.SetImage(kRows4);
    fx.At(4, 0);
    fx.obj().set_dGapSz(3);  // rand mod 6 - 3: 2, 2, 1, 1
    SeedRandom(1);
    EXPECT_PICTURE(fx.Draw(12), (Picture{"......aaa...", "......bbb...", ".....ccc....", ".....ddd...."}));
    fx.obj().set_dGapSz(0);
    EXPECT_PICTURE(fx.Draw(12), (Picture{"....aaa.....", "....bbb.....", "....ccc.....", "....ddd....."}));
  }
  DrawEnv env(8, 8, GetParam());
  Fx fx(env);
  fx.SetImage(kColumns4);
  fx.At(2, 0);
  fx.obj().set_dGapSz(-2);  // columns down by rand mod 4 + 2: 3, 5, 4, 2
  SeedRandom(1);
  EXPECT_PICTURE(fx.Draw(12),
                 (Picture{"........", "........", ".....d..", "..a..d..", "..a.c...", "...bc...", "...b....", "........"}));
}

TEST_P(Effects, StripeSkipAndScanlineRepeat) {
  const Picture rows5 = {"aa", "bb", "cc", "dd", "ee"};
  struct Case {
    int lineIv;
    Picture expect;
  };
  const Case cases[] = {{0, {"..", "bb", "cc", "dd", "ee"}},  // 0 counts as 1: all rows but the first
                        {1, {"..", "bb", "cc", "dd", "ee"}},
                        {2, {"..", "..", "cc", "..", "ee"}},
                        {-3, {"..", "..", "..", "dd", ".."}}};  // steps rand mod 3 + 1 from seed 1: 3, 3
  for (const Case& c : cases) {
    DrawEnv env(2, 5, GetParam());
    Fx fx(env);
    fx.SetImage(rows5);
    fx.obj().set_dLineIv(c.lineIv);
    SeedRandom(1);
    EXPECT_PICTURE(fx.Draw(11), c.expect) << c.lineIv;
    EXPECT_EQ(fx.obj().dLineIv(), c.lineIv);
  }
  DrawEnv env(1, 13, GetParam());
  Fx fx(env);
  fx.SetImage({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  fx.obj().set_dDwSize(0);
  EXPECT_PICTURE(fx.Draw(10), (Picture{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", ".", ".", "."}));
  EXPECT_EQ(fx.obj().dDwSize(), 1);
  fx.obj().set_dDwSize(3);  // 10 rows in blocks of 3 draw 12 lines
  EXPECT_PICTURE(fx.Draw(10), (Picture{"a", "a", "a", "d", "d", "d", "g", "g", "g", "j", "j", "j", "."}));
}

// Rows and columns of a source rectangle reaching past its image: the
// effects draw the lines that lie on the image, where the lines of the
// rectangle put them, and read nothing else.
TEST_P(Effects, SourceLinesOffTheImageAreSkipped) {
  DrawEnv env(2, 8, GetParam());
  Fx fx(env);
  fx.SetImage({"aa", "bb", "cc", "dd", "ee"});
  fx.obj().set_dDrawY1(-2);
  fx.obj().set_dDrawY2(7);
  fx.obj().set_dLineIv(1);
  EXPECT_PICTURE(fx.Draw(11), (Picture{"..", "..", "aa", "bb", "cc", "dd", "ee", ".."}));
  fx.obj().set_dDwSize(1);
  EXPECT_PICTURE(fx.Draw(10), (Picture{"..", "..", "aa", "bb", "cc", "dd", "ee", ".."}));
  fx.obj().set_dWaveMd(1);
  fx.obj().set_dWaveWt(0);
  EXPECT_PICTURE(fx.Draw(8), (Picture{"..", "..", "aa", "bb", "cc", "dd", "ee", ".."}));
  EXPECT_EQ(fx.obj().effectCell0(), -1);  // nine rows of the rectangle: nine flips
}

// The wipe (kind 24) over its ten patterns.
TEST_P(Effects, WipePatterns) {
  const Picture rows10 = {"aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj"};
  const Picture block = {"abcdefgh", "ijklmnop", "qrstuvwx", "yzABCDEF"};
  struct Case {
    const char* name;
    Picture image;
    int pattern, amount, strip, gap;
    Picture expect;
  };
  const Picture none10 = {"..", "..", "..", "..", "..", "..", "..", "..", "..", ".."};
  const Case cases[] = {
      {"top: 3 rows, then 1", rows10, 3, 3, 4, 2, {"aa", "bb", "cc", "..", "ee", "..", "..", "..", "..", ".."}},
      {"top: past S + (K div S) G shows all", rows10, 3, 9, 4, 2, rows10},
      {"bottom: 3 rows, then 1", rows10, 2, 3, 4, 2, {"..", "..", "..", "..", "..", "ff", "..", "hh", "ii", "jj"}},
      {"bottom: the last strip shown from the top", rows10, 2, 7, 4, 2, rows10},
      {"left", {"abcdefghij"}, 4, 3, 4, 2, {"abc.e....."}},
      {"right", {"abcdefghij"}, 5, 3, 4, 2, {".....f.hij"}},
      {"strips of 0 draw nothing", rows10, 3, 3, 0, 2, none10},
      {"strips below 0 draw nothing", rows10, 2, 30, -4, 2, none10},
      {"edges inward", block, 0, 2, 0, 0, {"abcdefgh", "ij....op", "qr....wx", "yzABCDEF"}},
      {"centre outward", block, 1, 2, 0, 0, {"........", "..klmn..", "..stuv..", "........"}},
      {"sides inward", block, 6, 3, 0, 0, {"abc..fgh", "ijk..nop", "qrs..vwx", "yzA..DEF"}},
      {"vertical band", block, 7, 1, 0, 0, {"...de...", "...lm...", "...tu...", "...BC..."}},
      {"top and bottom inward", block, 8, 1, 0, 0, {"abcdefgh", "........", "........", "yzABCDEF"}},
      {"horizontal band", block, 9, 1, 0, 0, {"........", "ijklmnop", "qrstuvwx", "........"}},
      {"pattern 10", block, 10, 99, 1, 0, {"........", "........", "........", "........"}},
      {"pattern -1", block, -1, 99, 1, 0, {"........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    DrawEnv env(static_cast<int>(c.image[0].size()), static_cast<int>(c.image.size()), GetParam());
    Fx fx(env);
    fx.SetImage(c.image);
    ObjectRecord& r = fx.obj();
    r.set_dDwType(c.pattern);
    r.set_dDwSize(c.amount);
    r.set_dLineIv(c.strip);
    r.set_dGapSz(c.gap);
    EXPECT_PICTURE(fx.Draw(24), c.expect) << c.name;
  }
  // The example of strips of 8, 4 apart, amount 6, on 20 rows: 6 rows of the
  // first strip, 2 of the second.
  DrawEnv env(1, 20, GetParam());
  Fx fx(env);
  Picture tall;
  for (char ch : std::string("abcdefghijklmnopqrst")) tall.push_back(std::string(1, ch));
  fx.SetImage(tall);
  fx.obj().set_dDwType(3);
  fx.obj().set_dDwSize(6);
  fx.obj().set_dLineIv(8);
  fx.obj().set_dGapSz(4);
  std::string shown;
  for (const auto& row : fx.Draw(24)) shown += row;
  EXPECT_EQ(shown, "abcdef..ij..........");
}

// Cells of 0 or 1 pixels have no half to scale the edges and centre wipes
// by: nothing is shown and nothing divides by zero.
TEST_P(Effects, WipeOfTinyCells) {
  for (auto [w, h] : {std::pair{1, 0}, {1, 1}, {0, 1}, {0, 0}, {3, 1}, {1, 3}})
    for (int pattern : {0, 1}) {
      DrawEnv env(4, 4, GetParam());
      Fx fx(env);
      fx.SetImage({"abcd", "efgh", "ijkl", "mnop"});
      fx.obj().set_cellWidth(w);
      fx.obj().set_cellHeight(h);
      fx.obj().set_dDwType(pattern);
      fx.obj().set_dDwSize(5);
      const Picture p = fx.Draw(24);
      // The edges pattern still shows the unscaled direction of a long thin cell.
      if (pattern == 1 || std::max(w, h) <= 1) {
        EXPECT_PICTURE(p, (Picture{"....", "....", "....", "...."})) << w << "x" << h;
      }
    }
}

// The keyed tiled scroll (kind 9): a 3 x 2 tile over the screen, shifted by
// the position; the tile is assembled into a block first.
TEST_P(Effects, TiledScrollCoversTheScreen) {
  struct Case {
    float px, py, cell2;
    Picture tile;
    std::string even, odd;  // one period of the screen's even and odd rows
  };
  const Picture tile = {"abc", "def"};
  const Case cases[] = {
      {1, 0, 0, tile, "cab", "fde"},
      {-1, 0, 0, tile, "bca", "efd"},
      {1, 1, 0, tile, "fde", "cab"},
      {1, 0, -1.5f, tile, "abc", "def"},
      {301, 0, 0, tile, "cab", "fde"},
      {0, 0, 0, {"a#c", "def"}, "a.c", "def"},
  };
  // 36 pixels wide the 3 x 2 tile is assembled into a 33 x 32 block on the
  // work surface first; 8 wide the block does not fit and the tiles are
  // drawn one by one.
  for (int width : {36, 8})
    for (const Case& c : cases) {
      DrawEnv env(width, 4, GetParam());
      Fx fx(env);
      fx.SetImage(c.tile);
      fx.At(c.px, c.py);
      fx.obj().set_effectCell2(c.cell2);
      Picture expect;
      for (int y = 0; y < 4; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += (y % 2 ? c.odd : c.even)[x % 3];
        expect.push_back(row);
      }
      EXPECT_PICTURE(fx.Draw(9), expect) << width << " wide at " << c.px << "," << c.py << " offset " << c.cell2;
    }
}

// A tile of 32 or more each way is drawn straight, one blit per tile.
TEST_P(Effects, LargeTilesAreDrawnStraight) {
  DrawEnv env(40, 40, GetParam());
  Fx fx(env);
  fx.SetImage(Picture(32, std::string(32, 'a')));
  FillPattern(env.slot(fx.image), 3);
  fx.At(5, 40);
  fx.Draw(9);
  // First tile at ((5 mod 32) - 32, (40 mod 32) - 32) = (-27, -24).
  for (int y = 0; y < 40; y += 7)
    for (int x = 0; x < 40; x += 3)
      EXPECT_EQ(env.back->getPixel(x, y), env.slot(fx.image).getPixel((x + 27) % 32, (y + 24) % 32)) << x << "," << y;
}

TEST_P(Effects, ScrollOffsetsStayWithinATile) {
  DrawEnv env(16, 16, GetParam());
  Fx fx(env);
  Picture tile(10, std::string(20, 'a'));
  fx.SetImage(tile);  // 20 x 10
  fx.obj().set_dTilXSp(30);
  fx.obj().set_dTilYSp(-7);
  g_frameTime = 0.5f;
  fx.Draw(9);
  EXPECT_FLOAT_EQ(fx.obj().effectCell2(), -5.0f);  // 15 pixels on, past 0: one tile back
  EXPECT_FLOAT_EQ(fx.obj().effectCell3(), -3.5f);
  g_frameTime = 1.0f;
  fx.obj().set_dTilXSp(19);
  for (int i = 0; i < 1000; ++i) {
    DrawObjectKind(9, 0);
    ASSERT_GE(fx.obj().effectCell2(), -20.0f);
    ASSERT_LE(fx.obj().effectCell2(), 0.0f);
    ASSERT_GE(fx.obj().effectCell3(), -10.0f);
    ASSERT_LE(fx.obj().effectCell3(), 0.0f);
  }
  // More than a tile a frame, or a huge stored offset: back within in one step.
  for (auto [speed, start] : {std::pair{1000000000, 0.0f}, {0, 1.0e12f}, {0, -3.0e38f}, {-5, -1.0e9f}}) {
    fx.obj().set_dTilXSp(speed);
    fx.obj().set_effectCell2(start);
    DrawObjectKind(9, 0);
    EXPECT_GE(fx.obj().effectCell2(), -20.0f) << speed << " " << start;
    EXPECT_LE(fx.obj().effectCell2(), 0.0f) << speed << " " << start;
  }
  // An empty tile draws nothing and leaves the offsets.
  fx.obj().set_effectCell2(-3.0f);
  fx.obj().set_dDrawX2(0);
  EXPECT_PICTURE(fx.Draw(9), Picture(16, std::string(16, '.')));
  EXPECT_FLOAT_EQ(fx.obj().effectCell2(), -3.0f);
}

// The full-screen backgrounds: tiles composed on the work surface, then
// waved (25), shaken (26) or blended (27, 28) onto the screen.
TEST_P(Effects, BackgroundWaveAndShake) {
  const Picture tiles = {"cabcabca", "fdefdefd", "cabcabca", "fdefdefd"};
  DrawEnv env(8, 4, GetParam());
  Fx fx(env);
  fx.SetImage({"abc", "def"});
  fx.At(1, 0);
  fx.obj().set_dGapSz(0);
  EXPECT_PICTURE(fx.Draw(26, 'z'), tiles);
  // Amplitude 2 (also the x scroll speed; no time passes), divisor 0: lines
  // rotated by 2, 1, 1, 1.
  fx.obj().set_dWaveMd(0);
  fx.obj().set_dWaveWt(2);
  EXPECT_PICTURE(fx.Draw(25), (Picture{"cacabcab", "dfdefdef", "acabcabc", "dfdefdef"}));
  fx.obj().set_dWaveMd(1);
  fx.obj().set_effectCell0(1);
  EXPECT_PICTURE(fx.Draw(25), (Picture{"cacabcab", "defdefdf", "acabcabc", "defdefdf"}));
  // Shaken by rand mod 4 - 2 from seed 1: -1, 1, 0, -2.
  fx.obj().set_dGapSz(2);
  SeedRandom(1);
  EXPECT_PICTURE(fx.Draw(26), (Picture{"abcabcac", "dfdefdef", "cabcabca", "efdefdfd"}));
  // A target size above the game size: nothing, though nothing else uses it.
  for (int kind : {25, 26, 27, 28}) {
    fx.obj().set_dSXsize(9.0f);
    EXPECT_PICTURE(fx.Draw(kind, 'z'), Picture(4, std::string(8, 'z'))) << kind;
    fx.obj().set_dSXsize(0.0f);
    fx.obj().set_dSYsize(5.0f);
    EXPECT_PICTURE(fx.Draw(kind, 'z'), Picture(4, std::string(8, 'z'))) << kind;
    fx.obj().set_dSYsize(0.0f);
  }
}

// Kinds 27 and 28 blend the composed tiles over the screen with the pixel
// routine of the running width at dBlend percent.
TEST_P(Effects, TiledBlendsUseTheWidthsPixelRoutine) {
  const bool wide = GetParam() == PixelFormat::XRGB8888;
  for (int kind : {27, 28}) {
    DrawEnv env(8, 4, GetParam());
    Fx fx(env);
    fx.SetImage({"abc", "def"});
    fx.At(1, 0);
    fx.obj().set_dBlend(40);
    fx.Draw(26);  // the tiles, unshaken
    const int32_t composed = env.AddSlot(8, 4);
    env.slot(composed) = *env.back;
    env.back->fillAll(fx.Colour('z'));
    const platform::Rect all{0, 0, 8, 4};
    if (kind == 27) wide ? elDraw::DrawAlpha32(0, 0, composed, all, 0.4f) : elDraw::DrawAlpha16(0, 0, composed, all, 0.4f);
    else wide ? elDraw::DrawAddScaled32(0, 0, composed, all, 0.4f) : elDraw::DrawAddScaled16(0, 0, composed, all, 0.4f);
    const Surface expect = *env.back;
    fx.Draw(kind, 'z');
    EXPECT_TRUE(Diff(*env.back, expect).empty()) << kind;
    EXPECT_NE(env.back->getPixel(0, 0), fx.Colour('z')) << kind;
  }
}

// Each effect drawn through a smaller ClipRect equals the unclipped picture
// inside the clip and leaves everything outside it alone.
TEST_P(Effects, ClipEquivalence) {
  struct Setup {
    const char* name;
    int kind;
    std::function<void(ObjectRecord&)> set;
  };
  const Setup setups[] = {
      {"wave rows", 8, [](ObjectRecord& r) { r.set_dWaveMd(1), r.set_dWaveWt(3), r.set_dWaveSz(1); }},
      {"wave columns", 8, [](ObjectRecord& r) { r.set_dWaveMd(3), r.set_dWaveWt(3), r.set_effectCell1(40.0f); }},
      {"tiled scroll", 9, [](ObjectRecord& r) { r.set_dDrawX2(3), r.set_dDrawY2(2); }},
      {"scan-line repeat", 10, [](ObjectRecord& r) { r.set_dDwSize(2); }},
      {"stripe skip", 11, [](ObjectRecord& r) { r.set_dLineIv(-2); }},
      {"jitter rows", 12, [](ObjectRecord& r) { r.set_dGapSz(2); }},
      {"jitter columns", 12, [](ObjectRecord& r) { r.set_dGapSz(-2); }},
      {"drum rows", 13, [](ObjectRecord& r) { r.set_dDwType(1), r.set_effectCell1(0.7f); }},
      {"drum columns", 13, [](ObjectRecord& r) { r.set_dDwType(2), r.set_effectCell1(1.3f); }},
      {"wipe edges", 24, [](ObjectRecord& r) { r.set_dDwType(0), r.set_dDwSize(2); }},
      {"wipe strips", 24, [](ObjectRecord& r) { r.set_dDwType(2), r.set_dDwSize(2), r.set_dLineIv(2), r.set_dGapSz(1); }},
      {"background wave rows", 25, [](ObjectRecord& r) { r.set_dDrawX2(3), r.set_dWaveMd(1), r.set_dWaveWt(3); }},
      {"background wave columns", 25, [](ObjectRecord& r) { r.set_dDrawX2(3), r.set_dWaveMd(3), r.set_dWaveWt(2); }},
      {"shaken lines", 26, [](ObjectRecord& r) { r.set_dDrawX2(3), r.set_dGapSz(3); }},
      {"shaken columns", 26, [](ObjectRecord& r) { r.set_dDrawX2(3), r.set_dGapSz(-3); }},
      {"translucent tiles", 27, [](ObjectRecord& r) { r.set_dDrawX2(3), r.set_dBlend(60); }},
      {"additive tiles", 28, [](ObjectRecord& r) { r.set_dDrawX2(3), r.set_dBlend(60); }},
  };
  const platform::Rect clips[] = {{2, 1, 9, 7}, {0, 0, 16, 5}, {10, 6, 16, 12}, {5, 5, 5, 9}};
  for (const Setup& s : setups) {
    DrawEnv env(16, 12, GetParam());
    Fx fx(env);
    fx.SetImage({"abcde", "fg#ij", "klmno", "pqrst", "uvwxy"});
    fx.At(3, 2);
    s.set(fx.obj());
    const ObjectRecord start = fx.obj();
    SeedRandom(7);
    const Picture whole = fx.Draw(s.kind, 'z');
    ASSERT_NE(Show(whole), Show(Picture(12, std::string(16, 'z')))) << s.name << " draws something";
    for (const platform::Rect& c : clips) {
      fx.obj() = start;
      SeedRandom(7);
      ClipRect = c;
      const Picture clipped = fx.Draw(s.kind, 'z');
      ClipRect = platform::Rect{0, 0, 16, 12};
      Picture expect = whole;
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
          if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) expect[y][x] = 'z';
      EXPECT_PICTURE(clipped, expect) << s.name << " clip " << c.left << "," << c.top << "," << c.right << ","
                                      << c.bottom;
    }
  }
}

// Records whose fields come from a hostile program: huge or negative
// sizes, rectangles far off the image, extreme phases and offsets.  Every
// effect finishes at once and writes nothing outside ClipRect.
TEST_P(Effects, HostileRecordsStayInsideTheClip) {
  const int kinds[] = {8, 9, 10, 11, 12, 13, 24, 25, 26, 27, 28};
  const std::function<void(ObjectRecord&)> hostile[] = {
      [](ObjectRecord& r) { r.set_dDrawX1(INT32_MIN), r.set_dDrawY1(INT32_MIN), r.set_dDrawX2(INT32_MAX), r.set_dDrawY2(INT32_MAX); },
      [](ObjectRecord& r) { r.set_dDrawY1(-2000000000), r.set_dDrawY2(3), r.set_dDrawX1(-5); },
      [](ObjectRecord& r) { r.set_dDrawY1(2), r.set_dDrawY2(2000000000), r.set_dDrawX2(2000000000); },
      [](ObjectRecord& r) {
        r.set_dWaveSp(INT32_MAX), r.set_dWaveMd(INT32_MIN), r.set_dGapSz(INT32_MIN), r.set_dFallSp(INT32_MIN);
        r.set_effectCell0(INT32_MIN), r.set_effectCell1(-3.0e38f), r.set_effectCell2(3.0e38f), r.set_effectCell3(NAN);
      },
      [](ObjectRecord& r) {
        r.set_dWaveWt(INT32_MAX), r.set_dWaveSz(-1), r.set_dWaveMd(3), r.set_dLineIv(INT32_MAX), r.set_dGapSz(INT32_MAX);
        r.set_effectCell0(INT32_MAX), r.set_effectCell1(NAN);
      },
      [](ObjectRecord& r) {
        r.set_cellWidth(INT32_MAX), r.set_cellHeight(INT32_MAX), r.set_dDwSize(INT32_MAX), r.set_dLineIv(1);
        r.set_dGapSz(1), r.set_dDwType(2);
      },
      [](ObjectRecord& r) {
        r.set_cellWidth(INT32_MIN), r.set_cellHeight(INT32_MAX), r.set_dDwSize(INT32_MIN), r.set_dLineIv(INT32_MIN);
        r.set_dGapSz(INT32_MIN), r.set_dDwType(5);
      },
      [](ObjectRecord& r) { r.set_dXdwpos(-3.0e9f), r.set_dYdwpos(3.0e9f), r.set_dWaveMd(2), r.set_dDwType(3); },
      [](ObjectRecord& r) { r.set_dBMPID(1), r.set_dDwType(1); },
      [](ObjectRecord& r) { r.set_dBMPID(-7); },
  };
  for (int kind : kinds)
    for (size_t h = 0; h < std::size(hostile); ++h) {
      DrawEnv env(16, 12, GetParam());
      Fx fx(env);
      fx.SetImage({"abcde", "fghij", "klmno", "pqrst", "uvwxy"});
      fx.At(3, 2);
      hostile[h](fx.obj());
      ClipRect = platform::Rect{2, 2, 12, 9};
      g_frameTime = 1.0f;
      const Picture p = fx.Draw(kind, 'z');
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
          if (x < 2 || x >= 12 || y < 2 || y >= 9) {
            ASSERT_EQ(p[y][x], 'z') << "kind " << kind << " record " << h;
          }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Effects, ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

}  // namespace
}  // namespace hv::test
