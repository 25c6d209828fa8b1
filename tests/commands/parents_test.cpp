#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "commands/command_table.h"
#include "engine/angles.h"
#include "engine/object_table.h"
#include "core/runtime_options.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

constexpr int kF0 = 400;
constexpr int kF1 = 401;

// Record 1 is the parent at (100, 50) with velocity (1.5, -2); record 3 its
// child (cParent -2) with offset (5, -2) and var f0, f1 = (1.5, 0.25).
class Parents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildAllMathTables(); }
  void SetUp() override {
    ObjectRecord parent = test::PlainObject();
    parent.set_cXnpos(100.0f);
    parent.set_cYnpos(50.0f);
    parent.set_cXadd(1.5f);
    parent.set_cYadd(-2.0f);
    ObjectRecord child = test::PlainObject(kStateStopped);
    child.set_cParent(-2);
    child.set_cInitX(5);
    child.set_cInitY(-2);
    child.set_cXadd(0.5f);
    child.set_cYadd(0.5f);
    child.setf(rf::f0, 1.5f);
    child.setf(rf::f0 + 1, 0.25f);
    child.set_cRetVal(7);
    h.Load({test::PlainObject(), parent, test::PlainObject(), child});
  }
  ObjectRecord& P() { return h.At(1); }
  ObjectRecord& C() { return h.At(3); }
  void Run(int id, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    RunCommand(id, 3, a1, a2, a3, a4);
  }
  test::Harness h;
};

TEST_F(Parents, PlaceOnTheParent) {
  Run(120, kF0, kF1);
  EXPECT_EQ(C().cXnpos(), 1.5f + 100.0f + 5.0f);
  EXPECT_EQ(C().cYnpos(), 0.25f + 50.0f - 2.0f);
  EXPECT_EQ(C().cRetVal(), 1);
  P().set_state(kStateStopped);
  P().set_centreX(10);
  P().set_centreY(20);
  C().set_centreX(4);
  C().set_centreY(2);
  Run(231, kF0, kF1);
  EXPECT_EQ(C().cXnpos(), 1.5f + 6.0f + 100.0f);
  EXPECT_EQ(C().cYnpos(), 0.25f + 18.0f + 50.0f);
  EXPECT_EQ(C().cRetVal(), 0);
}

TEST_F(Parents, ParentVelocity) {
  Run(121, kF0, kF1);
  EXPECT_EQ(C().fUser(0), 1.5f);
  EXPECT_EQ(C().fUser(1), -2.0f);
  EXPECT_EQ(C().cRetVal(), 1);
  Run(122, kF0, kF1);
  EXPECT_EQ(C().fUser(0), 2.0f);
  EXPECT_EQ(C().fUser(1), -1.5f);
  // Into cRetVal itself: the active flag comes last.
  P().set_state(kStateStopped);
  Run(121, 1, kF1);
  EXPECT_EQ(C().cRetVal(), 0);
}

TEST_F(Parents, StateFromTheParent) {
  Run(232);
  EXPECT_EQ(C().state(), kStateRunning);
  P().set_cNowFrm(3);
  C().set_parentFrame(3);
  C().set_state(kStateStopped);
  Run(236);
  EXPECT_EQ(C().state(), kStateRunning);
  C().set_parentFrame(4);
  Run(236);
  EXPECT_EQ(C().state(), kStateStopped);
  C().set_parentFrame(3);
  P().set_state(kStateStopped);
  Run(236);
  EXPECT_EQ(C().state(), kStateStopped);
  // Without a parent slot 236 leaves the state; slot 232 copies its own.
  C().set_cParent(0);
  C().set_state(kStateRemoved);
  Run(236);
  Run(232);
  EXPECT_EQ(C().state(), kStateRemoved);
}

TEST_F(Parents, ParentsOutsideTheTableAreNothing) {
  for (int32_t parent : {1000, -4, INT32_MAX, INT32_MIN}) {
    C().set_cParent(parent);
    const ObjectRecord before = C();
    for (int id : {120, 121, 122, 202, 231, 232, 236}) Run(id, kF0, kF1, 1, 0);
    EXPECT_EQ(std::memcmp(&C(), &before, sizeof before), 0) << parent;
  }
}

TEST_F(Parents, FollowWithoutTurning) {
  // Exact trigonometry: the parent's position plus the offset.
  Run(202, kF0, kF1, 0, 1);
  EXPECT_FLOAT_EQ(C().cXnpos(), 100.0f + 5.0f + 1.5f);
  EXPECT_FLOAT_EQ(C().cYnpos(), 50.0f - 2.0f + 0.25f);
  EXPECT_EQ(C().cRetVal(), 1);
  // Through the tables the offset's direction is rounded to a game angle:
  // exact along an axis, close otherwise.
  Run(202, kF0, kF1, 0, 0);
  EXPECT_NEAR(C().cXnpos(), 106.5f, 0.1f);
  EXPECT_NEAR(C().cYnpos(), 48.25f, 0.1f);
  C().set_cInitY(0);
  C().setf(rf::f0 + 1, 0.0f);
  Run(202, kF0, kF1, 0, 0);
  EXPECT_EQ(C().cXnpos(), 106.5f);
  EXPECT_EQ(C().cYnpos(), 50.0f);
}

// A parent turned a quarter turn puts a child whose offset points up on its
// right; the copy flag takes the parent's angle.
TEST_F(Parents, FollowTurnedWithTheParent) {
  for (int32_t units : {256, 4096}) {
    g_options.angle.perTurn = units;
    g_options.angle.mask = units - 1;
    g_options.angle.radiansPerUnit = 3.141592653589793 / (units * 0.5);
    for (int32_t exact : {0, 1}) {
      SetUp();
      C().set_cInitX(0);
      C().set_cInitY(-10);
      C().setf(rf::f0, 0.0f);
      C().setf(rf::f0 + 1, 0.0f);
      P().set_dAngle(units / 4);
      P().set_centreX(8);
      P().set_centreY(8);
      C().set_centreX(8);
      C().set_centreY(8);
      Run(202, kF0, kF1, 1, exact);
      EXPECT_FLOAT_EQ(C().cXnpos(), 110.0f) << units << " " << exact;
      EXPECT_NEAR(C().cYnpos(), 50.0f, 1e-5) << units << " " << exact;
      EXPECT_EQ(C().dAngle(), units / 4);
    }
  }
}

TEST_F(Parents, FollowWithDifferentCentres) {
  // Child centre (2, 2), parent centre (10, 10): the child's centre is put
  // on the parent's, then moved by the offset.
  P().set_centreX(10);
  P().set_centreY(10);
  C().set_centreX(2);
  C().set_centreY(2);
  C().setf(rf::f0, 0.0f);
  C().setf(rf::f0 + 1, 0.0f);
  Run(202, kF0, kF1, 0, 1);
  EXPECT_FLOAT_EQ(C().cXnpos(), 100.0f + 5.0f);
  EXPECT_FLOAT_EQ(C().cYnpos(), 50.0f - 2.0f);
}

}  // namespace
}  // namespace hv
