#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "draw/draw_kinds.h"
#include "draw/primitives.h"
#include "engine/object_pass.h"
#include <cstdlib>
#include "particle_env.h"
#include "particles/particle_draw.h"
#include "support/records.h"

namespace hv::test {
namespace {

using Points = std::set<std::pair<int, int>>;

class ParticleDraw : public ::testing::TestWithParam<PixelFormat> {
 protected:
  ParticleEnv env{12, 12, GetParam()};
  bool is32() const { return GetParam() == PixelFormat::XRGB8888; }

  // Emitter 0 with one particle in slot 0 at (x, y), its trail on a line
  // to the left (point j at x - 1 - j).
  void Setup(int32_t kind, int32_t trail, int32_t life, float x = 8, float y = 5,
             std::vector<ObjectRecord> more = {}) {
    ObjectRecord r = MakeEmitter(2, trail, 10);
    EmitterView e(r);
    e.set_drawKind(kind);
    e.set_colourAR(250);
    e.set_colourAG(100);
    e.set_colourBR(50);
    e.set_colourBB(30);
    std::vector<ObjectRecord> recs{r};
    recs.insert(recs.end(), more.begin(), more.end());
    env.Load(recs);
    DeriveEmitterFields(env.E(0));
    env.E(0).set_liveCount(1);
    ParticleRecord& p = env.P(0, 0);
    p.life = life;
    p.x = x;
    p.y = y;
    p.width = p.height = 1;
    const std::span<TrailPoint> t = ParticleTrail(0, 0);
    for (size_t j = 0; j < t.size(); ++j) t[j] = TrailPoint{x - 1 - static_cast<float>(j), y};
  }
  void Draw(int32_t kind) {
    if (is32()) {
      FillParticleDrawTable32();
      ASSERT_EQ(elDraw::LockBackBuffer32(), 1);
    } else {
      FillParticleDrawTable16();
      ASSERT_EQ(elDraw::LockBackBuffer16(), 1);
    }
    DrawParticle(kind, 0, 0, 0);
    elDraw::UnlockBackBuffer();
  }
  std::map<std::pair<int, int>, uint32_t> Lit() {
    std::map<std::pair<int, int>, uint32_t> m;
    for (int y = 0; y < env.screen().height(); ++y)
      for (int x = 0; x < env.screen().width(); ++x)
        if (uint32_t v = env.screen().getPixel(x, y)) m[{x, y}] = v;
    return m;
  }
  Points LitPoints() {
    Points s;
    for (const auto& [p, v] : Lit()) s.insert(p);
    return s;
  }
  uint32_t Px(uint32_t c) { return env.Px(c); }
};

TEST_P(ParticleDraw, ChannelsWrapInsteadOfSaturating) {
  Setup(1, 0, 3);
  env.E(0).set_colourAR(300);
  env.E(0).set_colourAG(0);
  Draw(1);
  EXPECT_EQ(env.screen().getPixel(8, 5), Px(44));
}

TEST_P(ParticleDraw, AgeColourAndTheTwoColourPixel) {
  Setup(7, 0, 4);
  Draw(7);
  // A - 4 x (A - B) / 10 per channel: red 250 - 80, green 100 - 40, blue 0 + 12.
  EXPECT_EQ(env.screen().getPixel(8, 5), Px(170 | (60 << 8) | (12 << 16)));
  env.P(0, 0).life = 0;
  env.screen().fill(env.screen().bounds(), 0);
  Draw(7);
  EXPECT_TRUE(Lit().empty());
}

// Fading particles of kind 2: points L down to L + life in the rising colour.
TEST_P(ParticleDraw, TrailPixelsShrinkWhileFading) {
  for (int32_t life : {-1, -4, 3}) {
    Setup(2, 4, life);
    env.screen().fill(env.screen().bounds(), 0);
    Draw(2);
    Points want;
    if (life < 0) {
      for (int j = 4; j >= 4 + life; --j) want.insert({7 - j, 5});
    } else {
      for (int j = 4; j >= 0; --j) want.insert({7 - j, 5});
      want.insert({8, 5});
    }
    EXPECT_EQ(LitPoints(), want) << life;
    // Oldest point drawn in B, then rising by (A - B) div 5 per point.
    EXPECT_EQ(env.screen().getPixel(3, 5), Px(50 | (0 << 8) | (30 << 16)));
    if (life == -4) {
      EXPECT_EQ(env.screen().getPixel(4, 5), Px(90 | (20 << 8) | (24 << 16)));
    }
    if (life == 3) {
      EXPECT_EQ(env.screen().getPixel(8, 5), Px(250 | (100 << 8)));
    }
  }
}

// Kind 3 with L = 10 and life 3: three trail segments and the head segment
// on a horizontal trail reach from point 3 to the head.
TEST_P(ParticleDraw, TrailLinesOfAYoungParticle) {
  Setup(3, 10, 3, 10, 5);
  Draw(3);
  Points want;
  for (int x = 6; x <= 10; ++x) want.insert({x, 5});
  EXPECT_EQ(LitPoints(), want);
  EXPECT_EQ(env.screen().getPixel(10, 5), Px(250 | (100 << 8)));
}

TEST_P(ParticleDraw, FadingTrailLinesWithATrailOfOne) {
  Setup(5, 1, 3, 8, 5);
  ParticleTrail(0, 0)[0] = TrailPoint{8, 2};
  ParticleTrail(0, 0)[1] = TrailPoint{2, 2};
  Draw(5);
  Points want;  // only the head segment, (8,2)-(8,5), steep: its last row left out
  for (int y = 2; y < 5; ++y) want.insert({8, y});
  EXPECT_EQ(LitPoints(), want);
}

TEST_P(ParticleDraw, RingOfEightSegmentsIsAClosedOctagon) {
  Setup(11, 0, 2, 6, 1);
  EmitterView e = env.E(0);
  e.set_areaX(6);
  e.set_areaY(6);
  e.set_ringSegments(8);
  e.set_ringSegmentStep(32);
  Draw(11);
  const Points lit = LitPoints();
  // The eight corners at distance 5 from (6, 6), starting straight up,
  // each offset truncated toward zero.
  for (auto c : std::vector<std::pair<int, int>>{{6, 1}, {9, 3}, {11, 6}, {9, 9}, {6, 11}, {3, 9}, {1, 6}, {3, 3}})
    EXPECT_TRUE(lit.count(c)) << c.first << "," << c.second;
  EXPECT_FALSE(lit.count({6, 6}));
  env.screen().fill(env.screen().bounds(), 0);
  e.set_ringSegments(0);
  Draw(11);
  EXPECT_TRUE(Lit().empty());
}

TEST_P(ParticleDraw, BlinkingKindsFollowTheParity) {
  for (int32_t half : {0, 1}) {
    Setup(8, 2, 3);
    g_halfAB = half;
    env.screen().fill(env.screen().bounds(), 0);
    Draw(8);
    const Points lit = LitPoints();
    EXPECT_EQ(lit.size(), half ? 7u : 1u) << half;  // three points and a plus sharing one
    EXPECT_EQ(lit.count({8, 4}), half ? 1u : 0u);
    env.P(0, 0).life = -1;
    env.screen().fill(env.screen().bounds(), 0);
    Draw(8);
    EXPECT_EQ(Lit().size(), half ? 2u : 0u) << half;
  }
  g_halfAB = 0;
}

// The additive kinds add with saturation and only inside ClipRect.
TEST_P(ParticleDraw, AddedPlusSaturatesAndClips) {
  Setup(24, 0, 1, 0, 5);
  env.E(0).set_colourBR(250);
  env.E(0).set_colourAG(200);
  env.E(0).set_colourBG(200);
  env.E(0).set_colourBB(0);
  DeriveEmitterFields(env.E(0));
  FillPattern(env.screen(), 1);
  const std::vector<uint32_t> before = env.Pixels();
  Draw(24);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 5}, {1, 5}, {0, 4}, {0, 6}}) {
    const uint32_t was = before[static_cast<size_t>(y * 12 + x)];
    const uint32_t now = env.screen().getPixel(x, y);
    const PixelFormatInfo& pf = g_pixelFormat;
    EXPECT_EQ((now >> pf.shiftR) & pf.maxR, pf.maxR);  // red saturated
    EXPECT_GT((now >> pf.shiftG) & pf.maxG, (was >> pf.shiftG) & pf.maxG);
    EXPECT_EQ((now >> pf.shiftB) & pf.maxB, (was >> pf.shiftB) & pf.maxB);
  }
  // Everything else untouched (the pixel left of x = 0 is off the screen).
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != env.Pixels()[i];
  EXPECT_EQ(changed, 4);
}

TEST_P(ParticleDraw, ScatterAndSparksStayNearTheParticle) {
  for (int32_t kind : {4, 10, 15}) {
    Setup(kind, 0, 2, 6, 6);
    env.screen().fill(env.screen().bounds(), 0);
    Draw(kind);
    const Points lit = LitPoints();
    EXPECT_GE(lit.size(), 1u) << kind;
    for (auto [x, y] : lit) {
      EXPECT_LE(std::abs(x - 6), kind == 4 ? 4 : 3) << kind;
      EXPECT_LE(std::abs(y - 6), kind == 4 ? 4 : 3) << kind;
    }
    if (kind == 15) {
      EXPECT_EQ(lit, (Points{{6, 6}, {7, 6}, {6, 7}, {7, 7}}));
    }
  }
}

// Sprite kinds set the template's frame: over the life span with F = 3 and
// a life span of 7, ages 1 to 7 show frames 0, 1, 1, 2, 2, 3, 3.
std::vector<std::pair<float, float>> g_drawnAt;
void RecordDraw(int32_t obj) {
  const ObjectRecord* t = g_objects.at(obj);
  g_drawnAt.push_back({t->dXdwpos(), t->dYdwpos()});
}

TEST_P(ParticleDraw, SpriteFramesOverTheLifeSpanAndCycling) {
  ObjectRecord tmpl = PlainObject();
  tmpl.set_animSet(2);
  tmpl.set_cellsPerRow(2);
  tmpl.set_cellWidth(8);
  tmpl.set_cellHeight(6);
  tmpl.set_dDrawFn(kDrawKindCount - 1);
  tmpl.set_centreX(4);
  tmpl.set_centreY(3);
  ObjectRecord set = AnimationSet(0, 8, 6, {3});
  Setup(18, 0, 1, 8, 5, {tmpl, set});
  env.E(0).set_templateObj(1);
  env.E(0).set_lifeSpan(7);
  DrawKindTable[kDrawKindCount - 1] = RecordDraw;
  std::vector<int> frames;
  for (int32_t life = 1; life <= 7; ++life) {
    env.P(0, 0).life = life;
    Draw(18);
    frames.push_back(env.h.At(1).cNowFrm());
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(env.h.At(1).dDrawX1(), 8);  // frame 3: column 1, row 1
  EXPECT_EQ(env.h.At(1).dDrawY1(), 6);
  EXPECT_EQ(env.h.At(1).dDrawX2(), 16);
  ASSERT_FALSE(g_drawnAt.empty());
  EXPECT_EQ(g_drawnAt.back(), (std::pair<float, float>{4.0f, 2.0f}));  // centred on the particle

  // Cycling with cAnimSp 1: int(life / 2) mod 4; cAnimSp -1 divides nothing.
  frames.clear();
  env.h.At(1).set_cAnimSp(1);
  for (int32_t life : {1, 2, 5, 8}) {
    env.P(0, 0).life = life;
    Draw(16);
    frames.push_back(env.h.At(1).cNowFrm());
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0}));
  env.h.At(1).set_cAnimSp(-1);
  env.h.At(1).set_cellsPerRow(0);
  Draw(16);
  EXPECT_EQ(env.h.At(1).cNowFrm(), 0);
  // A template draw kind outside the table draws nothing.
  g_drawnAt.clear();
  env.h.At(1).set_dDrawFn(kDrawKindCount);
  Draw(16);
  EXPECT_TRUE(g_drawnAt.empty());
}

TEST_P(ParticleDraw, SpriteFadesAngleAndDrawParameter) {
  ObjectRecord tmpl = PlainObject();
  tmpl.set_dDrawFn(kDrawKindCount - 1);
  Setup(16, 0, 3, 8, 5, {tmpl});
  EmitterView e = env.E(0);
  e.set_templateObj(1);
  e.set_alphaFade(1);
  e.set_alphaA(100);
  e.set_zoomFade(1);
  e.set_zoomA(100);
  e.set_zoomB(200);
  e.set_spriteAngleFlags(3);
  e.set_spriteRotation(200);
  e.set_templateDrawParam(7);
  DeriveEmitterFields(e);
  env.P(0, 0).angle = 10;
  DrawKindTable[kDrawKindCount - 1] = RecordDraw;
  Draw(16);
  const ObjectRecord& t = env.h.At(1);
  EXPECT_EQ(t.dBlend(), 70);           // 100 - 3 x 10
  EXPECT_EQ(t.dZoom(), 130.0f);        // 100 - 3 x -10
  EXPECT_EQ(t.effectCell1(), 140.0f);  // one frame on
  EXPECT_EQ(t.dAngle(), 16);           // 10 + 3 x 2
  EXPECT_EQ(t.effectCell0(), 14);      // one frame earlier
  EXPECT_EQ(t.dWaveMd(), 7);
  EXPECT_EQ(t.cXnpos(), 8.0f);
  EXPECT_EQ(t.cXpos(), 7.0f);  // the next older point
}

TEST_P(ParticleDraw, SpriteTrailsDrawEveryPointAndTheHead) {
  ObjectRecord tmpl = PlainObject();
  tmpl.set_dDrawFn(kDrawKindCount - 1);
  Setup(17, 3, 5, 8, 5, {tmpl});
  env.E(0).set_templateObj(1);
  DrawKindTable[kDrawKindCount - 1] = RecordDraw;
  g_drawnAt.clear();
  Draw(17);
  // Points min(life, L - 1) = 2 down to 0, then the head.
  EXPECT_EQ(g_drawnAt, (std::vector<std::pair<float, float>>{{5, 5}, {6, 5}, {7, 5}, {8, 5}}));
  g_drawnAt.clear();
  env.P(0, 0).life = -2;
  Draw(17);
  // Fading: points L down to L + life + 1 (3 and 2, drawn at points 2 and 1).
  EXPECT_EQ(g_drawnAt, (std::vector<std::pair<float, float>>{{5, 5}, {6, 5}}));
  // A life far below -L reads no point outside the trail.
  g_drawnAt.clear();
  env.P(0, 0).life = -1000;
  Draw(17);
  EXPECT_EQ(g_drawnAt.size(), 3u);
}

// Every pixel kind drawn inside a clip rectangle equals the same drawing
// made unclipped and masked to the rectangle: nothing outside is touched.
// (Kinds 21 and 25 add the pixel left of each point, so their column at
// the clip's left edge is left out; it belongs to the pixel outside.)
TEST_P(ParticleDraw, ClippedKindsEqualUnclippedOnesMasked) {
  const platform::Rect clip{3, 2, 9, 8};
  int reachingOut = 0;  // drawings that, unclipped, reach beyond the rectangle
  for (int32_t kind = 1; kind < kParticleDrawKindCount; ++kind) {
    if (IsSpriteDrawKind(kind)) continue;
    for (int32_t life : {4, -2}) {
      std::vector<uint32_t> pictures[2];
      for (int clipped = 0; clipped < 2; ++clipped) {
        Setup(kind, 6, life, 8, 1);  // the head on the clip's corner
        EmitterView e = env.E(0);
        e.set_areaX(5);
        e.set_areaY(6);
        e.set_ringSegments(6);
        e.set_ringSegmentStep(40);
        std::span<TrailPoint> t = ParticleTrail(0, 0);
        for (size_t j = 0; j < t.size(); ++j)
          t[j] = TrailPoint{7.0f - 2.0f * static_cast<float>(j), 5.0f + (j % 2 ? 3.0f : -2.0f)};
        FillPattern(env.screen(), 5);
        ClipRect = clipped ? clip : platform::Rect{0, 0, 12, 12};
        g_halfAB = 1;
        SeedRandom(42);
        Draw(kind);
        g_halfAB = 0;
        pictures[clipped] = env.Pixels();
      }
      FillPattern(env.screen(), 5);
      const std::vector<uint32_t> background = env.Pixels();
      bool out = false;
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
          const size_t i = static_cast<size_t>(y * 12 + x);
          if (!(x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom))
            out = out || pictures[0][i] != background[i];
        }
      reachingOut += out;
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
          const size_t i = static_cast<size_t>(y * 12 + x);
          const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
          if ((kind == 21 || kind == 25) && x == clip.left) continue;
          EXPECT_EQ(pictures[1][i], inside ? pictures[0][i] : background[i])
              << "kind " << kind << " life " << life << " at " << x << "," << y;
        }
    }
  }
  EXPECT_GT(reachingOut, 25);
  ClipRect = platform::Rect{0, 0, 12, 12};
}

INSTANTIATE_TEST_SUITE_P(Formats, ParticleDraw, ::testing::Values(PixelFormat::XRGB8888, PixelFormat::RGB565),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

}  // namespace
}  // namespace hv::test
