// The column pieces drawn together row by row against the same pieces
// blitted one by one: random pieces of random geometry, and every column
// effect over random images, phases, offsets and clips, in 32 and 16 bits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "draw/draw_kinds.h"
#include "draw/effect_pieces.h"
#include "draw_env.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "support/records.h"

namespace hv::test {
namespace {

class ColumnPiecesTest : public ::testing::TestWithParam<PixelFormat> {};

struct Random {
  std::mt19937 gen;
  explicit Random(uint32_t seed) : gen(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
};

// A few colours, the key among them, so that keyed copies skip some pixels.
void FillRandom(DrawEnv& env, Surface& s, Random& rnd, uint32_t key) {
  const uint32_t colours[] = {key, env.Px(10, 20, 30), env.Px(200, 40, 90), env.Px(60, 160, 250), env.Px(250, 250, 8)};
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, colours[rnd.Int(0, 4)]);
}

// A clip inside the screen, now and then the whole screen or empty.
Rect RandomClip(Random& rnd, int w, int h) {
  if (rnd.Chance(30)) return Rect{0, 0, w, h};
  const int l = rnd.Int(0, w), t = rnd.Int(0, h);
  return Rect{l, t, rnd.Int(l, w), rnd.Int(t, h)};
}

// Pieces laid out the ways the effects lay them: columns next to one
// another shifted by a few offsets (waves, jitter), source columns repeated
// or skipped and drawn over one another (the drum), two pieces per column
// (the wrapped screen), and
// anything at all; positions reach past every edge of both surfaces.
struct Piece {
  int64_t x, y, c, top, bottom;
};
std::vector<Piece> RandomPieces(Random& rnd, int sw, int sh, int tw, int th) {
  std::vector<Piece> v;
  const int n = rnd.Int(0, 90);
  const int layout = rnd.Int(0, 3);
  const int64_t x0 = rnd.Int(-8, tw), y0 = rnd.Int(-8, th), c0 = rnd.Int(-4, sw);
  const int64_t top = rnd.Int(-4, sh), bottom = top + rnd.Int(-1, sh + 8);
  const int spread = rnd.Int(0, 6);
  const bool alternate = rnd.Chance(40);
  int64_t c = c0;
  for (int i = 0; i < n; ++i) {
    switch (layout) {
      case 0: {  // a wave or jitter: offsets from a small set, sometimes runs of
                 // one, and in a wave whose lines alternate, of either sign
        if (alternate) {  // slowly changing offsets, the odd lines far from the even ones
          const int64_t o = (i / 6) % 3;
          v.push_back(Piece{x0 + i, y0 + (i % 2 ? -(o + spread + 4) : o), c0 + i, top, bottom});
          break;
        }
        v.push_back(Piece{x0 + i, y0 + (rnd.Chance(50) ? 0 : rnd.Int(-spread, spread)), c0 + i, top, bottom});
        break;
      }
      case 1:  // the drum: one source row span, columns repeated or skipped,
               // the second half drawn over the first as the drum comes round
        c += rnd.Int(0, 2);
        if (c > sw) c = rnd.Int(-2, sw / 2);
        v.push_back(Piece{x0 + (i < n / 2 ? i : i - n / 2 + spread), y0, c, top, bottom});
        break;
      case 2: {  // the wrapped screen: a column and the part that wraps round
        const int64_t o = rnd.Int(-spread - 3, spread + 3);
        v.push_back(Piece{x0 + i, o, c0 + i, 0, sh});
        if (o < 0) v.push_back(Piece{x0 + i, sh + o, c0 + i, 0, -o});
        if (o > 0) v.push_back(Piece{x0 + i, 0, c0 + i, sh - o, sh});
        break;
      }
      default: {  // anything, overlaps included
        const int64_t t = rnd.Int(-6, sh + 2);
        v.push_back(Piece{rnd.Int(-6, tw + 2), rnd.Int(-6, th + 2), rnd.Int(-3, sw + 1), t, t + rnd.Int(-2, sh + 4)});
        break;
      }
    }
  }
  return v;
}

// With and without thirty-two-byte vectors and byte shuffles (where the
// processor has them): the ways of merging pieces that read nearby source
// pixels.  Some targets are taller than the rows drawn in one sweep.
TEST_P(ColumnPiecesTest, RandomPiecesMatchOneBlitEach) {
  for (const int ways : {0, 1, 2, 3}) {
    const bool narrow = ways & 1, noShuffle = ways & 2;
    elDraw::effects::ColumnPiecesNarrowTestSeam = narrow;
    elDraw::effects::ColumnPiecesNoShuffleTestSeam = noShuffle;
    Random rnd(20261219);
    for (int trial = 0; trial < 400; ++trial) {
      const bool tall = rnd.Chance(25);
      const int tw = rnd.Int(1, 72), th = tall ? rnd.Int(70, 150) : rnd.Int(1, 60);
      const int sw = rnd.Int(1, 48), sh = tall ? rnd.Int(70, 160) : rnd.Int(1, 56);
      DrawEnv env(tw, th, GetParam());
      const uint32_t key = env.Px(255, 0, 255);
      const int32_t slot = env.AddSlot(sw, sh);
      FillRandom(env, env.slot(slot), rnd, key);
      env.slot(slot).setColorKey(key);
      if (rnd.Chance(15)) env.slot(slot).clearColorKey();
      const bool keyed = rnd.Chance(70);
      FillRandom(env, *env.back, rnd, key);
      const Surface start = *env.back;
      ClipRect = RandomClip(rnd, tw, th);
      const std::vector<Piece> pieces = RandomPieces(rnd, sw, sh, tw, th);

      {
        elDraw::effects::ColumnPieces together(slot, keyed);
        for (const Piece& p : pieces) together.Add(p.x, p.y, p.c, p.top, p.bottom);
      }
      const Surface drawn = *env.back;

      *env.back = start;
      for (const Piece& p : pieces) elDraw::effects::Piece(slot, p.x, p.y, p.c, p.top, p.c + 1, p.bottom, keyed);
      ASSERT_TRUE(Diff(drawn, *env.back).empty())
          << "trial " << trial << (narrow ? " sixteen bytes at a time" : "") << (noShuffle ? " without shuffles" : "")
          << " first difference at " << Diff(drawn, *env.back)[0];
    }
  }
  elDraw::effects::ColumnPiecesNarrowTestSeam = false;
  elDraw::effects::ColumnPiecesNoShuffleTestSeam = false;
}

// The column effects through the draw-kind table, drawn together and with
// the seam that blits every piece on its own: the same pictures, the same
// effect state after, the same random draws.
TEST_P(ColumnPiecesTest, ColumnEffectsMatchOneBlitEach) {
  const float savedFrameTime = g_frameTime;
  const uint32_t savedRandom = RandomState();
  Random rnd(7031);
  for (int trial = 0; trial < 300; ++trial) {
    const int tw = rnd.Int(1, 64), th = rnd.Int(1, 48), iw = rnd.Int(1, 40), ih = rnd.Int(1, 40);
    DrawEnv env(tw, th, GetParam());
    env.MakeWorkSurface();
    const uint32_t key = env.Px(255, 0, 255);
    env.slot(WorkSurface).setColorKey(key);
    const int32_t image = env.AddSlot(iw, ih);
    FillRandom(env, env.slot(image), rnd, key);
    env.slot(image).setColorKey(key);
    const int32_t second = env.AddSlot(iw, ih);
    env.slot(second) = env.slot(image);
    SetSceneImages({image, second});
    g_objects.allocate(1);
    ObjectRecord r = PlainObject();
    r.set_dBMPID(0);
    const int x1 = rnd.Int(-4, iw), y1 = rnd.Int(-4, ih);
    r.set_dDrawX1(x1);
    r.set_dDrawY1(y1);
    r.set_dDrawX2(rnd.Int(x1, iw + 4));
    r.set_dDrawY2(rnd.Int(y1, ih + 4));
    r.set_cellWidth(r.dDrawX2() - r.dDrawX1());
    r.set_cellHeight(r.dDrawY2() - r.dDrawY1());
    r.set_dXdwpos(static_cast<float>(rnd.Int(-30, tw + 4)));
    r.set_dYdwpos(static_cast<float>(rnd.Int(-30, th + 4)));
    r.set_effectCell0(rnd.Chance(50) ? 1 : -1);
    r.set_effectCell1(static_cast<float>(rnd.Int(-900, 900)) * 0.75f);
    int kind = 0;
    switch (rnd.Int(0, 4)) {
      case 0:  // image wave over columns
        kind = 8;
        r.set_dWaveMd(rnd.Int(2, 3)), r.set_dWaveWt(rnd.Int(-24, 24)), r.set_dWaveSz(rnd.Int(0, 3));
        r.set_dWaveSp(rnd.Int(-200, 200));
        break;
      case 1:  // columns jittered
        kind = 12;
        r.set_dGapSz(-rnd.Int(1, 14));
        break;
      case 2:  // the drum over columns
        kind = 13;
        r.set_dDwType(rnd.Int(2, 3)), r.set_dFallSp(rnd.Int(-90, 90));
        r.set_effectCell1(static_cast<float>(rnd.Int(0, 40)) * 0.5f);
        break;
      case 3:  // the tiled background waved over columns
        kind = 25;
        r.set_dDrawX2(x1 + rnd.Int(1, 6)), r.set_dDrawY2(y1 + rnd.Int(1, 6));
        r.set_dWaveMd(rnd.Int(2, 3)), r.set_dWaveWt(rnd.Int(-20, 20)), r.set_dWaveSz(rnd.Int(0, 2));
        r.set_dTilXSp(rnd.Int(-40, 40)), r.set_dTilYSp(rnd.Int(-40, 40));
        break;
      default:  // the tiled background shaken over columns
        kind = 26;
        r.set_dDrawX2(x1 + rnd.Int(1, 6)), r.set_dDrawY2(y1 + rnd.Int(1, 6));
        r.set_dGapSz(-rnd.Int(1, 20));
        break;
    }
    r.set_dDrawFn(kind);
    elDraw::FillDrawKindTable(false, 0, env.format == PixelFormat::XRGB8888);
    g_frameTime = 1.0f / 60.0f;
    FillRandom(env, *env.back, rnd, key);
    const Surface start = *env.back;
    const Rect clip = RandomClip(rnd, tw, th);
    const uint32_t seed = static_cast<uint32_t>(rnd.Int(1, 1 << 30));

    auto draw = [&](bool oneByOne) {
      *env.back = start;
      env.slot(WorkSurface).fillAll(0);
      g_objects.records[0] = r;
      ClipRect = clip;
      SeedRandom(seed);
      elDraw::effects::ColumnPiecesOneByOneTestSeam = oneByOne;
      DrawObjectKind(kind, 0);
      elDraw::effects::ColumnPiecesOneByOneTestSeam = false;
    };
    draw(false);
    const Surface together = *env.back;
    const ObjectRecord after = g_objects.records[0];
    const uint32_t random = RandomState();
    draw(true);
    const std::string what = "trial " + std::to_string(trial) + " kind " + std::to_string(kind);
    const std::vector<std::string> diff = Diff(together, *env.back);
    ASSERT_TRUE(diff.empty()) << what << " first difference at " << diff[0];
    EXPECT_EQ(after.effectCell0(), g_objects.records[0].effectCell0()) << what;
    EXPECT_EQ(after.effectCell1(), g_objects.records[0].effectCell1()) << what;
    EXPECT_EQ(random, RandomState()) << what;
    g_objects.clear();
  }
  elDraw::FillDrawKindTable(false, 0, true);
  g_frameTime = savedFrameTime;
  SeedRandom(savedRandom);
}

INSTANTIATE_TEST_SUITE_P(Formats, ColumnPiecesTest, ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

}  // namespace
}  // namespace hv::test
