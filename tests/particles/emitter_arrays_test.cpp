#include "particles/emitter_arrays.h"

#include <gtest/gtest.h>

#include "engine/object_table.h"
#include "support/records.h"
#include "support/save_writer.h"

namespace hv {
namespace {

class EmitterArraysTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeEmitterArrays();
    g_objects.clear();
  }
};

TEST_F(EmitterArraysTest, RingsAndTrailsFollowTheRecords) {
  g_objects.allocate(4);
  g_objects.records[0] = test::Emitter(3, 4);
  g_objects.records[0].seti(emitterf::ring, 0x12345678);  // a stale pointer word from a file
  g_objects.records[1] = test::PlainObject();
  g_objects.records[1].seti(emitterf::ringSize, 10);
  g_objects.records[1].seti(emitterf::ring, 99);
  g_objects.records[2] = test::Emitter(2, -1, true);  // trails of no points
  g_objects.records[3] = test::Emitter(1, 0);
  g_objects.spare()->set_kind(kKindEmitterRunning);  // the spare record is not visited
  g_objects.spare()->seti(emitterf::ringSize, 5);
  AllocEmitterArrays();

  ASSERT_EQ(EmitterRing(0).size(), 3u);
  EXPECT_EQ(g_objects.records[0].i(emitterf::ring), 0);
  EXPECT_EQ(EmitterTrailPoints(0), 5);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(EmitterRing(0)[k].life, 0);
    EXPECT_EQ(EmitterRing(0)[k].trail, 0u);
    EXPECT_EQ(ParticleTrail(0, static_cast<int64_t>(k)).size(), 5u);
  }
  // Trails of different elements do not overlap.
  ParticleTrail(0, 0)[4] = TrailPoint{7, 7};
  EXPECT_EQ(ParticleTrail(0, 1)[0].x, 0.0f);
  EXPECT_TRUE(EmitterRing(1).empty());
  EXPECT_EQ(g_objects.records[1].i(emitterf::ring), 99);  // not an emitter: left alone
  EXPECT_EQ(EmitterRing(2).size(), 2u);
  EXPECT_TRUE(ParticleTrail(2, 0).empty());
  EXPECT_EQ(ParticleTrail(3, 0).size(), 1u);
  EXPECT_TRUE(EmitterRing(4).empty());
  EXPECT_TRUE(ParticleTrail(0, 3).empty());
  EXPECT_TRUE(ParticleTrail(0, -1).empty());
  EXPECT_TRUE(EmitterRing(-1).empty());

  FreeEmitterArrays();
  for (int64_t i = 0; i < 4; ++i) EXPECT_TRUE(EmitterRing(i).empty()) << i;
}

// Sizes from records are bounded: an emitter past a limit gets no arrays,
// and the totals stop a table from allocating without end.
TEST_F(EmitterArraysTest, SizesOutOfBoundsGetNoArrays) {
  const struct {
    int32_t ring, trail;
    size_t ringSize;
    int32_t points;
  } cases[] = {
      {-1, 0, 0, 0},
      {0, 0, 0, 0},
      {kMaxRingSize, 0, static_cast<size_t>(kMaxRingSize), 1},
      {kMaxRingSize + 1, 0, 0, 0},
      {0x7FFFFFFF, 0x7FFFFFFF, 0, 0},
      {2, kMaxTrailPoints - 1, 2, kMaxTrailPoints},
      {2, kMaxTrailPoints, 2, 0},  // trail too long: the ring without trails
      {2, -5, 2, 0},
  };
  for (const auto& c : cases) {
    g_objects.allocate(1);
    g_objects.records[0] = test::Emitter(c.ring, c.trail);
    AllocEmitterArrays();
    EXPECT_EQ(EmitterRing(0).size(), c.ringSize) << c.ring << " " << c.trail;
    EXPECT_EQ(EmitterTrailPoints(0), c.ringSize ? c.points : 0) << c.ring << " " << c.trail;
  }
  // Many large emitters: those past the total get nothing.
  const int32_t n = static_cast<int32_t>(kMaxTotalTrailPoints / (int64_t{kMaxRingSize} * 64)) + 2;
  g_objects.allocate(n);
  for (int32_t i = 0; i < n; ++i) g_objects.records[static_cast<size_t>(i)] = test::Emitter(kMaxRingSize, 63);
  AllocEmitterArrays();
  int64_t points = 0;
  for (int32_t i = 0; i < n; ++i) points += static_cast<int64_t>(EmitterRing(i).size()) * EmitterTrailPoints(i);
  EXPECT_LE(points, kMaxTotalTrailPoints);
  EXPECT_TRUE(EmitterRing(n - 1).empty());
  EXPECT_FALSE(EmitterRing(0).empty());
}

TEST_F(EmitterArraysTest, OneRecordsArraysCanBeDropped) {
  g_objects.allocate(2);
  g_objects.records[0] = test::Emitter(2, 1);
  g_objects.records[1] = test::Emitter(3, 1);
  AllocEmitterArrays();
  EmitterRing(1)[0].life = 4;
  FreeEmitterArraysOf(0);
  FreeEmitterArraysOf(7);
  EXPECT_TRUE(EmitterRing(0).empty());
  EXPECT_EQ(EmitterRing(1)[0].life, 4);
}

}  // namespace
}  // namespace hv
