#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "particles/emitter_record.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// A small scene run for many frames: a moving object whose program sets
// itself up on its first run, counts frames and cycles, and draws a random
// number; a child following it; passive records; an emitter; and an object
// whose program calls itself without end.
TEST(HarnessRun, AFixtureSceneRunsManyFrames) {
  test::Harness h;
  const ObjectRecord program = test::Program({
      {1, 5, 0, 0, 0},          // 0: first run -> 5
      {14, 100, 0, 100, 0},     // 1: b0 += 1
      {217, 101, 102, 0, 9},    // 2: cycle counter b2, period 10, while b1
      {14, 103, 1, 0, 0},       // 3: b3 += cRetVal
      {8, 0, 0, 0, 0},          // 4: end
      {294, 101, 1, 0, 0},      // 5: b1 := 1
      {294, 18, 2, 0, 0},       // 6: cXadd := 2
      {18, 400, 0, 10000, 0},   // 7: f0 := random 0..100
      {5, 1, 0, 0, 0},          // 8: goto 1
  });
  ObjectRecord mover = test::ProgramObject(0, 1);
  mover.set_cInitX(-10);
  ObjectRecord child = test::ProgramObject(0, 10);
  child.set_cParent(-1);
  child.set_cInitX(5);
  ObjectRecord path = test::Path(1.0f, 0.5f, 0.25f, true, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  path.set_state(kStateRunning);
  ObjectRecord table = test::DataTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  ObjectRecord emitter{};
  emitter.set_state(kStateRunning);
  emitter.set_kind(kKindEmitterRunning);
  emitter.w[20] = 777;
  const std::vector<ObjectRecord> scene = {program, mover, child, path, table, emitter,
                                           test::ProgramObject(7), test::Program({{20, 7, 0, 0, 0}})};
  h.Load(scene);
  h.RunFrames(200);

  const ObjectRecord& m = h.At(1);
  EXPECT_EQ(m.b(0), 200);
  EXPECT_EQ(m.b(3), 20);
  EXPECT_EQ(m.cScrCnt(), 201);
  EXPECT_EQ(m.cXpos(), -10.0f + 2.0f * 199);
  EXPECT_EQ(m.cXlsadd(), 2.0f);
  EXPECT_GE(m.fUser(0), 0.0f);
  EXPECT_LT(m.fUser(0), 100.0f);
  EXPECT_EQ(h.At(2).cXpos(), m.cXpos() + 5.0f);
  EXPECT_EQ(h.At(2).state(), kStateRunning);
  EXPECT_EQ(h.At(2).cScrCnt(), 201);
  // The emitter (record 5) has no ring: it counts its interval and derives
  // its fields but spawns nothing.
  EXPECT_EQ(EmitterView(h.At(5)).liveCount(), 0);
  for (int i : {3, 4, 7}) EXPECT_EQ(std::memcmp(&h.At(i), &scene[static_cast<size_t>(i)], sizeof(ObjectRecord)), 0) << i;
  EXPECT_EQ(h.At(6).cScrCnt(), 201);
  EXPECT_EQ(g_halfAB, 0);
  EXPECT_EQ(g_currentObject, 8);
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

// The same engine fed from an event data file: the header's main-pass count
// and layer-member range come from the file.
TEST(HarnessRun, AnEventDataFileRunsWithItsHeaderCounts) {
  test::Harness h;
  test::EventFile file = test::MakeEventFile(
      {test::Program({{14, 100, 0, 100, 0}}), test::ProgramObject(0), test::ProgramObject(0), test::ProgramObject(0)});
  file.header.mainPassCount = 3;  // record 3 only through the layer range
  file.header.layerFirst = 2;
  file.header.layerCount = 2;
  ASSERT_TRUE(h.LoadEventFile(file));
  EXPECT_EQ(g_objects.count(), 4);
  h.RunFrames(10);
  EXPECT_EQ(h.At(1).b(0), 10);
  EXPECT_EQ(h.At(2).b(0), 20);
  EXPECT_EQ(h.At(3).b(0), 10);
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

// The usage example of the harness header, as written there.
TEST(HarnessRun, TheHeaderExample) {
  test::Harness h;
  h.Load({test::Program({{14, 100, 0, 150, 0}}), test::ProgramObject(0)});
  h.RunFrames(3);
  EXPECT_EQ(h.At(1).b(0), 3);
}

}  // namespace
}  // namespace hv
