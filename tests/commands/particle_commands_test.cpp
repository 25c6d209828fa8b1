#include <gtest/gtest.h>

#include <cmath>

#include "commands/handlers.h"
#include "engine/angles.h"
#include "engine/variables.h"
#include "particles/particle_env.h"
#include "support/records.h"

namespace hv::test {
namespace {

// Record 0: the running object (a plain object with a hit box of +-2 around
// its next position); record 1: an emitter with particles placed by hand.
struct CommandEnv {
  ParticleEnv env;
  CommandEnv(int32_t trail = 0, float ox = 10, float oy = 10) {
    ObjectRecord o = PlainObject();
    o.set_cXnpos(ox);
    o.set_cYnpos(oy);
    o.set_cXpos(ox);
    o.set_cYpos(oy);
    o.set_cHitX1(-2);
    o.set_cHitY1(-2);
    o.set_cHitX2(2);
    o.set_cHitY2(2);
    o.set_cHitRan(2);
    o.set_dZoom(100.0f);
    ObjectRecord e = MakeEmitter(4, trail, 50);
    env.Load({o, e, MakeEmitter(8, 0, 50), MakeEmitter(8, 0, 50)});
    DeriveEmitterFields(env.E(1));
  }
  ParticleRecord& Put(int32_t k, float x, float y, int32_t life = 5) {
    ParticleRecord& p = env.P(1, k);
    p.life = life;
    p.x = x;
    p.y = y;
    for (TrailPoint& t : ParticleTrail(1, k)) t = TrailPoint{x, y};
    env.E(1).set_liveCount(env.E(1).liveCount() + 1);
    return p;
  }
  ObjectRecord& O() { return env.h.At(0); }
};

// Newly born particles are never hit, fading ones only by the trail test;
// touching boxes count.
TEST(ParticleCommands, BoxHitsSkipNewbornAndFadingParticles) {
  CommandEnv c;
  c.Put(0, 13, 10);      // box 13-1 = 12 touches O's right edge 12
  c.Put(1, 10, 10, 1);   // born this frame
  c.Put(2, 10, 10, -2);  // fading
  c.Put(3, 14, 10);      // 13 > 12: misses
  CmdParticleHitRect(0, 1, 1, 1, 0);
  EXPECT_EQ(c.O().cRetVal(), 1);
  CmdParticleHitBox(0, 0, 3, 1, 0);  // the range skips record 0 (not an emitter)
  EXPECT_EQ(c.O().cRetVal(), 1);
  CmdParticleHitRect(0, 1, 0, 1, 0);  // last < first: nothing
  EXPECT_EQ(c.O().cRetVal(), 0);
}

TEST(ParticleCommands, KillsFreeAtOnceOrFadeByTheTrailLength) {
  for (int32_t trail : {0, 5}) {
    CommandEnv c(trail);
    c.Put(0, 10, 10);
    CmdParticleHitRadius(0, 1, 1, 1, 1);
    EXPECT_EQ(c.O().cRetVal(), 1);
    EXPECT_EQ(c.env.P(1, 0).life, -trail);
    EXPECT_EQ(c.env.E(1).liveCount(), trail == 0 ? 0 : 1);
  }
}

TEST(ParticleCommands, HitActionsFireTheChildren) {
  CommandEnv c;
  c.env.E(1).set_deathChild(2);
  c.env.E(1).set_deathBurst(2);
  c.env.E(1).set_hitChild(3);
  c.env.E(1).set_hitBurst(3);
  c.Put(0, 11, 9);
  CmdParticleHitCircle(0, 1, 1, 1, 5);
  EXPECT_EQ(c.env.E(2).liveCount(), 2);
  EXPECT_EQ(c.env.E(3).liveCount(), 3);
  EXPECT_EQ(c.env.E(2).areaX(), 11);
  EXPECT_EQ(c.env.E(3).areaY(), 9);
  EXPECT_EQ(c.env.P(1, 0).life, 0);
  // A child that is not an emitter does nothing.
  c.env.E(1).set_hitChild(0);
  c.Put(1, 10, 10);
  CmdParticleHitCircle(0, 1, 1, 1, 3);
  EXPECT_EQ(c.O().cRetVal(), 1);
}

// Id 256: O's radius grows with its zoom; its centre moves from the centre
// offset point (zoom 100) to the image centre (zoom 0).
TEST(ParticleCommands, ZoomedCircleTest) {
  CommandEnv c;
  c.O().set_dDrawX2(20);
  c.O().set_dDrawY2(20);  // image centre offset (10, 10)
  c.O().set_cHitRan(3);
  c.Put(0, 15, 10);  // 5 to the right of the centre offset point (0, 0) + next position
  CmdParticleHitCircle(0, 1, 1, 1, 0);
  EXPECT_EQ(c.O().cRetVal(), 0);  // 1 + 3 = 4 < 5
  c.O().set_dZoom(200.0f);        // radius 6; centre 10 + 10 - 2 x 10 = (0, 0)
  CmdParticleHitCircle(0, 1, 1, 1, 0);
  EXPECT_EQ(c.O().cRetVal(), 0);
  c.env.P(1, 0).x = 6.5f;
  c.env.P(1, 0).y = 0;
  CmdParticleHitCircle(0, 1, 1, 1, 0);
  EXPECT_EQ(c.O().cRetVal(), 1);  // 6.5 < 1 + 6
  c.O().set_dZoom(0.0f);  // centre = image centre (20, 20), radius 0
  c.env.P(1, 0).x = 20;
  c.env.P(1, 0).y = 20.5f;
  CmdParticleHitCircle(0, 1, 1, 1, 0);
  EXPECT_EQ(c.O().cRetVal(), 1);
}

TEST(ParticleCommands, TrailHitBoxCountsHeadsAndTrailPoints) {
  CommandEnv c(3);
  ParticleRecord& p = c.Put(0, 30, 30);
  ParticleTrail(1, 0)[2] = TrailPoint{10, 10};  // one trail point inside O's box
  SetVariable(100, c.O(), 100.0f);  // f = 1.0
  SetVariable(101, c.O(), 0.0f);    // n = 0: no trail points tested
  CmdParticleTrailHitBox(0, 1, 1, 100, 2);
  EXPECT_EQ(c.O().cRetVal(), 0);
  SetVariable(101, c.O(), -1.0f);  // every point
  CmdParticleTrailHitBox(0, 1, 1, 100, 2);
  EXPECT_EQ(c.O().cRetVal(), 1);
  EXPECT_EQ(p.life, -1);  // action 2: a trail hit ends the particle
}

TEST(ParticleCommands, CircleBounceSetsTheParticleOnTheCircle) {
  CommandEnv c;
  ParticleRecord& p = c.Put(0, 11, 10);
  p.angle = 192;  // travelling left, into O
  p.speed = 2;
  CmdParticleBounceCircle(0, 1, 1, 100, 0);
  EXPECT_EQ(c.O().cRetVal(), 1);
  EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 3.0, 1e-4);  // R = 1 + 2
  EXPECT_FLOAT_EQ(p.speed, 2.0f);
  EXPECT_EQ(p.angle, 64.0f);  // mirrored: now travelling right
  EXPECT_NEAR(p.vx, 2.0f, 1e-5);
  // A negative factor only counts.
  p.x = 11;
  CmdParticleBounceCircle(0, 1, 1, -100, 0);
  EXPECT_EQ(c.O().cRetVal(), 1);
  EXPECT_EQ(p.x, 11.0f);
  // A single-emitter command naming no emitter leaves cRetVal alone.
  c.O().set_cRetVal(9);
  CmdParticleBounceCircle(0, 0, 1, 100, 0);
  CmdParticleBounceBox(0, 0, 1, 100, 0);
  CmdParticleTrailHitBox(0, 0, 1, 0, 0);
  EXPECT_EQ(c.O().cRetVal(), 9);
}

TEST(ParticleCommands, BoxBounceReversesAcrossTheSideItCameThrough) {
  CommandEnv c;
  ParticleRecord& p = c.Put(0, 10, 7.5f);
  ParticleTrail(1, 0)[0] = TrailPoint{10, 6};  // came from above: 8 > 6 + 1
  p.vy = 2;
  p.angle = 128;
  p.speed = 2;
  CmdParticleBounceBox(0, 1, 1, 50, 0);
  EXPECT_EQ(c.O().cRetVal(), 1);
  EXPECT_FLOAT_EQ(p.vy, -1.0f);
  EXPECT_EQ(p.angle, 0.0f);  // 2 x 256 x 3/4 - 128 = 256, one turn
  EXPECT_FLOAT_EQ(p.speed, 1.0f);
}

TEST(ParticleCommands, EmitsCountWhatWasSpawned) {
  CommandEnv c;
  SetVariable(100, c.O(), 12.0f);
  SetVariable(101, c.O(), 13.0f);
  SetVariable(102, c.O(), 40.0f);
  CmdEmitAtVar(0, 2, 10, 100, 102);
  EXPECT_EQ(c.O().cRetVal(), 8);  // a ring of 8
  EXPECT_EQ(c.env.P(2, 0).x, 12.0f);
  EXPECT_EQ(c.env.P(2, 0).angle, 40.0f);
  CmdEmitAtVarXY(0, 3, 2, 101, 0);
  EXPECT_EQ(c.O().cRetVal(), 2);
  EXPECT_EQ(c.env.P(3, 0).x, 13.0f);
  EXPECT_EQ(c.env.P(3, 0).y, 0.0f);
  // 190 with a2 = 0 takes the count from the seventh variable of the block.
  for (int n = 0; n < 7; ++n) SetVariable(110 + n, c.O(), n == 6 ? 3.0f : 10.0f * n);
  c.env.Load({c.O(), MakeEmitter(8, 0)});
  CmdEmitterSetup(0, 1, 0, 100, 110);
  EXPECT_EQ(c.O().cRetVal(), 3);
  EXPECT_EQ(c.env.E(1).speed(), 10);
  EXPECT_EQ(c.env.E(1).radius(), 40);
  // Not an emitter: nothing, cRetVal untouched.
  CmdEmitAtVar(0, 0, 5, 100, 102);
  EXPECT_EQ(c.O().cRetVal(), 3);
}

TEST(ParticleCommands, FieldsAndCounts) {
  CommandEnv c;
  c.Put(0, 1, 1);
  c.env.E(1).set_peakLiveCount(3);
  CmdGetEmitterCounts(0, 1, 100, 101, 102);
  EXPECT_EQ(c.O().b(0), 1);
  EXPECT_EQ(c.O().b(1), 4);
  EXPECT_EQ(c.O().b(2), 3);
  SetVariable(103, c.O(), 7.0f);
  CmdSetEmitterHomingTarget(0, 1, 0, 103, 9);
  EXPECT_EQ(c.env.E(1).target(), 7);
  CmdSetEmitterAimObject(0, 1, 0, 0, 9);
  EXPECT_EQ(c.env.E(1).aimObject(), 9);
}

// A group of O in state 300 with two running children: only the records
// between the children are tested, the one between them included.
TEST(ParticleCommands, GroupTestsCoverTheMemberRange) {
  CommandEnv c;
  ObjectRecord o = c.O();
  o.set_state(kStateStopped);
  auto child = [](int32_t parentOffset, float x) {
    ObjectRecord r = PlainObject();
    r.set_cParent(parentOffset);
    r.set_cXnpos(x);
    r.set_cYnpos(0);
    r.set_cHitRan(1);
    r.set_cHitX1(-1);
    r.set_cHitY1(-1);
    r.set_cHitX2(1);
    r.set_cHitY2(1);
    return r;
  };
  ObjectRecord e = MakeEmitter(4, 0, 50);
  c.env.Load({o, e, child(-2, 0), child(0, 20), child(-4, 40)});
  DeriveEmitterFields(c.env.E(1));
  c.Put(0, 0, 0);
  c.Put(1, 20, 0);  // record 3 is no member, but lies between them
  c.Put(2, 40, 0);
  c.Put(3, 60, 0);
  CmdParticleHitGroupCircle(0, 1, 1, 0, 0);
  EXPECT_EQ(c.O().cRetVal(), 3);
  CmdParticleHitGroupBox(0, 1, 1, 0, 1);
  EXPECT_EQ(c.O().cRetVal(), 3);
  EXPECT_EQ(c.env.E(1).liveCount(), 1);
}

}  // namespace
}  // namespace hv::test
