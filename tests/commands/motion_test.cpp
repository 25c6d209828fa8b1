#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "commands/command_table.h"
#include "engine/angles.h"
#include "engine/move_modes.h"
#include "engine/object_table.h"
#include "gamedata/scene_file.h"
#include "core/input_state.h"
#include "core/runtime_options.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Variable numbers used as operands.
constexpr int kVarB0 = 100, kVarB1 = 101, kVarF0 = 400, kVarF1 = 401;

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildAllMathTables();
    h.Load({test::PlainObject(), test::PlainObject(), test::PlainObject()});
  }
  void Run(int id, int obj, int a1 = 0, int a2 = 0, int a3 = 0, int a4 = 0) { RunCommand(id, obj, a1, a2, a3, a4); }
  ObjectRecord& R(int i = 0) { return h.At(i); }
  static void Units(int perTurn) { SetAngleUnits(g_options.angle, perTurn); }

  test::Harness h;
};

TEST_F(MotionTest, VelocityMovesTheNextPositionWithAndWithoutTheParent) {
  ObjectRecord& child = R(2);
  child.set_cXnpos(10), child.set_cYnpos(20), child.set_cZnpos(1);
  child.set_cXadd(1.5f), child.set_cYadd(-2), child.set_cZadd(0.25f);
  R(1).set_cXadd(100), R(1).set_cYadd(200), R(1).set_cZadd(300);
  Run(28, 2);
  EXPECT_EQ(child.cXnpos(), 11.5f);
  EXPECT_EQ(child.cYnpos(), 18.0f);
  EXPECT_EQ(child.cZnpos(), 1.25f);

  child.set_cParent(-1);  // parent is record 1
  Run(29, 2);
  EXPECT_EQ(child.cXnpos(), 113.0f);
  EXPECT_EQ(child.cYnpos(), 216.0f);
  EXPECT_EQ(child.cZnpos(), 301.5f);

  // A parent outside the table adds nothing beyond the own velocity.
  child.set_cParent(50);
  Run(29, 2);
  EXPECT_EQ(child.cXnpos(), 114.5f);
}

TEST_F(MotionTest, PositionVelocityAndMouse) {
  R().set_fUser(0, 7.25f);
  Run(134, 0, kVarF0, 0, 0, -350);  // x from f0, y constant -3.5
  EXPECT_EQ(R().cXnpos(), 7.25f);
  EXPECT_EQ(R().cYnpos(), -3.5f);
  Run(135, 0, 0, kVarF0, 150, 0);
  EXPECT_EQ(R().cXadd(), 1.5f);
  EXPECT_EQ(R().cYadd(), 7.25f);
  g_mouseX = 33, g_mouseY = -4;
  Run(84, 0);
  EXPECT_EQ(R().cXnpos(), 33.0f);
  EXPECT_EQ(R().cYnpos(), -4.0f);
}

TEST_F(MotionTest, ApplyMotionMasksTheAngleAndUsesTheTableOfS) {
  R().set_cMAngle(256 + 64);  // right, one turn further
  R().set_cMSpeed(2.0f);
  R().set_cXnpos(1);
  Run(85, 0);
  EXPECT_EQ(R().cMAngle(), 64);
  EXPECT_EQ(R().cXadd(), 2.0f);
  EXPECT_EQ(R().cYadd(), 0.0f);
  EXPECT_EQ(R().cXnpos(), 3.0f);

  Units(4096);
  R().set_cMAngle(2048);  // down
  Run(85, 0);
  EXPECT_EQ(R().cYadd(), 2.0f);
}

TEST_F(MotionTest, TurnAndAccelerateLeavesTheVelocity) {
  R().set_cMAngle(250);
  R().set_cMSpeed(1.0f);
  R().set_cXadd(9);
  R().set_b(0, 10);
  Run(125, 0, 0, kVarB0, -25, 0);  // turn by b0 = 10, speed -0.25
  EXPECT_EQ(R().cMAngle(), 4);
  EXPECT_EQ(R().cMSpeed(), 0.75f);
  EXPECT_EQ(R().cXadd(), 9.0f);
}

TEST_F(MotionTest, SetMotionStoresTheAngleInTheGamesUnits) {
  struct Case {
    int perTurn, id, angle, storedAngle;
    float x, y;
  } cases[] = {
      {256, 48, 64 + 256, 64, 3.0f, 0.0f},        // right; the angle is masked to the table
      {4096, 48, 64, 1024, 3.0f, 0.0f},           // 256-table angle x 16
      {4096, 207, 2048 + 4096, 2048, 0.0f, 3.0f}, // down
      {256, 207, 1000, 62, 2.9979672f, -0.11042167f},  // 4096-table angle >> 4
  };
  for (const Case& c : cases) {
    Units(c.perTurn);
    Run(c.id, 0, c.angle, 0, 300, 0);
    EXPECT_EQ(R().cXadd(), c.x) << c.id << " " << c.angle;
    EXPECT_EQ(R().cYadd(), c.y) << c.id << " " << c.angle;
    EXPECT_EQ(R().cMAngle(), c.storedAngle) << c.id << " " << c.angle;
    EXPECT_EQ(R().cMSpeed(), 3.0f);
  }
}

TEST_F(MotionTest, ThrustRoundsEachProductToAFloatAndRecomputesThePolarPair) {
  R().set_cXadd(1.0f);
  Run(49, 0, 1, 0, 200, 0);  // 2.0 at angle 1 of 256
  // 1 + float(2 sin(1 step)); adding the double product would give 1.0490824.
  EXPECT_EQ(R().cXadd(), 1.0490825f);
  EXPECT_EQ(R().cYadd(), -1.9993976f);
  EXPECT_EQ(R().cMAngle(), 20);  // atan2(1.049, 1.999) is 19.69 steps
  EXPECT_FLOAT_EQ(R().cMSpeed(), std::hypot(1.0490825f, 1.9993976f));

  // The 4096 twin: a thrust straight down of 0.5 on a still object.
  R().set_cXadd(0), R().set_cYadd(0);
  Run(208, 0, 2048, 0, 50, 0);
  EXPECT_EQ(R().cXadd(), 0.0f);
  EXPECT_EQ(R().cYadd(), 0.5f);
  EXPECT_EQ(R().cMAngle(), 128);
  EXPECT_EQ(R().cMSpeed(), 0.5f);
}

TEST_F(MotionTest, DampedThrustWithoutADampingVariableReplacesTheVelocity) {
  R().set_cXadd(50), R().set_cYadd(-50);
  Run(113, 0, 64, 0, 200, 0);
  EXPECT_EQ(R().cXadd(), 2.0f);
  EXPECT_EQ(R().cYadd(), 0.0f);
  EXPECT_EQ(R().cMAngle(), 64);
  EXPECT_EQ(R().cMSpeed(), 2.0f);

  R().set_fUser(0, 0.5f);  // damping 0.5, thrust 1 upward
  Run(113, 0, 0, 0, 100, kVarF0);
  EXPECT_EQ(R().cXadd(), 1.0f);
  EXPECT_EQ(R().cYadd(), -1.0f);
  EXPECT_EQ(R().cMAngle(), 32);
}

TEST_F(MotionTest, AddedPolarMotionTruncatesTheAngle) {
  // (right, 1) + (up, 0.01): 63.59 steps, stored as 63 (rounding gives 64).
  R().set_cMAngle(0);
  R().set_cMSpeed(0.01f);
  R().set_cXadd(5);
  Run(111, 0, 64, 0, 100, 0);
  EXPECT_EQ(R().cMAngle(), 63);
  EXPECT_FLOAT_EQ(R().cMSpeed(), 1.00005f);
  EXPECT_EQ(R().cXadd(), 5.0f);
}

TEST_F(MotionTest, PolarMovesOfTheNextPosition) {
  R().set_cXnpos(10), R().set_cYnpos(10);
  Run(90, 0, 128 + 256, 0, 250, 0);  // down 2.5
  EXPECT_EQ(R().cXnpos(), 10.0f);
  EXPECT_EQ(R().cYnpos(), 12.5f);
  Units(256);
  Run(224, 0, 3072, 0, 100, 0);  // left 1 on the 4096 table, whatever S
  EXPECT_EQ(R().cXnpos(), 9.0f);
  EXPECT_EQ(R().cYnpos(), 12.5f);
}

TEST_F(MotionTest, PlaceNextAtPolarFromTheLastRecordPlacesTheSpare) {
  ObjectRecord& last = R(2);
  last.set_cXnpos(100), last.set_cYnpos(50);
  last.set_b(0, 60), last.set_b(1, 4);  // angle 64 = right
  Run(106, 2, kVarB0, kVarB1, 300, 0);
  ObjectRecord& spare = R(3);
  EXPECT_EQ(spare.cXnpos(), 103.0f);
  EXPECT_EQ(spare.cYnpos(), 50.0f);
  EXPECT_EQ(spare.b(0), 64);  // variable a1 of the placed record
  EXPECT_EQ(last.b(0), 60);

  // The spare itself has no next record: nothing happens.
  const ObjectRecord before = spare;
  Run(106, 3, kVarB0, kVarB1, 300, 0);
  EXPECT_EQ(std::memcmp(&before, &spare, sizeof before), 0);
}

TEST_F(MotionTest, RideObjectAddsTheLastDisplacementOnTheAxesAsked) {
  R(1).set_cXlsadd(2), R(1).set_cYlsadd(3);
  struct Case {
    int axes;
    float x, y;
  } cases[] = {{0, 2, 3}, {1, 2, 0}, {2, 0, 3}, {3, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    R().set_cXnpos(0), R().set_cYnpos(0);
    Run(258, 0, 1, 0, c.axes, 0);
    EXPECT_EQ(R().cXnpos(), c.x) << c.axes;
    EXPECT_EQ(R().cYnpos(), c.y) << c.axes;
  }
  R().set_b(0, 1);
  Run(258, 0, 99, kVarB0, 0, 0);  // record from b0
  EXPECT_EQ(R().cXnpos(), 2.0f);
  Run(258, 0, 99, 0, 0, 0);  // no record 99
  EXPECT_EQ(R().cXnpos(), 2.0f);
}

// Direction d of N directions: the unit vector of the table times v, and
// the polar pair (d in S units, v).
TEST_F(MotionTest, MoveInDirectionForEveryDirectionCount) {
  struct Case {
    int id, n, d;
  } cases[] = {{65, 16, 4}, {65, 16, 16 + 3}, {62, 32, 8}, {62, 32, 5}, {59, 64, 47}, {56, 128, 100}};
  for (int perTurn : {256, 4096}) {
    Units(perTurn);
    for (const Case& c : cases) {
      const int d = c.d & (c.n - 1);
      Run(c.id, 0, c.d, 0, 250, 0);
      const int32_t* x = DirectionVectorX(c.n);
      const int32_t* y = DirectionVectorY(c.n);
      EXPECT_EQ(R().cXadd(), static_cast<float>(x[d] * 2.5 / 10000)) << c.id << " " << c.d;
      EXPECT_EQ(R().cYadd(), static_cast<float>(y[d] * 2.5 / 10000)) << c.id << " " << c.d;
      EXPECT_EQ(R().cMAngle(), d * perTurn / c.n) << c.id << " " << c.d;
      EXPECT_EQ(R().cMSpeed(), 2.5f);
    }
  }
  // Right in 16 directions is exactly the speed.
  Run(65, 0, 4, 0, 250, 0);
  EXPECT_EQ(R().cXadd(), 2.5f);
  EXPECT_EQ(R().cYadd(), 0.0f);
}

TEST_F(MotionTest, ThrustInDirectionAddsAndRecomputes) {
  R().set_cXadd(1), R().set_cYadd(0);
  Run(66, 0, 0, 0, 100, 0);  // up 1 in 16 directions
  EXPECT_EQ(R().cXadd(), 1.0f);
  EXPECT_EQ(R().cYadd(), -1.0f);
  EXPECT_EQ(R().cMAngle(), 32);
  EXPECT_FLOAT_EQ(R().cMSpeed(), std::sqrt(2.0f));
  Run(57, 0, 64 + 128, 0, 200, 0);  // down 2 in 128 directions, masked
  EXPECT_EQ(R().cYadd(), 1.0f);
  EXPECT_EQ(R().cMAngle(), 96);
}

// Directions of vectors that lie just either side of the first boundary
// (half a step clockwise from up), on the direction table (100 pixels) and
// on the computed path (200 pixels).
TEST_F(MotionTest, DirectionToObjectAtTheBoundaries) {
  struct Case {
    int id, n;
    float dx, dy;
    int expected;
  } cases[] = {
      {67, 16, 19, -100, 0},  {67, 16, 20, -100, 1},  {67, 16, -20, -100, 15}, {67, 16, 20, 100, 7},
      {67, 16, 39, -200, 0},  {67, 16, 40, -200, 1},  {67, 16, -40, -200, 15}, {67, 16, 40, 200, 7},
      {64, 32, 9, -100, 0},   {64, 32, 10, -100, 1},  {64, 32, -20, -200, 31}, {64, 32, 20, 200, 15},
      {61, 64, 4, -100, 0},   {61, 64, 5, -100, 1},   {61, 64, -10, -200, 63}, {61, 64, 10, 200, 31},
      {58, 128, 2, -100, 0},  {58, 128, 3, -100, 1},  {58, 128, -5, -200, 127}, {58, 128, 5, 200, 63},
      {67, 16, 0, 0, 0},  // on the target: the table's centre
  };
  for (const Case& c : cases) {
    R(1).set_cXnpos(c.dx), R(1).set_cYnpos(c.dy);
    R().set_b(0, -1);
    Run(c.id, 0, 1, 0, kVarB0, 0);
    EXPECT_EQ(R().b(0), c.expected) << c.id << " (" << c.dx << ", " << c.dy << ")";
  }
}

TEST_F(MotionTest, DirectionToAFarObjectUsesTheIntegerVector) {
  // (197.25, -39.5) is 3.49 steps of 16; the integer vector (197, -39) is 3.51.
  R().set_centreX(1), R(1).set_centreX(1);
  R(1).set_cXnpos(197.25f), R(1).set_cYnpos(-39.5f);
  Run(67, 0, 0, kVarB1, kVarB0, 0);  // target from b1 = 1
  EXPECT_EQ(R().b(0), 0);            // b1 is 0: the target is record 0 itself
  R().set_b(1, 1);
  Run(67, 0, 0, kVarB1, kVarB0, 0);
  EXPECT_EQ(R().b(0), 4);
}

TEST_F(MotionTest, DirectionAndAngleToItselfLookBackAlongTheFramesMotion) {
  R().set_cXpos(10), R().set_cXnpos(12);  // moving right this frame
  Run(55, 0, 0, 0, kVarB0, 0);
  EXPECT_EQ(R().b(0), 192);
  Run(209, 0, 0, 0, kVarB0, 0);
  EXPECT_EQ(R().b(0), 3072);
  Run(67, 0, 0, 0, kVarB0, 0);
  EXPECT_EQ(R().b(0), 12);
}

TEST_F(MotionTest, AngleToObjectUsesItsOwnStepsWhateverS) {
  Units(4096);
  R().set_centreX(5), R().set_centreY(5);
  R(1).set_cXnpos(10), R(1).set_cYnpos(0);  // centre (10, 0) vs (5, 5): up-right
  Run(55, 0, 1, 0, kVarB0, 0);
  EXPECT_EQ(R().b(0), 32);
  Run(209, 0, 1, 0, kVarB0, 0);
  EXPECT_EQ(R().b(0), 512);
  R().set_b(0, -7);
  Run(55, 0, 44, 0, kVarB0, 0);  // no record 44: nothing written
  EXPECT_EQ(R().b(0), -7);
}

TEST_F(MotionTest, DirectionOfVelocity) {
  struct Case {
    int id;
    float x, y;
    int retVal, result;
  } cases[] = {
      {143, 0.05f, 0, 0, -1},  // too short: unchanged
      {143, 100, 100, 1, 3},   // (50, 50): down-right
      {143, 12.8f, 0, 1, 2},   // x 10 is 128: halved to 6
      {143, 300, 0, 0, -1},    // still too long after halving
      {143, 0, -1, 1, 0},
      {143, 1, -2.4f, 1, 1},   // (10, -24): 22.6 degrees, just past half a step of 8
      {143, 1, -2.5f, 1, 0},   // (10, -25): 21.8 degrees
      {110, -1, -2, 1, 15},    // -26.6 degrees of 16 steps: -1.18 -> 15
      {115, 1, 0.1f, 1, 9},    // 95.7 degrees of 32 steps: 8.5 -> 9
  };
  for (const Case& c : cases) {
    R().set_cXadd(c.x), R().set_cYadd(c.y);
    R().set_cRetVal(7);
    R().set_b(0, -1);
    Run(c.id, 0, kVarB0);
    EXPECT_EQ(R().cRetVal(), c.retVal) << c.id << " " << c.x << "," << c.y;
    EXPECT_EQ(R().b(0), c.result) << c.id << " " << c.x << "," << c.y;
  }
}

TEST_F(MotionTest, VelocityTowardAndDistance) {
  R(1).set_cXnpos(3), R(1).set_cYnpos(4);
  R().set_cMAngle(9), R().set_cMSpeed(9);
  Run(46, 0, 1, 1000, 0, 0);
  EXPECT_FLOAT_EQ(R().cXadd(), 6.0f);
  EXPECT_FLOAT_EQ(R().cYadd(), 8.0f);
  EXPECT_EQ(R().cMAngle(), 9);
  EXPECT_EQ(R().cMSpeed(), 9.0f);

  Run(71, 0, kVarF0, 1, 0, 0);
  EXPECT_EQ(R().fUser(0), 5.0f);

  // On the target's centre the object stops, with no NaN.
  R(1).set_cXnpos(0), R(1).set_cYnpos(0);
  Run(46, 0, 1, 1000, 0, 0);
  EXPECT_EQ(R().cXadd(), 0.0f);
  EXPECT_EQ(R().cYadd(), 0.0f);
  Run(71, 0, kVarF1, 1, 0, 0);
  EXPECT_EQ(R().fUser(1), 0.0f);
}

// The animation commands hand the object to their stepper and keep its
// result in cRetVal; a stopped object or one without an animation set gets
// cRetVal 0 and is not stepped.  The record after the command equals the
// record after the stepper called directly.
TEST_F(MotionTest, AnimationStepsRunTheirOwnStepper) {
  std::vector<ObjectRecord> recs = {test::PlainObject(), test::AnimationSet(1, 16, 16, {3, 7})};
  h.Load(recs);
  struct Case {
    int id;
    int32_t (*stepper)(ObjectRecord&);
  } cases[] = {{80, AnimStepForwardWrap}, {81, AnimStepForwardHold}, {225, AnimStepBackwardWrap},
               {226, AnimStepBackwardHold}};
  for (const Case& c : cases) {
    for (int frame : {1, 3, 4}) {
      ObjectRecord start = test::PlainObject();
      start.set_animSet(1);
      start.set_cNowAnm(1);
      start.set_animLastShown(1);
      start.set_cNowFrm(static_cast<int16_t>(frame));
      start.set_cellsPerRow(4), start.set_cellWidth(16), start.set_cellHeight(16);
      start.set_cRetVal(9);
      ObjectRecord expected = start;
      const int32_t result = c.stepper(expected);
      R() = start;
      Run(c.id, 0);
      EXPECT_EQ(R().cRetVal(), result) << c.id << " frame " << frame;
      expected.set_cRetVal(result);
      EXPECT_EQ(std::memcmp(&R(), &expected, sizeof expected), 0) << c.id << " frame " << frame;
    }
    ObjectRecord still = test::PlainObject(kStateStopped);
    still.set_animSet(1);
    still.set_cRetVal(9);
    R() = still;
    Run(c.id, 0);
    still.set_cRetVal(0);
    EXPECT_EQ(std::memcmp(&R(), &still, sizeof still), 0) << c.id;

    for (int set : {0, 9}) {  // no set, a set outside the table
      ObjectRecord none = test::PlainObject();
      none.set_animSet(set);
      none.set_cRetVal(9);
      R() = none;
      Run(c.id, 0);
      none.set_cRetVal(0);
      EXPECT_EQ(std::memcmp(&R(), &none, sizeof none), 0) << c.id << " set " << set;
    }
  }
}

TEST_F(MotionTest, IndicesOutsideTheTableChangeNothing) {
  R(1).set_cXnpos(3);
  std::vector<ObjectRecord> before = g_objects.records;
  for (int id : {28, 29, 84, 85, 125, 134, 135, 258, 48, 49, 113, 111, 90, 106, 56, 57, 58, 143, 46, 55, 71, 80})
    for (int obj : {-1, 4, 1 << 30}) Run(id, obj, 1, 1, 1, 1);
  ASSERT_EQ(before.size(), g_objects.records.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(std::memcmp(&before[i], &g_objects.records[i], sizeof before[i]), 0) << i;
}

}  // namespace
}  // namespace hv
