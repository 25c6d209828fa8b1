#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "commands/command_table.h"
#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/interpreter.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

constexpr int kVarB0 = 100, kVarB1 = 101, kVarF0 = 400, kVarF1 = 401, kVarF2 = 402;

// A running plain object at (x, y), current and next position alike, with
// the hit box (0, 0)-(w, h).
ObjectRecord BoxAt(float x, float y, int w = 10, int h = 10) {
  ObjectRecord r = test::PlainObject();
  r.set_cXpos(x), r.set_cXnpos(x);
  r.set_cYpos(y), r.set_cYnpos(y);
  r.set_cHitX2(w), r.set_cHitY2(h);
  return r;
}
// A circle of radius r centred on (x, y).
ObjectRecord CircleAt(float x, float y, int radius) {
  ObjectRecord r = BoxAt(x, y);
  r.set_cHitRan(radius);
  return r;
}

class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildAllMathTables();
    g_engine = EngineState{};
  }
  void Load(const std::vector<ObjectRecord>& recs) { h.Load(recs); }
  void Run(int id, int obj, int a1 = 0, int a2 = 0, int a3 = 0, int a4 = 0) { RunCommand(id, obj, a1, a2, a3, a4); }
  ObjectRecord& R(int i = 0) { return h.At(i); }

  test::Harness h;
};

// Record 0 is the box (0, 0)-(10, 10); record 1 a box of the same size at
// the position given.
TEST_F(HitTest, EdgesAndTheMargin) {
  struct Case {
    int id;
    float margin, x, y;
    bool hit;
  } cases[] = {
      {105, 0.999f, 10, 0, true},    // a shared edge overlaps
      {105, 0.999f, 0, -10, true},
      {105, 0.999f, 10.5f, 0, false},
      {210, 0.999f, 10, 10, true},   // zoomed boxes at 100% share a corner
      {210, 0.999f, 10.5f, 0, false},
      {19, 2.0f, 12, 0, true},       // the margin finds a box 2 pixels away
      {105, 2.0f, 12, 0, false},     // the depth test has no margin
      {19, 0.999f, 10.999f, 0, true},
      {19, 0.999f, 0, 10.999f, true},
      {19, 0.999f, -10.999f, 0, true},
      {19, 0.999f, 11, 0, false},    // a whole pixel away
      {19, 0.999f, 0, -11, false},
      {19, 0.0f, 10, 0, true},
  };
  for (const Case& c : cases) {
    ObjectRecord a = BoxAt(0, 0), b = BoxAt(c.x, c.y);
    a.set_dZoom(100), b.set_dZoom(100);
    a.set_dDrawX2(10), a.set_dDrawY2(10), b.set_dDrawX2(10), b.set_dDrawY2(10);
    Load({a, b});
    g_engine.hitMargin = c.margin;
    Run(c.id, 0, 0, 1);
    EXPECT_EQ(R().cRetVal(), c.hit ? 1 : 0) << c.id << " margin " << c.margin << " at " << c.x << "," << c.y;
    EXPECT_EQ(R().cHitEvt(), c.hit ? 1 : 0) << c.id;
  }
}

TEST_F(HitTest, BookkeepingOverARange) {
  ObjectRecord stopped = BoxAt(1, 1), path = BoxAt(2, 2);
  stopped.set_state(kStateStopped);
  path.set_kind(kKindPath);
  ObjectRecord away = BoxAt(100, 100);
  away.set_cHitEvt(77);
  Load({BoxAt(5, 5), BoxAt(0, 0), stopped, path, away, BoxAt(8, 8), BoxAt(3, 0)});
  R(0).set_cHitEvt(42), R(0).set_cRetVal(42);
  R(1).set_cHitEvt(9);
  Run(19, 0, -5, 1000);  // the range holds obj and reaches past both ends
  EXPECT_EQ(R().cRetVal(), 3);  // records 1, 5 and 6
  EXPECT_EQ(R().cHitEvt(), 6);  // the last hit
  for (int i : {1, 5, 6}) EXPECT_EQ(R(i).cHitEvt(), 0) << i;  // obj is record 0
  EXPECT_EQ(R(2).cHitEvt(), 0);
  EXPECT_EQ(R(4).cHitEvt(), 77);

  // The range from variables, and obj never its own hit.
  R(5).set_b(0, 5), R(5).set_b(1, 6);
  Run(19, 5, 0, 0, kVarB0, kVarB1);
  EXPECT_EQ(R(5).cRetVal(), 1);
  EXPECT_EQ(R(5).cHitEvt(), 6);
  EXPECT_EQ(R(6).cHitEvt(), 5);

  // A range whose last index is below its first tests nothing.
  Run(19, 0, 6, 1);
  EXPECT_EQ(R().cRetVal(), 0);
  EXPECT_EQ(R().cHitEvt(), 0);
}

// The tester's current box is placed beside the other object's; next
// positions overlap.  The bits say where the tester came from.
TEST_F(HitTest, SideBitsForEachApproach) {
  struct Case {
    float fromX, fromY;
    int bits;
  } cases[] = {
      {0, 12, 1},    // from below
      {-12, 0, 2},   // from the left
      {0, -12, 4},   // from above
      {12, 0, 8},    // from the right
      {-12, 12, 3},  // from below left
      {12, -12, 12}, // from above right
      {-12, -12, 6},
      {12, 12, 9},
      {2, 3, 0},     // already overlapping
      {0, 10, 0},    // sharing an edge is not beyond it
  };
  for (int id : {19, 105, 210}) {
    for (const Case& c : cases) {
      ObjectRecord tester = BoxAt(0, 0), other = BoxAt(0, 0);
      tester.set_cXpos(c.fromX), tester.set_cYpos(c.fromY);
      tester.set_dZoom(100), other.set_dZoom(100);
      other.set_cHitDir(99);
      Load({tester, other});
      Run(id, 0, 1, 1);
      ASSERT_EQ(R().cRetVal(), 1);
      EXPECT_EQ(R(1).cHitDir(), id == 210 ? 99 : c.bits) << id << " from " << c.fromX << "," << c.fromY;
      EXPECT_EQ(R(1).cHitEvt(), 0);
    }
  }
}

TEST_F(HitTest, DepthTolerance) {
  for (int id : {105, 212}) {
    ObjectRecord a = BoxAt(0, 0), b = BoxAt(5, 5);
    a.set_dZoom(100), b.set_dZoom(100);
    a.set_cZnpos(1.0f), b.set_cZnpos(2.5f);
    Load({a, b});
    Run(id, 0, 1, 1, 150);
    EXPECT_EQ(R().cRetVal(), 1) << id;
    Run(id, 0, 1, 1, 149);
    EXPECT_EQ(R().cRetVal(), 0) << id;
    R(1).set_cZnpos(-0.5f);
    Run(id, 0, 1, 1, 150);
    EXPECT_EQ(R().cRetVal(), 1) << id;
  }
}

TEST_F(HitTest, ZoomedBoxesScaleAboutTheDrawnCell) {
  // Cell 10 x 10 drawn at (0, 0); box (0, 0)-(10, 10).  At 200% it spans
  // -5..15; the other box (unzoomed) starts at 14.
  ObjectRecord a = BoxAt(0, 0), b = BoxAt(14, 0);
  a.set_dDrawX2(10), a.set_dDrawY2(10);
  b.set_dDrawX2(10), b.set_dDrawY2(10), b.set_dZoom(100);
  struct Case {
    float zoom, sx;
    int cellWidth;
    bool hit;
  } cases[] = {
      {100, 0, 10, false},
      {200, 0, 10, true},
      {9999, 20, 10, true},   // the drawn size over the cell size: 2
      {9999, 10, 10, false},
      {9999, 20, 0, false},   // no cell width: unscaled, no division
  };
  for (const Case& c : cases) {
    a.set_dZoom(c.zoom), a.set_dSXsize(c.sx), a.set_dSYsize(10), a.set_cellWidth(c.cellWidth), a.set_cellHeight(10);
    Load({a, b});
    Run(210, 0, 1, 1);
    EXPECT_EQ(R().cRetVal(), c.hit ? 1 : 0) << c.zoom << " " << c.sx << " " << c.cellWidth;
  }
  // A box on the far side: -5 is reached at 200% only.
  b.set_cXnpos(-15), b.set_cXpos(-15);
  a.set_dZoom(200);
  Load({a, b});
  Run(210, 0, 1, 1);
  EXPECT_EQ(R().cRetVal(), 1);
}

TEST_F(HitTest, HitBoxInRectangle) {
  Load({BoxAt(10, 10)});
  struct Case {
    int l, t, r, b, hit;
  } cases[] = {{20, 20, 30, 30, 1}, {21, 10, 30, 30, 0}, {0, 0, 10, 10, 1}, {0, 0, 9, 30, 0}, {12, 12, 14, 14, 1}};
  for (const Case& c : cases) {
    R().set_cRetVal(5);
    Run(175, 0, c.l, c.t, c.r, c.b);
    EXPECT_EQ(R().cRetVal(), c.hit) << c.l << "," << c.t << "," << c.r << "," << c.b;
  }
  Run(136, 0, -1, -2, 3, 4);
  EXPECT_EQ(R().cHitX1(), -1);
  EXPECT_EQ(R().cHitY1(), -2);
  EXPECT_EQ(R().cHitX2(), 3);
  EXPECT_EQ(R().cHitY2(), 4);
}

// Record 1 is the parent, 2 and 4 its children; 3 and 5 other objects.
TEST_F(HitTest, GroupTestCountsEachCandidateOnceAndNeverAChild) {
  ObjectRecord parent = BoxAt(0, 0), left = BoxAt(-30, 0), right = BoxAt(30, 0);
  left.set_cParent(-1);   // record 2 -> 1
  right.set_cParent(-3);  // record 4 -> 1
  ObjectRecord wide = BoxAt(-25, 5, 70, 10);  // touches all three members
  wide.set_cYpos(50);                         // and came from below them
  ObjectRecord far = BoxAt(300, 0);
  ObjectRecord nearLeft = BoxAt(-35, -5);
  nearLeft.set_cXpos(-60);  // came from the left into the left child
  Load({test::PlainObject(kStateStopped), parent, left, wide, right, far, nearLeft});
  g_engine.hitMargin = 0.0f;
  Run(251, 1, 0, 6);
  EXPECT_EQ(R(1).cRetVal(), 2);  // records 3 and 6; not the children 2 and 4
  EXPECT_EQ(R(1).cHitEvt(), 6);
  EXPECT_EQ(R(3).cHitEvt(), 1);
  EXPECT_EQ(R(3).cHitDir(), 4);  // the last member (4) lies above where 3 was: 4
  EXPECT_EQ(R(6).cHitEvt(), 1);
  EXPECT_EQ(R(6).cHitDir(), 8);  // the left child came from its right
  EXPECT_EQ(R(2).cHitEvt(), 0);
  EXPECT_EQ(R(5).cHitEvt(), 0);

  // A group whose members are all stopped has an empty bounding box.
  for (int i : {1, 2, 4}) R(i).set_state(kStateStopped);
  Run(251, 1, 0, 6);
  EXPECT_EQ(R(1).cRetVal(), 0);
}

// PushSelf: obj 0 against walls; current positions say where it came from.
TEST_F(HitTest, PushSelfWithOneHit) {
  ObjectRecord obj = BoxAt(-8, 8);  // next position overlaps the wall by 2 both ways
  obj.set_cXpos(-12), obj.set_cYpos(12);  // came from below left: bits 3
  obj.set_cXadd(4), obj.set_cYadd(-4);
  Load({obj, BoxAt(0, 0)});
  g_engine.hitMargin = 0.0f;
  Run(91, 0, 1, 1, kVarB0, 15);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_EQ(R().cHitEvt(), 1);
  EXPECT_EQ(R().b(0), 3);
  EXPECT_EQ(R().cYnpos(), 11.0f);  // top one pixel below the wall's bottom (10)
  EXPECT_EQ(R().cXnpos(), -8.0f);
  EXPECT_EQ(R().cYadd(), 0.0f);
  EXPECT_EQ(R().cXadd(), 4.0f);
  EXPECT_EQ(R(1).cHitEvt(), 0);
  EXPECT_EQ(R(1).cHitDir(), 3);

  // Mask 0: nothing pushed, cRetVal 0, the side bits still written.
  Load({obj, BoxAt(0, 0)});
  Run(91, 0, 1, 1, kVarB0, 0);
  EXPECT_EQ(R().cRetVal(), 0);
  EXPECT_EQ(R().b(0), 3);
  EXPECT_EQ(R().cYnpos(), 8.0f);
  EXPECT_EQ(R(1).cHitEvt(), 0);

  // Each clean side.
  struct Case {
    float fromX, fromY, x, y;
    int bits;
  } cases[] = {{-12, 0, -8, 0, 2}, {12, 0, 8, 0, 8}, {0, -12, 0, -8, 4}, {0, 12, 0, 8, 1}};
  const float wantX[] = {-11, 11, 0, 0}, wantY[] = {0, 0, -11, 11};
  for (int k = 0; k < 4; ++k) {
    const Case& c = cases[k];
    ObjectRecord o = BoxAt(c.x, c.y);
    o.set_cXpos(c.fromX), o.set_cYpos(c.fromY);
    Load({o, BoxAt(0, 0)});
    Run(91, 0, 1, 1, kVarB0, 15);
    EXPECT_EQ(R().cRetVal(), 1) << k;
    EXPECT_EQ(R().cXnpos(), wantX[k]) << k;
    EXPECT_EQ(R().cYnpos(), wantY[k]) << k;
    EXPECT_EQ(R(1).cHitDir(), c.bits) << k;
  }
}

TEST_F(HitTest, PushSelfWithTwoHits) {
  // Falling onto two floor blocks side by side: both from above (4).  The
  // later block pushes obj up; the earlier then needs no correction but is
  // handled all the same.
  ObjectRecord obj = BoxAt(5, -7);
  obj.set_cYpos(-15);
  obj.set_cYadd(3);
  Load({obj, BoxAt(0, 0), BoxAt(10, 0)});
  g_engine.hitMargin = 0.0f;
  Run(91, 0, 1, 2, kVarB0, 15);
  EXPECT_EQ(R().cRetVal(), 2);
  EXPECT_EQ(R().cYnpos(), -11.0f);
  EXPECT_EQ(R().cYadd(), 0.0f);
  EXPECT_EQ(R().cHitEvt(), 2);  // only the hit whose correction was made
  EXPECT_EQ(R().b(0), 4);
  for (int i : {1, 2}) {
    EXPECT_EQ(R(i).cHitEvt(), 0) << i;
    EXPECT_EQ(R(i).cHitDir(), 4) << i;
  }

  // Two hits entered diagonally (3): neither is handled.
  ObjectRecord diag = BoxAt(-8, 8);
  diag.set_cXpos(-12), diag.set_cYpos(12);
  ObjectRecord second = BoxAt(1, 0);
  Load({diag, BoxAt(0, 0), second});
  R(2).set_cHitDir(55);
  Run(91, 0, 1, 2, kVarB0, 15);
  EXPECT_EQ(R().cRetVal(), 0);
  EXPECT_EQ(R().cHitEvt(), 0);
  EXPECT_EQ(R().cYnpos(), 8.0f);
  EXPECT_EQ(R().b(0), 3);
  EXPECT_EQ(R(2).cHitDir(), 55);
  for (int i : {1, 2}) EXPECT_EQ(R(i).cHitEvt(), 0) << i;  // the chain is cleared
}

TEST_F(HitTest, PushOthersMovesTheHitsOnly) {
  ObjectRecord obj = BoxAt(-8, 0);  // came from the left into record 1
  obj.set_cXpos(-12);
  obj.set_cXadd(4);
  ObjectRecord below = BoxAt(-8, 8);
  below.set_cYpos(30);  // obj was above it: bits 4
  Load({obj, BoxAt(0, 0), below});
  g_engine.hitMargin = 0.0f;
  Run(93, 0, 1, 1, kVarB0, 15);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_EQ(R(1).cXnpos(), 3.0f);  // left one pixel right of obj's right (2)
  EXPECT_EQ(R().cXnpos(), -8.0f);
  EXPECT_EQ(R().cXadd(), 4.0f);
  EXPECT_EQ(R(1).cHitEvt(), 0);
  EXPECT_EQ(R(1).cHitDir(), 2);

  // Two hits on clean sides: each pushed, bits OR-ed.
  Load({obj, BoxAt(0, 0), below});
  Run(93, 0, 1, 2, kVarB0, 15);
  EXPECT_EQ(R().cRetVal(), 2);
  EXPECT_EQ(R().cHitEvt(), 1);  // handled last (the chain runs from the last found)
  EXPECT_EQ(R(1).cXnpos(), 3.0f);
  EXPECT_EQ(R(2).cYnpos(), 11.0f);  // top one pixel below obj's bottom (10)
  EXPECT_EQ(R(2).cHitDir(), 4);
  EXPECT_EQ(R().b(0), 6);
}

TEST_F(HitTest, CircleContacts) {
  struct Case {
    float x, y;
    bool hit;
    int dir;
  } cases[] = {
      {10, 0, false, 0},     // touching circles are not in contact
      {9.99f, 0, true, 64},
      {0, -9.5f, true, 0},
      {-6, 6, true, 160},
      {7.08f, 7.08f, false, 0},  // 10.0126 apart
  };
  for (const Case& c : cases) {
    Load({CircleAt(0, 0, 5), CircleAt(c.x, c.y, 5)});
    Run(53, 0, 0, 1);
    EXPECT_EQ(R().cRetVal(), c.hit ? 1 : 0) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(R(1).cHitDir(), c.dir) << c.x << "," << c.y;
      EXPECT_EQ(R().cHitEvt(), 1);
    }
  }
}

TEST_F(HitTest, ZoomedContactDoublesBothRadiiAt200) {
  ObjectRecord a = CircleAt(0, 0, 5), b = CircleAt(15, 0, 5);
  Load({a, b});
  R().set_dZoom(100), R(1).set_dZoom(100);
  Run(211, 0, 1, 1);
  EXPECT_EQ(R().cRetVal(), 0);
  R().set_dZoom(200), R(1).set_dZoom(200);
  Run(211, 0, 1, 1);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_EQ(R(1).cHitDir(), 64);
  // Percent also at 9999 and more: no drawn size is used.
  R().set_dZoom(10000), R(1).set_dZoom(0);
  Run(211, 0, 1, 1);
  EXPECT_EQ(R().cRetVal(), 1);
}

TEST_F(HitTest, GroupContactLastMemberGivesTheAngle) {
  ObjectRecord parent = CircleAt(0, 0, 5), child = CircleAt(0, 20, 5);
  child.set_cParent(-1);  // record 2 -> 1
  ObjectRecord other = CircleAt(4, 10, 6);  // touches both
  Load({test::PlainObject(kStateStopped), parent, child, other});
  Run(252, 1, 0, 3);
  EXPECT_EQ(R(1).cRetVal(), 1);
  EXPECT_EQ(R(1).cHitEvt(), 3);
  EXPECT_EQ(R(3).cHitEvt(), 1);
  // From the child at (0, 20) to (4, 10): 15.503 steps (from the parent 112.497).
  EXPECT_EQ(R(3).cHitDir(), 16);
  EXPECT_EQ(R(2).cHitEvt(), 0);
}

TEST_F(HitTest, BounceOffMirrorsTheMotionAboutTheNormal) {
  ObjectRecord ball = CircleAt(0, 0, 10);
  ball.set_cMAngle(64), ball.set_cMSpeed(2);
  ball.set_cXadd(2);
  Load({ball, CircleAt(15, 0, 10)});
  Run(75, 0, 1, 1, 50);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_EQ(R().cHitEvt(), 1);
  EXPECT_EQ(R(1).cHitEvt(), 0);
  EXPECT_EQ(R(1).cHitDir(), 64);
  EXPECT_EQ(R().cXnpos(), -5.0f);  // pushed out until the circles touch
  EXPECT_EQ(R().cYnpos(), 0.0f);
  EXPECT_EQ(R().cMAngle(), 192);
  EXPECT_EQ(R().cMSpeed(), 1.0f);
  EXPECT_EQ(R().cXadd(), 2.0f);  // the velocity is not touched

  // A glancing hit from the factor variable: moving up-right (32) onto a
  // circle straight to the right.
  R().set_cXnpos(0), R().set_cMAngle(32), R().set_cMSpeed(2);
  R().set_fUser(0, 1.0f);
  Run(75, 0, 1, 1, 0, kVarF0);
  EXPECT_EQ(R().cMAngle(), 224);  // up-left
  EXPECT_EQ(R().cMSpeed(), 2.0f);
}

TEST_F(HitTest, BounceInsideKeepsTheBallWithinTheRim) {
  ObjectRecord ball = CircleAt(95, 0, 10);
  ball.set_cMAngle(64), ball.set_cMSpeed(2);
  Load({ball, CircleAt(0, 0, 100)});
  Run(117, 0, 0, 1, 100);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_EQ(R(1).cHitEvt(), 0);
  EXPECT_EQ(R(1).cHitDir(), 64);  // from the ring's centre toward the ball
  EXPECT_EQ(R().cXnpos(), 90.0f);
  EXPECT_EQ(R().cMAngle(), 192);
  EXPECT_EQ(R().cMSpeed(), 2.0f);

  // Well inside: no bounce.  Exactly at rH - rA: none either.
  R().set_cXnpos(50);
  Run(117, 0, 0, 1, 100);
  EXPECT_EQ(R().cRetVal(), 0);
  R().set_cXnpos(90);
  Run(117, 0, 0, 1, 100);
  EXPECT_EQ(R().cRetVal(), 0);
}

TEST_F(HitTest, BallCollisionOfEqualMassesExchangesTheVelocities) {
  ObjectRecord a = CircleAt(0, 0, 5), b = CircleAt(9, 0, 5);
  a.set_cXadd(1);
  Load({a, b});
  Run(259, 0, 1, 1);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_EQ(R().cHitEvt(), 1);
  EXPECT_EQ(R(1).cHitEvt(), 0);
  EXPECT_EQ(R(1).cHitDir(), 64);  // the angle of the first ball's velocity before
  EXPECT_EQ(R().cXadd(), 0.0f);
  EXPECT_EQ(R().cYadd(), 0.0f);
  EXPECT_EQ(R().cMSpeed(), 0.0f);
  EXPECT_EQ(R().cXnpos(), 0.0f);
  EXPECT_EQ(R(1).cXadd(), 1.0f);
  EXPECT_EQ(R(1).cXnpos(), 10.0f);  // moved once by its new velocity
  EXPECT_EQ(R(1).cMAngle(), 64);
  EXPECT_EQ(R(1).cMSpeed(), 1.0f);
}

TEST_F(HitTest, BallCollisionReadsMassAndRestitutionOnEachBall) {
  // Mass 3 against mass 1, restitution 0 on one side: both end with the
  // same velocity along the line of centres, (3 x 2) / 4 = 1.5.
  ObjectRecord a = CircleAt(0, 0, 5), b = CircleAt(9, 0, 5);
  a.set_cXadd(2);
  a.set_fUser(0, 3.0f), a.set_fUser(1, 0.0f);
  b.set_fUser(0, 1.0f), b.set_fUser(1, 1.0f);
  Load({a, b});
  Run(259, 0, 1, 1, kVarF0, kVarF1);
  EXPECT_EQ(R().cRetVal(), 1);
  EXPECT_FLOAT_EQ(R().cXadd(), 1.5f);
  EXPECT_FLOAT_EQ(R(1).cXadd(), 1.5f);
  // Centre offsets: the next position is the new centre less the offset.
  ObjectRecord c = CircleAt(-3, -3, 5), d = CircleAt(6, -3, 5);
  c.set_centreX(3), c.set_centreY(3), d.set_centreX(3), d.set_centreY(3);
  d.set_cXadd(-1);
  Load({c, d});
  Run(259, 0, 1, 1);
  EXPECT_EQ(R().cXadd(), -1.0f);
  EXPECT_EQ(R().cXnpos(), -4.0f);
  EXPECT_EQ(R(1).cXadd(), 0.0f);
  EXPECT_EQ(R(1).cXnpos(), 6.0f);
}

TEST_F(HitTest, BallCollisionPassesOverPairsWithNoCollisionToCompute) {
  // Coincident centres, and masses that sum to 0.
  ObjectRecord a = CircleAt(0, 0, 5), same = CircleAt(0, 0, 5), b = CircleAt(9, 0, 5);
  a.set_cXadd(1), a.set_fUser(2, 1.0f);
  same.set_fUser(2, 1.0f);
  b.set_fUser(2, -1.0f);
  b.set_cHitDir(33);
  Load({a, same, b});
  Run(259, 0, 1, 2, kVarF2, 0);
  EXPECT_EQ(R().cRetVal(), 0);
  EXPECT_EQ(R().cXadd(), 1.0f);
  EXPECT_EQ(R().cXnpos(), 0.0f);
  for (int i : {1, 2}) {
    EXPECT_FALSE(std::isnan(R(i).cXnpos()));
    EXPECT_EQ(R(i).cXadd(), 0.0f);
  }
  EXPECT_EQ(R(2).cHitDir(), 33);
}

TEST_F(HitTest, PointLineDistance) {
  struct Case {
    float px, py, ax, ay, bx, by, distance;
  } cases[] = {
      {5, -3, 0, 0, 10, 0, 3},
      {5, 3, 0, 0, 10, 0, -3},   // below a line drawn left to right
      {5, 3, 10, 0, 0, 0, 3},    // the line drawn right to left
      {0, 0, 3, 0, 0, 4, -2.4f},
      {5, 5, 2, 2, 2, 2, 0},     // a line of coincident points
  };
  Load({test::PlainObject()});
  for (const Case& c : cases) {
    ObjectRecord& r = R();
    r.set_fUser(0, c.px), r.set_fUser(1, c.py);
    r.set_fUser(4, c.ax), r.set_fUser(5, c.ay), r.set_fUser(6, c.bx), r.set_fUser(7, c.by);
    Run(223, 0, 411, 400, 401, 404);
    EXPECT_FLOAT_EQ(r.fUser(11), c.distance) << c.px << "," << c.py;
  }
  // Without a line variable the line is all zeros: distance 0.
  R().set_fUser(11, 9);
  Run(223, 0, 411, 400, 401, 0);
  EXPECT_EQ(R().fUser(11), 0.0f);
}

// A walk over a range counts toward the run's command budget by the records
// it looks at, so a program looping over a large range ends its run early.
TEST_F(HitTest, RangeWalksChargeTheirWork) {
  std::vector<ObjectRecord> recs = {test::Program({{19, 2, 4001, 0, 0}, {14, kVarB0, 0, 100, 0}, {5, 0, 0, 0, 0}}),
                                    test::ProgramObject(0)};
  recs.resize(4002, BoxAt(1000, 1000));
  Load(recs);
  g_commandsPerRun = 3000;
  h.RunFrames(1);
  EXPECT_GE(R(1).b(0), 1);
  EXPECT_LE(R(1).b(0), 3);  // a loop of plain commands alone would count to 1000
}

TEST_F(HitTest, CommandsOnARecordOutsideTheTableChangeNothing) {
  Load({CircleAt(0, 0, 5), CircleAt(1, 1, 5), CircleAt(2, 2, 5)});
  const std::vector<ObjectRecord> before = g_objects.records;
  for (int id : {19, 105, 210, 212, 251, 91, 93, 53, 211, 252, 75, 117, 259})
    for (int obj : {-1, 4, 1 << 30}) Run(id, obj, 0, 3);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(std::memcmp(&before[i], &g_objects.records[i], sizeof before[i]), 0) << i;
}

}  // namespace
}  // namespace hv
