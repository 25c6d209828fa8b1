#include <gtest/gtest.h>

#include <vector>

#include "engine/angles.h"
#include "particle_env.h"
#include "support/records.h"
#include "core/runtime_options.h"

namespace hv::test {
namespace {

std::vector<int> Angles(int32_t emitter) {
  std::vector<int> a;
  for (const ParticleRecord& p : EmitterRing(emitter))
    if (p.life != 0) a.push_back(static_cast<int>(p.angle));
  return a;
}

// Loads a table of one emitter with a ring of `ring` particles and a
// trail of `trail`; the emitter's view.
EmitterView LoadOne(ParticleEnv& env, int32_t ring, int32_t trail = 0) {
  env.Load({MakeEmitter(ring, trail)});
  return env.E(0);
}

TEST(Emission, FreeSlotsFromTheCursorAndAFullRing) {
  ParticleEnv env;
  EmitterView e = LoadOne(env, 8);
  e.set_derivedFlag(1);  // keep the cursor where the test puts it
  for (int k = 0; k < 3; ++k) env.P(0, k).life = 5;
  e.set_liveCount(3);
  e.set_burstCount(5);
  EmitterEmit(0);
  for (int k = 0; k < 8; ++k) EXPECT_NE(env.P(0, k).life, 0) << k;
  for (int k = 3; k < 8; ++k) EXPECT_EQ(env.P(0, k).life, 1) << k;
  EXPECT_EQ(e.ringCursor(), 0);
  EXPECT_EQ(e.liveCount(), 8);
  EXPECT_EQ(e.peakLiveCount(), 8);

  // Full: a whole turn of the cursor, nothing spawned.
  e.set_ringCursor(5);
  EmitterEmit(0);
  EXPECT_EQ(e.ringCursor(), 5);
  EXPECT_EQ(e.liveCount(), 8);

  // A ring of 4 with a burst of 10 spawns 4.
  env.Load({MakeEmitter(4, 0)});
  env.E(0).set_burstCount(10);
  EmitterEmit(0);
  EXPECT_EQ(env.E(0).liveCount(), 4);
}

TEST(Emission, BurstZeroStillStepsAndStops) {
  ParticleEnv env;
  EmitterView e = LoadOne(env, 4);
  e.set_burstCount(0);
  e.set_angleStep(7);
  e.set_oneShot(1);
  e.set_derivedFlag(1);
  e.set_ringCursor(2);
  EmitterEmit(0);
  EXPECT_EQ(e.liveCount(), 0);
  EXPECT_EQ(e.ringCursor(), 2);
  EXPECT_EQ(e.emissionAngle(), 7);
  EXPECT_EQ(e.state(), kStateStopped);
}

struct FanCase {
  bool centred, preStep;
  std::vector<int> angles;
  int after;
};

TEST(Emission, FansCentredSpiralAndPreStepped) {
  const FanCase cases[] = {
      {true, false, {236, 246, 0, 10, 20}, 0},
      {false, false, {0, 10, 20, 30, 40}, 50},
      {false, true, {10, 20, 30, 40, 50}, 60},
  };
  for (const FanCase& c : cases) {
    ParticleEnv env;
    EmitterView e = LoadOne(env, 8);
    e.set_burstCount(5);
    e.set_angleStep(10);
    e.set_angleStepPerParticle(1);
    e.set_centredFan(c.centred);
    e.set_preStep(c.preStep);
    EmitterEmit(0);
    EXPECT_EQ(Angles(0), c.angles) << c.centred << c.preStep;
    EXPECT_EQ(e.emissionAngle(), c.after) << c.centred << c.preStep;
  }
}

TEST(Emission, SpeedStepSpreadsOneBurst) {
  ParticleEnv env;
  EmitterView e = LoadOne(env, 4);
  e.set_speed(300);
  e.set_speedStep(50);
  e.set_burstCount(3);
  EmitterEmit(0);
  EXPECT_FLOAT_EQ(env.P(0, 0).speed, 3.0f);
  EXPECT_FLOAT_EQ(env.P(0, 1).speed, 3.5f);
  EXPECT_FLOAT_EQ(env.P(0, 2).speed, 4.0f);
  EXPECT_EQ(e.speed(), 300);
}

// Random numbers are drawn only for the settings that ask for them, in the
// order position, angle, speed.
TEST(Emission, RandomDrawsFollowTheSettings) {
  ParticleEnv env;
  EmitterView e = LoadOne(env, 4, 2);
  e.set_areaX(5);
  e.set_areaY(6);
  e.set_burstCount(2);
  SeedRandom(1234);
  EmitterEmit(0);
  EXPECT_EQ(RandomState(), 1234u);  // a 0 x 0 area and no ranges: no draws
  EXPECT_EQ(env.P(0, 0).x, 5.0f);
  EXPECT_EQ(env.P(0, 1).y, 6.0f);
  for (const TrailPoint& t : ParticleTrail(0, 0)) EXPECT_EQ(t.x, 5.0f);

  e = LoadOne(env, 4);
  e.set_areaX(100);
  e.set_areaY(50);
  e.set_areaWidth(20);
  e.set_areaXOffset(10);
  e.set_areaHeight(8);
  e.set_angleRange(64);
  e.set_angleOffset(32);
  e.set_speed(200);
  e.set_speedRange(100);
  e.set_timeScale(50);
  SeedRandom(77);
  EmitterEmit(0);
  const uint32_t after = RandomState();
  SeedRandom(77);
  const double rx = DrawRandom() / 32768.0, ry = DrawRandom() / 32768.0, ra = DrawRandom() / 32768.0,
               rs = DrawRandom() / 32768.0;
  EXPECT_EQ(RandomState(), after);
  const ParticleRecord& p = env.P(0, 0);
  EXPECT_EQ(p.x, static_cast<float>(rx * 20 - 10 + 100));
  EXPECT_EQ(p.y, static_cast<float>(ry * 8 + 50));
  const int32_t a = static_cast<int32_t>(ra * 64 - 32 + 0) & 255;
  EXPECT_EQ(p.angle, static_cast<float>(a));
  EXPECT_EQ(p.speed, static_cast<float>((rs * 100 + 200) * static_cast<double>(0.01f)));
  EXPECT_EQ(p.vx, static_cast<float>(SinUnits(a) * p.speed * 0.5f));
  EXPECT_EQ(p.width, 1.0f);
}

TEST(Emission, CircleAimedAtTheOriginFliesInOrOut) {
  for (int angle : {0, 128}) {
    ParticleEnv env;
    EmitterView e = LoadOne(env, 8);
    e.set_areaShape(1);
    e.set_areaX(40);
    e.set_areaY(40);
    e.set_radius(10);
    e.set_circleStep(32);
    e.set_circleStepPerParticle(1);
    e.set_aimAtOrigin(1);
    e.set_emissionAngle(angle);
    e.set_speed(100);
    e.set_burstCount(8);
    EmitterEmit(0);
    for (int k = 0; k < 8; ++k) {
      const ParticleRecord& p = env.P(0, k);
      const float dx = 40 - p.x, dy = 40 - p.y;
      const float toward = p.vx * dx + p.vy * dy;
      if (angle == 0)
        EXPECT_GT(toward, 0.0f) << k;
      else
        EXPECT_LT(toward, 0.0f) << k;
    }
    EXPECT_EQ(e.circleAngle(), 256);  // one turn, reduced only by the next spawn
  }
}

// Birth children: the child takes the particle's place, angle and speed;
// a child chain that leads back to an emitter already emitting stops, and
// a child that is not an emitter does nothing.
TEST(Emission, BirthChildrenAndTheirChains) {
  ParticleEnv env;
  ObjectRecord parent = MakeEmitter(2, 0);
  EmitterView pe(parent);
  pe.set_areaX(7);
  pe.set_areaY(9);
  pe.set_emissionAngle(33);
  pe.set_speed(250);
  pe.set_birthChild(1);
  pe.set_birthBurst(3);
  pe.set_birthFlags(3);
  ObjectRecord child = MakeEmitter(8, 0);
  EmitterView(child).set_birthChild(0);
  env.Load({parent, child});
  EmitterEmit(0);
  EXPECT_EQ(env.E(1).liveCount(), 3);
  EXPECT_EQ(env.E(1).areaX(), 7);
  EXPECT_EQ(env.E(1).emissionAngle(), 33);
  EXPECT_EQ(env.E(1).speed(), 250);
  EXPECT_EQ(env.P(1, 2).x, 7.0f);

  // 0 -> 1 -> 0: the chain stops when it comes back.
  env.E(1).set_birthChild(0);
  env.E(1).set_birthBurst(1);
  env.E(0).set_burstCount(1);
  EmitterEmit(0);
  EXPECT_EQ(env.E(0).liveCount(), 2);
  EXPECT_EQ(env.E(1).liveCount(), 6);  // three more, none of them reaching back

  // A birth child naming itself, and one naming a plain object or no record.
  for (int32_t child : {2, 3, 99}) {
    env.Load({MakeEmitter(3, 0), MakeEmitter(3, 0), PlainObject()});
    env.E(0).set_birthChild(child == 2 ? 0 : child);
    env.E(0).set_burstCount(3);
    EmitterEmit(0);
    EXPECT_EQ(env.E(0).liveCount(), 3) << child;
  }
}

TEST(Emission, DerivationStepsAndTheirDivisors) {
  ParticleEnv env;
  ObjectRecord r = MakeEmitter(2, 4, 10);
  EmitterView e(r);
  e.set_colourAR(200);
  e.set_colourBR(50);
  e.set_colourAG(0);
  e.set_colourBG(7);
  e.set_alphaA(100);
  e.set_zoomA(100);
  e.set_zoomB(300);
  e.set_clipLeft(3);
  e.set_clipBottom(9);
  e.set_timeScale(35);
  e.set_ringCursor(1);
  env.Load({r});
  EmitterEmit(0);
  e = env.E(0);
  EXPECT_EQ(e.derivedFlag(), 1);
  EXPECT_EQ(e.ringCursor(), 1);  // rewound to 0, then just past slot 0
  EXPECT_EQ(e.trailStepR(), 30.0f);   // 150 div 5
  EXPECT_EQ(e.trailStepG(), -1.0f);   // -7 div 5 truncates toward zero
  EXPECT_EQ(e.lifeStepR(), 15.0f);
  EXPECT_EQ(e.lifeStepG(), -0.7f);
  EXPECT_EQ(e.alphaTrailStep(), 20.0f);
  EXPECT_EQ(e.zoomTrailStep(), -40.0f);
  EXPECT_EQ(e.zoomLifeStep(), -20.0f);
  EXPECT_EQ(e.useClipLeft(), 3);
  EXPECT_EQ(e.useClipBottom(), 9);
  EXPECT_EQ(e.timeScaleValue(), static_cast<float>(35 * 0.01));

  // A trail length of -1 and a life span of 0 divide nothing.
  env.Load({MakeEmitter(2, -1, 0)});
  env.E(0).set_colourAR(200);
  EmitterEmit(0);
  EXPECT_EQ(env.E(0).trailStepR(), 0.0f);
  EXPECT_EQ(env.E(0).lifeStepR(), 0.0f);
}

}  // namespace
}  // namespace hv::test
