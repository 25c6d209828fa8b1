/*
 * Runs the spawn commands by number against a seven-record table and checks which stopped records
 * start, where they are put and how they move. The fixture loads one spawner and six candidates
 * whose fields hold marker values, so a started record shows up by the markers it lost. Each test
 * sets the spawner's variables, calls RunCommand with record 0 or 3 as the running record, then
 * reads the candidates back. A started record stays started, so tests that run several cases call
 * SetUp again between them to reload the table.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "engine/angles.h"
#include "engine/object_table.h"
#include "core/runtime_options.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Commands given this number read consecutive variables from it, which the tests fill through
// rf::f0 and the fields after it.
constexpr int kF0 = 400;  // variable numbers of f0.. (floats)

// Record 0 spawns; records 1..6 are candidates:
// 1 plain stopped, 2 active, 3 removed, 4 a stopped layer, 5 plain stopped
// with a parent, 6 plain stopped.
class Spawning : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildAllMathTables(); }
  // The candidates' values are chosen to differ from what a spawn writes: cActEvt goes from -5 to
  // 0, and cScrCnt from 9 to 1 when the starting values are run. The unequal centres (8, 8 against
  // 2, 3) make centre alignment visible on each axis separately.
  void SetUp() override {
    ObjectRecord spawner = test::PlainObject();
    spawner.set_cXnpos(10.5f);
    spawner.set_cYnpos(20.25f);
    spawner.set_cZnpos(3.75f);
    spawner.set_cXadd(1.0f);
    spawner.set_cYadd(2.0f);
    spawner.set_cZadd(3.0f);
    spawner.set_centreX(8);
    spawner.set_centreY(8);
    std::vector<ObjectRecord> recs = {spawner};
    for (int32_t state : {kStateStopped, kStateRunning, kStateRemoved, kStateStopped, kStateStopped, kStateStopped}) {
      ObjectRecord r = test::PlainObject(state);
      r.set_cInitX(77);
      r.set_cInitY(66);
      r.set_initZ(44);
      r.set_centreX(2);
      r.set_centreY(3);
      r.set_cActEvt(-5);
      r.set_cScrCnt(9);
      recs.push_back(r);
    }
    // The spawner sits at index 0, so an index here is also the record number. This record is
    // stopped like its neighbours, which leaves its kind as the sole reason to pass it over.
    recs[4].set_kind(kKindLayer);
    recs[5].set_cParent(-5);
    h.Load(recs);
  }
  // Tells started records by cActEvt rather than by state, because record 2 is already running
  // before any command. Record 0 is left out, so a test that spawns the spawner must check it
  // directly.
  std::set<int32_t> Spawned() {
    std::set<int32_t> s;
    for (int32_t i = 1; i <= 6; ++i)
      if (h.At(i).cActEvt() == 0) s.insert(i);
    return s;
  }
  ObjectRecord& R(int i) { return h.At(i); }
  test::Harness h;
};

// Positions keep their fraction while the initial coordinates are truncated. Modes 1 and 2 copy
// the spawner's position; 3 and 4 line up the centres, so x is 10.5 + 8 - 2 = 16.5 with initX 16,
// and y is 20.25 + 8 - 3 = 25.25 with initY 25. Modes 2 and 4 also hand over the velocity.
struct PlacementCase {
  int id;
  int32_t mode;
  int32_t initX, initY, initZ;
  float x, y, z;
  float vx, vy, vz;
  int32_t scrCnt;
};

TEST_F(Spawning, PlacementModes) {
  const std::vector<PlacementCase> cases = {
      // 3D spawn: z from the spawner.
      {34, 1, 10, 20, 3, 10.5f, 20.25f, 3.75f, 0, 0, 0, 1},
      {34, 2, 10, 20, 3, 10.5f, 20.25f, 3.75f, 1, 2, 3, 1},
      {34, 3, 16, 25, 3, 16.5f, 25.25f, 3.75f, 0, 0, 0, 1},
      {34, 4, 16, 25, 3, 16.5f, 25.25f, 3.75f, 1, 2, 3, 1},
      {87, 4, 16, 25, 3, 16.5f, 25.25f, 3.75f, 1, 2, 3, 1},
      // 2D spawn: R keeps its own initial z, and no z velocity.
      {144, 1, 10, 20, 44, 10.5f, 20.25f, 44.0f, 0, 0, 0, 1},
      {144, 4, 16, 25, 44, 16.5f, 25.25f, 44.0f, 1, 2, 0, 1},
      // Other modes: activated where it stands, starting values not run.
      {34, 0, 77, 66, 44, 0, 0, 0, 0, 0, 0, 9},
      {144, 5, 77, 66, 44, 0, 0, 0, 0, 0, 0, 9},
  };
  for (const PlacementCase& c : cases) {
    SetUp();
    // The operands are the first and last record of the range, the maximum (0 for no limit) and
    // the mode; the range holds record 1 alone.
    RunCommand(c.id, 0, 1, 1, 0, c.mode);
    const ObjectRecord& r = R(1);
    const std::string what = std::to_string(c.id) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(r.state(), kStateRunning) << what;
    EXPECT_EQ(r.cActEvt(), 0) << what;
    EXPECT_EQ(r.cScrCnt(), c.scrCnt) << what;
    EXPECT_EQ(r.cInitX(), c.initX) << what;
    EXPECT_EQ(r.cInitY(), c.initY) << what;
    EXPECT_EQ(r.initZ(), c.initZ) << what;
    EXPECT_EQ(r.cXnpos(), c.x) << what;
    EXPECT_EQ(r.cXpos(), c.x) << what;
    EXPECT_EQ(r.cYnpos(), c.y) << what;
    EXPECT_EQ(r.cYpos(), c.y) << what;
    EXPECT_EQ(r.cZnpos(), c.z) << what;
    EXPECT_EQ(r.cXadd(), c.vx) << what;
    EXPECT_EQ(r.cYadd(), c.vy) << what;
    EXPECT_EQ(r.cZadd(), c.vz) << what;
  }
}

struct WalkCase {
  std::string name;
  int id;
  int32_t a1, a2, max;
  std::set<int32_t> expected;
};

TEST_F(Spawning, WhoQualifiesAndHowMany) {
  const std::vector<WalkCase> cases = {
      {"max 0: every plain stopped record, parented too", 34, 0, 6, 0, {1, 5, 6}},
      {"negative max: no limit either", 34, 0, 6, -2, {1, 5, 6}},
      {"max 2 ascending", 34, 0, 6, 2, {1, 5}},
      {"max 1 descending", 87, 0, 6, 1, {6}},
      {"parentless only", 144, 0, 6, 0, {1, 6}},
      {"offset spawn ascending", 77, 1, 6, 2, {1, 5}},
      {"offset spawn descending", 88, 1, 6, 2, {5, 6}},
      {"a range past the table", 34, 5, 100, 0, {5, 6}},
      {"an empty range", 34, 6, 1, 0, {}},
  };
  for (const WalkCase& c : cases) {
    SetUp();
    // The last operand is a mode for 34, 87 and 144 but a variable number for 77 and 88. Only the
    // choice of records is checked, so the resulting places don't matter.
    RunCommand(c.id, 0, c.a1, c.a2, c.max, 1);
    EXPECT_EQ(Spawned(), c.expected) << c.name;
  }
}

// The spawner's position has to be read before its own starting values are run, or the new cInitX
// would come from the overwritten place instead of 10.5.
TEST_F(Spawning, AStoppedSpawnerInItsOwnRangeSpawnsItself) {
  R(0).set_state(kStateStopped);
  R(0).set_cInitX(1);
  RunCommand(34, 0, 0, 0, 1, 1);
  EXPECT_EQ(R(0).state(), kStateRunning);
  EXPECT_EQ(R(0).cInitX(), 10);
  EXPECT_EQ(R(0).cXnpos(), 10.5f);  // the place it had before it was initialised
  EXPECT_EQ(R(1).state(), kStateStopped);
}

// The offset is added to the spawner's position: 10.5 + 5.5 = 16 and 20.25 - 2 = 18.25, which
// truncates to an initial y of 18.
TEST_F(Spawning, AtAnOffset) {
  R(0).setf(rf::f0, 5.5f);
  R(0).setf(rf::f0 + 1, -2.0f);
  RunCommand(77, 0, 1, 1, 0, kF0);
  EXPECT_EQ(R(1).cInitX(), 16);
  EXPECT_EQ(R(1).cInitY(), 18);
  EXPECT_EQ(R(1).initZ(), 3);
  EXPECT_EQ(R(1).cXnpos(), 16.0f);
  EXPECT_EQ(R(1).cYpos(), 18.25f);
  EXPECT_EQ(R(1).cZnpos(), 3.75f);
  EXPECT_EQ(R(1).cXadd(), 0.0f);
  // a4 = 0: variables 0 and 1, that is 0 and cRetVal.
  R(0).set_cRetVal(4);
  RunCommand(88, 0, 6, 6, 0, 0);
  EXPECT_EQ(R(6).cXnpos(), 10.5f);
  EXPECT_EQ(R(6).cYnpos(), 24.25f);
}

TEST_F(Spawning, Fan) {
  ObjectRecord& s = R(0);
  s.setf(rf::f0 + 0, 3.0f);    // count
  s.setf(rf::f0 + 1, 250.0f);  // first angle
  s.setf(rf::f0 + 2, 2.0f);    // speed
  s.setf(rf::f0 + 3, 4.0f);    // step
  s.setf(rf::f0 + 4, 1.0f);    // offset
  s.setf(rf::f0 + 5, 1.0f);
  R(2).set_state(kStateStopped);
  R(3).set_state(kStateStopped);
  RunCommand(123, 0, 1, 6, kF0, kF0 + 4);
  EXPECT_EQ(Spawned(), (std::set<int32_t>{1, 2, 3}));
  // The third angle is 250 + 2 x 4 = 258, which wraps to 2.
  const int32_t angles[] = {250, 254, 2};  // masked to 256 units
  for (int k = 0; k < 3; ++k) {
    const ObjectRecord& r = R(1 + k);
    EXPECT_EQ(r.cMAngle(), angles[k]) << k;
    EXPECT_EQ(r.cMSpeed(), 2.0f);
    // Exact equality holds only if the product is formed in double precision and narrowed once, as
    // here.
    EXPECT_EQ(r.cXadd(), static_cast<float>(SinUnits(angles[k]) * 2.0)) << k;
    EXPECT_EQ(r.cYadd(), static_cast<float>(NegCosUnits(angles[k]) * 2.0)) << k;
    EXPECT_EQ(r.cXnpos(), 11.5f);
    EXPECT_EQ(r.cYnpos(), 21.25f);
    EXPECT_EQ(r.cInitX(), 11);
  }
  EXPECT_LT(R(2).cYadd(), -1.99f);  // 254 is nearly straight up

  // A count of 0 (or below) still spawns one.
  for (float count : {0.0f, -3.0f}) {
    // Reloading makes records 2 and 3 ineligible again, so a second spawn would show up as record
    // 5.
    SetUp();
    R(0).setf(rf::f0, count);
    RunCommand(123, 0, 1, 6, kF0, kF0 + 4);
    EXPECT_EQ(Spawned(), (std::set<int32_t>{1})) << count;
  }
}

TEST_F(Spawning, FanIn4096Units) {
  g_options.angle.perTurn = 4096;
  g_options.angle.mask = 4095;
  R(0).setf(rf::f0 + 0, 2.0f);
  R(0).setf(rf::f0 + 1, 1024.0f);
  R(0).setf(rf::f0 + 2, 3.0f);
  R(0).setf(rf::f0 + 3, 3072.0f);
  RunCommand(123, 0, 1, 1, kF0, 0);
  // A fan carried over from the previous command would give 1024 + 3072 = 4096, masked to 0,
  // instead of 1024.
  RunCommand(123, 0, 6, 6, kF0, 0);
  EXPECT_EQ(R(1).cXadd(), 3.0f);  // a quarter turn: right
  EXPECT_EQ(R(1).cYadd(), 0.0f);
  EXPECT_EQ(R(6).cMAngle(), 1024);  // each spawn starts its own fan
}

// cParent holds the parent's record number minus the child's, so record 1 under spawner 0 gets -1.
TEST_F(Spawning, ChildrenStartOnTheirParent) {
  RunCommand(180, 0, 1, 6, 2, 0);
  EXPECT_EQ(Spawned(), (std::set<int32_t>{1, 5}));
  EXPECT_EQ(R(1).cParent(), -1);
  EXPECT_EQ(R(5).cParent(), -5);
  EXPECT_EQ(R(1).cScrCnt(), 1);
  EXPECT_EQ(R(1).cXnpos(), 77.0f);  // at its own starting position
  SetUp();
  R(0).set_state(kStateStopped);
  RunCommand(181, 3, 0, 6, 0, 0);  // descending, no limit, from record 3
  EXPECT_EQ(R(0).state(), kStateRunning);
  // With record 3 as the parent the difference is 3 - 0 = 3 here, and 3 - 6 = -3 for record 6.
  EXPECT_EQ(R(0).cParent(), 3);
  EXPECT_EQ(R(1).cParent(), 2);
  EXPECT_EQ(R(6).cParent(), -3);
  EXPECT_EQ(R(4).state(), kStateStopped);  // a layer is no child
}

}  // namespace
}  // namespace hv
