#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "engine/move_modes.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"
#include "support/save_writer.h"
#include "particles/emitter_arrays.h"

namespace hv {
namespace {

// Record 0 is the path, record 1 the object following it (initial position
// (100, 50)), record 2 a bystander for the operations that act on records.
class PathFollower : public ::testing::Test {
 public:
  void Use(const ObjectRecord& path, ObjectRecord other = test::PlainObject(kStateStopped)) {
    ObjectRecord obj = test::PlainObject();
    obj.set_cInitX(100);
    obj.set_cInitY(50);
    obj.set_cPthEvt(3);  // the path sits at record 3, so record 0 can be named by operations
    obj.set_dLayer(-1);
    h.Load({test::PlainObject(kStateStopped), obj, other, path});
    RunCommand(17, 1, 0, 0, 0, 0);  // starting values: point 0, the path's speed
  }
  void Step(int n = 1) {
    for (int k = 0; k < n; ++k) PathFollowStep(1);
  }
  ObjectRecord& Obj() { return h.At(1); }
  float X() { return h.At(1).cXnpos(); }
  float Y() { return h.At(1).cYnpos(); }
  test::Harness h;
};

TEST_F(PathFollower, StraightStepsSnapToThePointAndGoOnPastIt) {
  Use(test::Path(3.0f, 0, 0, false, {{1, 0, 0, 0}, {1, 0, 10, 0}, {1, 0, 40, 0}, {0, 0, 40, 0}}));
  std::vector<float> xs;
  for (int f = 0; f < 4; ++f) {
    Step();
    xs.push_back(X());
  }
  EXPECT_EQ(xs, (std::vector<float>{103, 106, 109, 113}));
  EXPECT_EQ(Obj().cPtNPoi(), 1);
  EXPECT_EQ(Y(), 50.0f);
}

TEST_F(PathFollower, APointAtTheNextPositionIsReachedAtOnceWithSpeedZero) {
  Use(test::Path(0.0f, 0, 0, false, {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 5, 5}}));
  Step();
  EXPECT_EQ(Obj().cPtNPoi(), 1);
  EXPECT_EQ(X(), 100.0f);
  Step();
  EXPECT_EQ(Obj().cPtNPoi(), 1);  // the next point is 7 pixels away
}

TEST_F(PathFollower, WaitPoints) {
  for (int16_t wait : {1, 3}) {
    Use(test::Path(2.0f, 0, 0, false, {{1, 0, 0, 0}, {5, wait, 2, 0}, {1, 0, 100, 0}}));
    Step();  // arrives on point 1 and goes on by one step
    EXPECT_EQ(X(), 104.0f);
    std::vector<float> xs;
    for (int f = 0; f < 3; ++f) {
      Step();
      xs.push_back(X());
    }
    // A wait of 1 costs no frame; a wait of 3 stands for 2 frames.
    const std::vector<float> expected = wait == 1 ? std::vector<float>{106, 108, 110} : std::vector<float>{104, 104, 106};
    EXPECT_EQ(xs, expected) << wait;
  }
}

TEST_F(PathFollower, AccelerateAndDecelerateEachFrameUpToTheirLimit) {
  Use(test::Path(1.0f, 0.5f, 0.25f, false, {{1, 0, 0, 0}, {1, 0, 1, 0}, {2, 300, 2, 0}, {1, 0, 200, 0}}));
  Step();  // point 1
  Step();  // point 2: its arrival and its frame
  EXPECT_EQ(Obj().cPtNPoi(), 2);
  EXPECT_EQ(Obj().cPtNSpd(), 2.0f);
  std::vector<float> speeds;
  for (int f = 0; f < 3; ++f) {
    Step();
    speeds.push_back(Obj().cPtNSpd());
  }
  EXPECT_EQ(speeds, (std::vector<float>{2.5f, 3.0f, 3.0f}));

  Use(test::Path(4.0f, 0.0f, 1.5f, false, {{1, 0, 0, 0}, {3, 50, 1, 0}, {1, 0, 200, 0}}));
  speeds.clear();
  for (int f = 0; f < 3; ++f) {
    Step();
    speeds.push_back(Obj().cPtNSpd());
  }
  EXPECT_EQ(speeds, (std::vector<float>{1.0f, 0.5f, 0.5f}));
}

// Operations run on the point reached.  The path's point 1 lies on the
// object's start and the speed is 0, so the first step reaches it.
struct OpCase {
  std::string name;
  PathPoint point1;
  std::function<void(PathFollower&)> check;
};

TEST_F(PathFollower, Operations) {
  const std::vector<OpCase> cases = {
      {"end", {0, 0, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.Obj().cPtNPoi(), -1);
         const ObjectRecord before = t.Obj();
         t.Obj().set_cPtNSpd(5.0f);
         t.Step();  // finished: never followed again
         EXPECT_EQ(t.X(), before.cXnpos());
       }},
      {"set speed", {4, 250, 0, 0}, [](PathFollower& t) { EXPECT_EQ(t.Obj().cPtNSpd(), 2.5f); }},
      {"stop", {8, 0, 0, 0}, [](PathFollower& t) { EXPECT_EQ(t.Obj().cPtNSpd(), 0.0f); }},
      {"jump", {6, 3, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.Obj().cPtNPoi(), 3);
         EXPECT_EQ(t.X(), 130.0f);
         EXPECT_EQ(t.Y(), 90.0f);
       }},
      {"jump to a curve point", {6, 5, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.Obj().cPtNPoi(), 5);
         EXPECT_EQ(t.Obj().cPtNSpd(), 0.01f);  // reset, then one step of a 100-frame curve
       }},
      {"jump outside the points", {6, 120, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.Obj().cPtNPoi(), 1);
         EXPECT_EQ(t.X(), 100.0f);
       }},
      {"jump and rebase", {7, 3, 0, 0}, [](PathFollower& t) {
         // Point 3 (30, 40) now lies on the object: base (-30, -40).
         EXPECT_EQ(t.Obj().cPtNPoi(), 3);
         EXPECT_EQ(t.Obj().pathBaseX(), -30);
         EXPECT_EQ(t.Obj().pathBaseY(), -40);
         EXPECT_EQ(t.X(), 100.0f);
         t.Obj().set_cPtNSpd(5.0f);
         t.Step();  // towards point 4 (60, 40) from the new base
         EXPECT_EQ(t.X(), 105.0f);
         EXPECT_EQ(t.Y(), 50.0f);
       }},
      {"jump and rebase outside the points", {7, -1, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.Obj().cPtNPoi(), 1);
         EXPECT_EQ(t.Obj().pathBaseX(), 0);
       }},
      {"remove a record", {9, 2, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.h.At(2).state(), kStateRemoved);
         EXPECT_EQ(t.h.At(2).cNowFlg(), 2);
         EXPECT_EQ(t.h.At(2).cScrCnt(), 0);  // reset with the flag
       }},
      {"remove with 0: the object itself", {9, 0, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.Obj().state(), kStateRemoved);
         EXPECT_EQ(t.h.At(2).state(), kStateStopped);
       }},
      {"stop a record", {10, 2, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.h.At(2).state(), kStateStopped);
         EXPECT_EQ(t.h.At(2).cScrCnt(), 0);
       }},
      {"start a record", {11, 2, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.h.At(2).state(), kStateRunning);
         EXPECT_EQ(t.h.At(2).cActEvt(), 1);
         EXPECT_EQ(t.h.At(2).cScrCnt(), 1);  // initialised
         EXPECT_EQ(t.h.At(2).cXnpos(), 7.0f);
       }},
      {"start with 0: the object itself, already running", {11, 0, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.Obj().state(), kStateRunning);
         EXPECT_EQ(t.Obj().cActEvt(), 0);
         EXPECT_EQ(t.h.At(2).state(), kStateStopped);
       }},
      {"fire emitter", {12, 2, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.h.At(2).i(emitterf::areaOriginX), 104);  // next position + centre
         EXPECT_EQ(t.h.At(2).i(emitterf::areaOriginY), 56);
       }},
      {"fire at a record that is no emitter", {12, 0, 0, 0}, [](PathFollower& t) {
         EXPECT_EQ(t.h.At(0).i(emitterf::areaOriginX), 0);
       }},
      {"curve", {13, 0, 0, 0}, [](PathFollower& t) { EXPECT_EQ(t.Obj().cPtNPoi(), 1); }},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord other = test::PlainObject(kStateStopped);
    other.set_cInitX(7);
    other.set_cScrCnt(5);
    if (c.point1.op == 12 && c.point1.arg == 2) other.set_kind(kKindEmitterRunning);
    if (c.point1.op == 10) other.set_state(kStateRunning);
    Use(test::Path(0.0f, 0, 0, false,
                   {{1, 0, 0, 0}, c.point1, {1, 0, 0, 0}, {1, 0, 30, 40}, {1, 0, 60, 40}, {13, 99, 90, 90}}),
        other);
    Obj().set_centreX(4);
    Obj().set_centreY(6);
    Step();
    c.check(*this);
  }
}

TEST_F(PathFollower, PathsThatNameNoRecordAreNotFollowed) {
  for (int32_t p : {0, -2, 5, 100000}) {
    Use(test::Path(3.0f, 0, 0, false, {{1, 0, 0, 0}, {1, 0, 50, 0}}));
    Obj().set_cPthEvt(p);
    Step();
    EXPECT_EQ(X(), 100.0f) << p;
    EXPECT_EQ(Obj().cPtNPoi(), 0) << p;
  }
}

TEST_F(PathFollower, ACurrentPointBeyondThePointsHeadsForPointZero) {
  Use(test::Path(2.0f, 0, 0, false, {{1, 0, -10, 0}, {1, 0, 50, 0}}));
  Obj().set_cPtNPoi(500);
  Step();
  EXPECT_EQ(X(), 98.0f);
  EXPECT_EQ(Obj().cPtNPoi(), 500);
  Step(5);
  EXPECT_EQ(Obj().cPtNPoi(), 0);
}

TEST_F(PathFollower, PointIndicesWrapFrom119ToZero) {
  std::vector<PathPoint> points(120, PathPoint{1, 0, 0, 0});
  points[0] = {1, 0, 7, 0};
  Use(test::Path(1.0f, 0, 0, false, points));
  Obj().set_cPtNPoi(119);
  Step();
  EXPECT_EQ(X(), 101.0f);
  Step(6);
  EXPECT_EQ(Obj().cPtNPoi(), 0);
}

TEST_F(PathFollower, JumpsThatKeepLandingOnThemselvesEndTheStep) {
  // Points 1 and 2 share a place, and each jumps to the other with a rebase
  // that puts it on the object: without a bound one call would never end.
  Use(test::Path(0.0f, 0, 0, false, {{1, 0, 0, 0}, {7, 2, 0, 0}, {7, 1, 0, 0}, {1, 0, 50, 0}}));
  Step();
  const int16_t p = Obj().cPtNPoi();
  EXPECT_TRUE(p == 1 || p == 2);
  EXPECT_EQ(X(), 100.0f);
}

// A closed run of four curve points, a square of side 100 from the start
// (100, 50), four frames a segment (argument 3).  Segment 0->1 with control
// points p0 = (0, 100) (the run's last point), p1 = (0, 0), p2 = (100, 0),
// p3 = (100, 100): m1 = (50, -50), A = (-100, 0), B = (150, 50).
TEST_F(PathFollower, ClosedCurveCirclesThroughItsPoints) {
  Use(test::Path(5.0f, 0, 0, true,
                 {{13, 3, 0, 0}, {13, 3, 100, 0}, {13, 3, 100, 100}, {13, 3, 0, 100}, {0, 0, 0, 0}}));
  EXPECT_EQ(Obj().cPtNSpd(), 0.0f);  // point 0 is a curve point
  Step();
  EXPECT_EQ(X(), 100.0f + 12.5f + 9.375f - 1.5625f);
  EXPECT_EQ(Y(), 50.0f - 12.5f + 3.125f);
  Step();
  EXPECT_EQ(X(), 150.0f);
  EXPECT_EQ(Y(), 37.5f);
  Step(2);
  EXPECT_EQ(X(), 200.0f);  // t = 1: on point 1
  EXPECT_EQ(Y(), 50.0f);
  EXPECT_EQ(Obj().cPtNPoi(), 0);
  Step();
  EXPECT_EQ(Obj().cPtNPoi(), 1);
  EXPECT_EQ(Obj().cPtNSpd(), 0.25f);
  Step(3);
  EXPECT_EQ(X(), 200.0f);
  EXPECT_EQ(Y(), 150.0f);
  Step(8);  // on through point 3 ...
  EXPECT_EQ(Obj().cPtNPoi(), 3);
  EXPECT_EQ(X(), 100.0f);
  EXPECT_EQ(Y(), 50.0f);  // ... and back on point 0
  Step();  // wraps past the end point to point 0, whose curve restarts
  EXPECT_EQ(Obj().cPtNPoi(), 0);
  EXPECT_EQ(Obj().cPtNSpd(), 0.25f);
  EXPECT_EQ(X(), 100.0f + 12.5f + 9.375f - 1.5625f);
}

// The same square, open: the first segment mirrors p0 = 2 p1 - p2 =
// (-100, 0), so m1 = (100, 0), A = (-50, 50), B = (50, -50); the run stops
// on its next-to-last point, point 2.
TEST_F(PathFollower, OpenCurveStopsOnItsNextToLastPoint) {
  Use(test::Path(5.0f, 0, 0, false,
                 {{13, 3, 0, 0}, {13, 3, 100, 0}, {13, 3, 100, 100}, {13, 3, 0, 100}, {0, 0, 0, 0}}));
  Step(2);
  EXPECT_EQ(X(), 100.0f + 50.0f + 12.5f - 6.25f);
  EXPECT_EQ(Y(), 50.0f - 12.5f + 6.25f);
  Step(6);
  EXPECT_EQ(X(), 200.0f);
  EXPECT_EQ(Y(), 150.0f);
  for (int f = 0; f < 5; ++f) {
    Step();
    EXPECT_EQ(Obj().cPtNPoi(), 2);
    EXPECT_EQ(Obj().cPtNSpd(), 0.0f);
    EXPECT_EQ(X(), 200.0f);
    EXPECT_EQ(Y(), 150.0f);
  }
}

// Argument 2: t = 1/3 in single precision, every term rounded to a float.
TEST_F(PathFollower, CurveInSinglePrecision) {
  Use(test::Path(0.0f, 0, 0, true,
                 {{13, 2, 0, 0}, {13, 2, 100, 0}, {13, 2, 100, 100}, {13, 2, 0, 100}, {0, 0, 0, 0}}));
  Step();
  const float t = 0.0f + 1.0f / 3.0f;
  const float t2 = t * t;
  const float t3 = t2 * t;
  EXPECT_EQ(Obj().cPtNSpd(), t);
  EXPECT_EQ(X(), 100.0f + 0.0f + 50.0f * t + 150.0f * t2 + -100.0f * t3);
  EXPECT_EQ(Y(), 50.0f + 0.0f + -50.0f * t + 50.0f * t2 + 0.0f * t3);
  Step(2);
  // Three thirds add up to exactly 1 in single precision: on point 1.
  EXPECT_EQ(X(), 200.0f);
}

TEST_F(PathFollower, CurveArgumentMinusOneTakesOneFrame) {
  Use(test::Path(0.0f, 0, 0, true, {{13, -1, 0, 0}, {13, -1, 100, 0}, {13, -1, 100, 100}, {0, 0, 0, 0}}));
  Step();
  EXPECT_EQ(Obj().cPtNSpd(), 1.0f);
  EXPECT_EQ(X(), 200.0f);
  EXPECT_EQ(Y(), 50.0f);
}

// A curve after a jump point starts a run: p0 is the run's last point.
TEST_F(PathFollower, CurveRunsStartAfterJumpPoints) {
  // Run 1-3 after the jump at point 0; point 4 jumps back to 1.
  Use(test::Path(0.0f, 0, 0, true,
                 {{6, 1, 0, 0}, {13, 1, 0, 0}, {13, 1, 100, 0}, {13, 1, 100, 100}, {6, 1, 0, 0}}));
  Obj().set_cPtNPoi(1);
  Obj().set_cPtNSpd(0.0f);
  Step();
  // t = 0.5 on 1->2 with p0 = point 3 (100, 100), p3 = point 3:
  // m1 = (0, -50), m2 = (50, 50), A = (-150, 0), B = (250, 50).
  EXPECT_EQ(X(), 100.0f + 0.0f - 0.0f + 62.5f - 18.75f);
  EXPECT_EQ(Y(), 50.0f - 25.0f + 12.5f);
}

// The fire-emitter point emits a burst of the named emitter from the
// object's centre.
TEST_F(PathFollower, FireEmitterEmitsABurst) {
  ObjectRecord emitter = test::Emitter(8, 0);
  emitter.seti(4, 30);  // life span
  emitter.seti(5, 3);   // burst count
  Use(test::Path(0.0f, 0, 0, false, {{1, 0, 0, 0}, {12, 2, 0, 0}, {1, 0, 50, 0}}), emitter);
  AllocEmitterArrays();
  Obj().set_centreX(4);
  Step();
  int live = 0;
  for (const ParticleRecord& p : EmitterRing(2)) live += p.life != 0;
  EXPECT_EQ(live, 3);
  EXPECT_EQ(h.At(2).i(emitterf::areaOriginX), 104);
  FreeEmitterArrays();
}

// Command 257 takes one step for the object it runs on, whatever its
// operands.
TEST_F(PathFollower, PathCommandTakesOneStep) {
  Use(test::Path(3.0f, 0, 0, false, {{1, 0, 0, 0}, {1, 0, 0, 40}}));
  RunCommand(257, 1, 7, -1, 400, 9);
  EXPECT_EQ(Y(), 53.0f);
  RunCommand(257, 1, 0, 0, 0, 0);
  EXPECT_EQ(Y(), 56.0f);
  RunCommand(257, 99, 0, 0, 0, 0);  // no such object
  EXPECT_EQ(Y(), 56.0f);
}

// Move modes 0, 1, 6 and 8 follow the path by themselves.
TEST_F(PathFollower, MoveModesFollowThePath) {
  for (int mode : {0, 1, 6, 8}) {
    ObjectRecord obj = test::PlainObject();
    obj.set_moveMode(mode);
    obj.set_dLayer(-1);
    obj.set_cInitX(10);
    obj.set_cPthEvt(2);
    obj.set_program(1);
    obj.set_animSet(3);
    h.Load({obj, test::Program({}), test::Path(2.0f, 0, 0, false, {{1, 0, 0, 0}, {1, 0, 100, 0}}),
            test::AnimationSet(0, 8, 8, {3})});
    h.RunFrames(3);
    EXPECT_EQ(h.At(0).cXpos(), 16.0f) << mode;
  }
}

}  // namespace
}  // namespace hv
