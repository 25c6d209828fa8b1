#include <gtest/gtest.h>

#include <vector>

#include "d3d/device.h"
#include "d3d/object_renderers.h"
#include "draw/clip.h"
#include "engine/engine_state.h"
#include "engine/object_pass.h"
#include "engine/variables.h"
#include "particles/emitter_update.h"
#include "particle_env.h"
#include "particles/particle_draw.h"
#include "support/records.h"

namespace hv::test {
namespace {

// One emitted particle travelling at angle a with speed (hundredths).
ObjectRecord Mover(int32_t motion, int32_t angle, int32_t speed, int32_t timeScale = 100) {
  ObjectRecord r = MakeEmitter(4, 2, 1000);
  EmitterView e(r);
  e.set_motionKind(motion);
  e.set_emissionAngle(angle);
  e.set_speed(speed);
  e.set_timeScale(timeScale);
  e.set_areaX(4);
  e.set_areaY(4);
  return r;
}

TEST(ParticleMotion, GravityBendsTheVelocityAndTheAngleFollows) {
  ParticleEnv env;
  ObjectRecord r = Mover(2, 0, 0);
  EmitterView(r).set_gravityY(20);
  env.Load({r});
  EmitterEmit(0);
  env.h.RunFrames(3);
  const ParticleRecord& p = env.P(0, 0);
  EXPECT_FLOAT_EQ(p.vy, 0.6f);
  EXPECT_FLOAT_EQ(p.y, 4.0f + 0.2f + 0.4f + 0.6f);
  EXPECT_EQ(p.angle, 128.0f);
  EXPECT_EQ(p.life, 4);
  // The trail holds the positions before each move, newest first.
  EXPECT_FLOAT_EQ(ParticleTrail(0, 0)[0].y, 4.0f + 0.2f + 0.4f);
  EXPECT_FLOAT_EQ(ParticleTrail(0, 0)[2].y, 4.0f);
}

// The time scale enters at birth and at every move for the plain kinds, at
// every move only for the steering kinds.
TEST(ParticleMotion, TimeScaleOfStraightAndSteeringKinds) {
  struct Case {
    int32_t motion, speedMin, speedMax;
    float perFrame;
  } cases[] = {{1, 0, 0, 0.5f}, {4, 0, 0, 1.0f}, {4, 100, 0, 0.5f}, {4, 0, 150, 0.75f}, {4, 300, 500, 1.5f}};
  for (const Case& c : cases) {
    ParticleEnv env;
    ObjectRecord r = Mover(c.motion, 64, 200, 50);
    EmitterView(r).set_speedMin(c.speedMin);
    EmitterView(r).set_speedMax(c.speedMax);
    env.Load({r});
    EmitterEmit(0);
    env.h.RunFrames(2);
    EXPECT_FLOAT_EQ(env.P(0, 0).x, 4.0f + 2 * c.perFrame) << c.motion << " " << c.speedMin;
    // Kind 4 moves by speed x time scale: 2.0 unclamped; the minimum alone
    // (the maximum 0 applying first) sets every speed to 1.0.
    if (c.motion == 4) {
      EXPECT_EQ(env.P(0, 0).speed, 2 * c.perFrame) << c.speedMin << " " << c.speedMax;
    }
  }
}

TEST(ParticleMotion, HomingTurnsTheShorterWayAndClockwiseOnATie) {
  struct Case {
    float tx, ty, angle;
  } cases[] = {{4, 40, 1.0f}, {-40, 4, -1.0f}, {40, 4, 1.0f}};
  for (const Case& c : cases) {
    ParticleEnv env;
    ObjectRecord r = Mover(10, 0, 0);
    EmitterView(r).set_turnRate(100);
    EmitterView(r).set_target(1);
    ObjectRecord target = PlainObject();
    target.set_cXnpos(c.tx);
    target.set_cYnpos(c.ty);
    target.set_cXpos(c.tx);
    target.set_cYpos(c.ty);
    target.set_cInitX(static_cast<int32_t>(c.tx));
    target.set_cInitY(static_cast<int32_t>(c.ty));
    target.set_dLayer(0);
    env.Load({r, target});
    EmitterEmit(0);
    RunEmitterObject(0);
    EXPECT_EQ(env.P(0, 0).angle, c.angle) << c.tx << "," << c.ty;
  }
}

TEST(ParticleMotion, AttractionOnlyFromARunningTarget) {
  for (int32_t state : {kStateStopped, kStateRunning}) {
    ParticleEnv env;
    ObjectRecord r = Mover(7, 64, 100);
    EmitterView(r).set_attractionY(50);
    EmitterView(r).set_target(1);
    ObjectRecord target = PlainObject(state);
    target.set_dYdwpos(40.0f);
    env.Load({r, target});
    EmitterEmit(0);
    RunEmitterObject(0);
    EXPECT_FLOAT_EQ(env.P(0, 0).vy, state == kStateRunning ? 0.5f : 0.0f) << state;
    EXPECT_FLOAT_EQ(env.P(0, 0).x, 5.0f);
  }
}

TEST(ParticleMotion, DriftDrawsTwoNumbersPerParticleAfterTheWander) {
  ParticleEnv env;
  ObjectRecord r = Mover(5, 0, 0);
  EmitterView(r).set_burstCount(3);
  EmitterView(r).set_driftXRange(10000);
  env.Load({r});
  EmitterEmit(0);
  SeedRandom(99);
  RunEmitterObject(0);
  const uint32_t after = RandomState();
  EXPECT_EQ(DrawsBetween(99, after), 2 + 3 * 2);
}

// The scripted kind hands each particle to the program as the spare
// record and takes back what the program left there.
TEST(ParticleMotion, ScriptedProgramMovesTheParticleThroughTheSpareRecord) {
  ParticleEnv env;
  ObjectRecord r = Mover(12, 64, 100);
  EmitterView(r).set_scriptedProgram(1);
  EmitterView(r).set_parent(0);
  constexpr int32_t kAdd = 14, kCXnpos = 13, kB0 = 100;
  env.Load({r, Program({{kAdd, kCXnpos, 0, 250, 0}, {kAdd, kB0, 0, 100, 0}})});
  EmitterEmit(0);
  RunEmitterObject(0);
  RunEmitterObject(0);
  const ParticleRecord& p = env.P(0, 0);
  EXPECT_FLOAT_EQ(p.x, 4.0f + 2 * 2.5f);  // the program's move; the mover itself moves nothing
  EXPECT_FLOAT_EQ(p.vx, 1.0f);
  EXPECT_EQ(p.angle, 64.0f);
  const ObjectRecord& spare = *g_objects.spare();
  EXPECT_EQ(spare.cActEvt(), 0);
  EXPECT_EQ(spare.program(), 1);
  EXPECT_EQ(spare.b(0), 1);  // cleared every frame, so only this frame's add
  EXPECT_EQ(spare.cScrCnt(), 3);  // the particle's life 2, counted on by the run
  EXPECT_EQ(spare.cHitX2(), 1);
}

// Origin compensation keeps a particle's place on the screen while the
// emitter moves; the alive child fires for every walked particle.
TEST(EmitterUpdate, OriginCompensationAndTheAliveChild) {
  for (int32_t comp : {0, 1, 2, 3}) {
    ParticleEnv env;
    ObjectRecord r = Mover(0, 0, 0);
    EmitterView(r).set_originCompensation(comp);
    EmitterView(r).set_burstCount(2);
    EmitterView(r).set_aliveChild(1);
    EmitterView(r).set_aliveBurst(1);
    env.Load({r, MakeEmitter(16, 0, 1000)});
    EmitterEmit(0);
    RunEmitterObject(0);
    env.E(0).set_baseX(5);
    env.E(0).set_baseY(-3);
    RunEmitterObject(0);
    const ParticleRecord& p = env.P(0, 0);
    EXPECT_EQ(p.x, comp == 1 || comp == 2 ? -1.0f : 4.0f) << comp;
    EXPECT_EQ(p.y, comp == 1 || comp == 3 ? 7.0f : 4.0f) << comp;
    EXPECT_EQ(env.E(1).liveCount(), 4) << comp;  // two particles, two frames
    EXPECT_EQ(env.E(1).areaX(), TruncToInt(env.P(0, 1).x));
  }
}

TEST(EmitterUpdate, WanderWalksWithinItsLimit) {
  ParticleEnv env;
  ObjectRecord r = MakeEmitter(2, 0, 100);
  EmitterView(r).set_wanderXRange(10);  // + int(r x 10 / 32768), 0..9
  EmitterView(r).set_wanderXLimit(20);
  env.Load({r});
  SeedRandom(3);
  int32_t expect = 0;
  for (int f = 0; f < 12; ++f) {
    const uint32_t before = RandomState();
    RunEmitterObject(0);
    SeedRandom(before);
    expect += TruncToInt(DrawRandom() * 10.0 / 32768.0);
    DrawRandom();
    if (expect > 20) expect = 20 - 10;
    EXPECT_EQ(env.E(0).wanderX(), expect) << f;
  }
}

// A particle program that draws ends the lock the walk holds; the walk
// takes it again, so the particle is still drawn.
TEST(ParticleMotion, ScriptedProgramThatDrawsKeepsTheWalkDrawing) {
  for (PixelFormat f : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
    ParticleEnv env(16, 16, f);
    ObjectRecord r = Mover(12, 64, 100);
    EmitterView(r).set_scriptedProgram(1);
    EmitterView(r).set_drawKind(1);
    EmitterView(r).set_colourAG(255);
    constexpr int32_t kDrawLine = 219;
    env.Load({r, Program({{kDrawLine, 0, 0, 0, 0}})});
    EmitterEmit(0);
    RunEmitterObject(0);
    EXPECT_EQ(env.screen().getPixel(4, 4), env.Px(0x00FF00)) << FormatName(f);
  }
}

TEST(EmitterUpdate, IntervalEmission) {
  for (int32_t interval : {0, 9}) {
    ParticleEnv env;
    ObjectRecord r = MakeEmitter(64, 0, 1000);
    EmitterView(r).set_emissionInterval(interval);
    env.Load({r});
    env.h.RunFrames(20);
    EXPECT_EQ(env.E(0).liveCount(), interval == 0 ? 20 : 2) << interval;
  }
}

TEST(EmitterUpdate, ParityMovesEveryOtherFrame) {
  ParticleEnv env;
  ObjectRecord r = Mover(1, 64, 100);
  EmitterView(r).set_parity(1);
  EmitterView(r).set_emissionInterval(0);
  env.Load({r});
  env.h.RunFrames(4);
  EXPECT_EQ(env.E(0).liveCount(), 4);  // emitted every frame
  // The first particle moved on two of the four frames.
  EXPECT_FLOAT_EQ(env.P(0, 0).x, 6.0f);
  EXPECT_EQ(env.P(0, 0).life, 3);
}

// Life span 1 and no trail: moved, drawn and aged in one walk; the death
// child fires then and the slot is free after the frame.
TEST(EmitterUpdate, ShortLivesAndTrailFades) {
  ParticleEnv env;
  ObjectRecord r = MakeEmitter(2, 0, 1);
  EmitterView(r).set_drawKind(1);
  EmitterView(r).set_colourAR(255);
  EmitterView(r).set_deathChild(1);
  EmitterView(r).set_deathBurst(1);
  env.Load({r, MakeEmitter(4, 0, 1000)});
  EmitterEmit(0);
  RunEmitterObject(0);
  EXPECT_EQ(env.P(0, 0).life, 0);
  EXPECT_EQ(env.E(0).liveCount(), 0);
  EXPECT_EQ(env.E(1).liveCount(), 1);
  EXPECT_EQ(env.screen().getPixel(0, 0), env.Px(0x0000FF));
  env.screen().fill(env.screen().bounds(), 0);
  RunEmitterObject(0);
  EXPECT_EQ(env.screen().getPixel(0, 0), 0u);

  // Trail length 3: three more walked frames after the life span.
  env.Load({MakeEmitter(2, 3, 1)});
  EmitterEmit(0);
  std::vector<int32_t> lives;
  for (int f = 0; f < 5; ++f) {
    RunEmitterObject(0);
    lives.push_back(env.P(0, 0).life);
  }
  EXPECT_EQ(lives, (std::vector<int32_t>{-3, -2, -1, 0, 0}));
  EXPECT_EQ(env.E(0).liveCount(), 0);

  // A trail too long to allocate: the ring has no trails and its particles
  // end without a fade.
  env.Load({MakeEmitter(2, kMaxTrailPoints + 10, 1)});
  ASSERT_EQ(EmitterTrailPoints(0), 0);
  EmitterEmit(0);
  RunEmitterObject(0);
  EXPECT_EQ(env.P(0, 0).life, 0);
  EXPECT_EQ(env.E(0).liveCount(), 0);
}

TEST(EmitterUpdate, CullAtTheClipEdge) {
  for (int x : {15, 16}) {
    ParticleEnv env;
    ObjectRecord r = MakeEmitter(2, 2, 100);
    EmitterView(r).set_cullFlag(1);
    EmitterView(r).set_areaX(x);
    env.Load({r});
    EmitterEmit(0);
    RunEmitterObject(0);
    EXPECT_EQ(env.P(0, 0).life, x == 16 ? 0 : 2) << x;
  }
}

// Frames that skip drawing run no renderer, so the random kinds draw no
// numbers; the wander still takes its two.
TEST(EmitterUpdate, SkippedFramesDrawNoRandomNumbers) {
  for (int32_t kind : {4, 6, 10, 22, 25}) {
    for (bool skip : {true, false}) {
      ParticleEnv env;
      env.draw->MakeWorkSurface();
      ObjectRecord r = MakeEmitter(2, 0, 100);
      EmitterView(r).set_drawKind(kind);
      EmitterView(r).set_areaX(5);
      EmitterView(r).set_areaY(5);
      env.Load({r});
      EmitterEmit(0);
      g_frameSkip = skip;
      SeedRandom(5);
      RunEmitterObject(0);
      const uint32_t after = RandomState();
      g_frameSkip = false;
      const int perParticle = kind == 4 || kind == 22 ? 8 : kind == 6 ? 1 : 6;
      EXPECT_EQ(DrawsBetween(5, after), skip ? 2 : 2 + perParticle) << kind;
    }
  }
}

TEST(EmitterUpdate, EmptyEmitterLeavesTheClipAlone) {
  ParticleEnv env;
  ObjectRecord r = MakeEmitter(2, 0, 100);
  EmitterView(r).set_clipFlag(1);
  EmitterView(r).set_clipRight(4);
  env.Load({r});
  ClipRect = platform::Rect{1, 2, 3, 4};
  RunEmitterObject(0);
  EXPECT_EQ(ClipRect.left, 1);
  EXPECT_EQ(ClipRect.bottom, 4);
}

// The 3D layer's setter installed (or not) over a usable (or unusable)
// device, the filter pair and the device's filters cleared; all put back after.
struct FilterFixture {
  EngineState savedEngine = g_engine;
  FilterFixture(bool filled, bool usable) {
    g_engine.usable3D = usable ? 1 : 0;
    el4D::InstallDrawKinds3D(filled, 0);
    g_textureFilter = TextureFilterPair{};
    g_device3D.raster.minFilter = 0;
    g_device3D.raster.magFilter = 0;
  }
  ~FilterFixture() {
    el4D::FillDrawKindTable(false, 0, true);
    g_textureFilter = TextureFilterPair{};
    g_device3D = Device3DState{};
    g_engine = savedEngine;
  }
};

// With 3D usable the emitter's two smoothing flags pick the filters of what
// it draws; a paused emitter, an emitter with no live particle and a player
// without 3D leave them.
TEST(EmitterUpdate, SmoothingFlagsPickTheTextureFilters) {
  struct Case {
    const char* name;
    bool filled, usable, paused, emit;
    int32_t smoothMin, smoothMag;
    int32_t wantMin, wantMag;
  } cases[] = {
      {"both point", true, true, false, true, 0, 0, 1, 1},
      {"linear min", true, true, false, true, 5, 0, 2, 1},
      {"linear mag", true, true, false, true, 0, -1, 1, 2},
      {"both linear", true, true, false, true, 1, 1, 2, 2},
      {"paused", true, true, true, true, 1, 1, 0, 0},
      {"no live particle", true, true, false, false, 1, 1, 0, 0},
      {"no 3D fill", false, true, false, true, 1, 1, 0, 0},
      {"device not usable", true, false, false, true, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleEnv env;
    ObjectRecord r = MakeEmitter(4, 0, 100, c.paused);
    EmitterView(r).set_drawKind(1);
    EmitterView(r).set_smoothMin(c.smoothMin);
    EmitterView(r).set_smoothMag(c.smoothMag);
    env.Load({r});
    if (c.emit) EmitterEmit(0);
    FilterFixture f(c.filled, c.usable);
    RunObjectKind(env.h.At(0).kind(), 0);
    EXPECT_EQ(g_textureFilter.min, c.wantMin);
    EXPECT_EQ(g_textureFilter.mag, c.wantMag);
    EXPECT_EQ(g_device3D.raster.minFilter, c.wantMin);
    EXPECT_EQ(g_device3D.raster.magFilter, c.wantMag);
  }
}

// A paused emitter draws the picture the running one draws, and nothing
// of it moves.
TEST(EmitterUpdate, PausedAdditiveEmitterFreezesThePicture) {
  for (PixelFormat f : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
    std::vector<uint32_t> pictures[2];
    float xs[2];
    for (int paused = 0; paused < 2; ++paused) {
      ParticleEnv env(16, 16, f);
      env.draw->MakeWorkSurface();
      FillPattern(env.screen(), 3);
      ObjectRecord r = Mover(1, 64, 100);
      EmitterView e(r);
      e.set_drawKind(24);
      e.set_colourAR(90);
      e.set_colourAB(40);
      e.set_drawBeforeMove(1);
      e.set_burstCount(3);
      e.set_areaWidth(8);
      e.set_areaHeight(8);
      env.Load({r});
      EmitterEmit(0);
      env.h.At(0).set_kind(paused ? kKindEmitterPaused : kKindEmitterRunning);
      RunObjectKind(env.h.At(0).kind(), 0);
      pictures[paused] = env.Pixels();
      xs[paused] = env.P(0, 0).x;
    }
    EXPECT_EQ(pictures[0], pictures[1]) << FormatName(f);
    EXPECT_NE(xs[0], xs[1]);
  }
}

// In a portrait game the additive kinds compose on a work surface as tall
// as the game, so the bottom rows are drawn like any other.
TEST(EmitterUpdate, AdditiveKindsInAPortraitGame) {
  for (PixelFormat f : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
    ParticleEnv env(8, 16, f);
    env.draw->MakeWorkSurface();
    ObjectRecord r = MakeEmitter(4, 0, 100);
    EmitterView(r).set_drawKind(20);
    EmitterView(r).set_colourAR(255);
    EmitterView(r).set_colourBR(255);
    EmitterView(r).set_drawBeforeMove(1);
    EmitterView(r).set_areaX(7);
    EmitterView(r).set_areaY(15);
    env.Load({r});
    EmitterEmit(0);
    RunEmitterObject(0);
    EXPECT_EQ(env.screen().getPixel(7, 15), env.Px(0x0000FF)) << FormatName(f);
    int lit = 0;
    for (uint32_t v : env.Pixels()) lit += v != 0;
    EXPECT_EQ(lit, 1);
  }
}

// A mirror draws its source's particles with its own colours and moves
// nothing; a mirror of a record that is no emitter does nothing.
TEST(EmitterUpdate, MirrorDrawsTheSourceRing) {
  ParticleEnv env;
  ObjectRecord src = Mover(1, 64, 100);
  EmitterView(src).set_state(kStateStopped);
  ObjectRecord mirror = MakeEmitter(1, 0, 100);
  EmitterView m(mirror);
  m.set_motionKind(11);
  m.set_mirrorSource(0);
  m.set_drawKind(1);
  m.set_colourAG(255);
  env.Load({src, mirror, PlainObject()});
  EmitterEmit(0);
  RunEmitterObject(1);
  EXPECT_EQ(env.screen().getPixel(4, 4), env.Px(0x00FF00));
  EXPECT_EQ(env.P(0, 0).x, 4.0f);
  EXPECT_EQ(env.E(1).derivedFlag(), 1);
  env.E(1).set_mirrorSource(2);
  env.screen().fill(env.screen().bounds(), 0);
  RunEmitterObject(1);
  EXPECT_EQ(env.screen().getPixel(4, 4), 0u);
}

}  // namespace
}  // namespace hv::test
