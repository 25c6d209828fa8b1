/*
 * Runs the four animation steppers, forward or backward and wrapping or holding, on one object
 * whose frames come from an animation set in another record. A step waits for the delay counter
 * unless the animation has changed, then moves the frame, reloads the counter and updates the
 * source cell. The last test goes through the harness's frame loop instead, where two move modes
 * drive the stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/move_modes.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

using Stepper = int32_t (*)(ObjectRecord&);

// Record 0 is the animation set: animation 0 covers frames 0-3,
// animation 1 frames 4-7, animation 2 frames 8-8.
class AnimSteppers : public ::testing::Test {
 protected:
  // The object is record 2 and its animSet of 1 names the set in record 1. The list {3, 7, 8}
  // gives each animation's last frame; the next animation starts one frame later.
  void SetUp() override {
    ObjectRecord obj = test::PlainObject();
    obj.set_animSet(1);
    obj.set_cellsPerRow(4);
    obj.set_cellWidth(16);
    obj.set_cellHeight(16);
    obj.set_cAnimY(32);
    h.Load({test::PlainObject(), test::AnimationSet(0, 16, 16, {3, 7, 8}), obj});
  }
  // Returns the live record, so values set by one case stay for the next and each loop must set
  // again what it depends on.
  ObjectRecord& Obj() { return h.At(2); }
  test::Harness h;
};

// One step from a given animation and frame. The result is 0 when the step wraps or is held at an
// end, and 1 otherwise; frames outside the animation follow the table's own rows.
struct StepCase {
  std::string name;
  Stepper step;
  int16_t anim, frame;
  int16_t expectFrame;
  int32_t expectResult;
};

TEST_F(AnimSteppers, FrameStepsAndResults) {
  // Holding differs from wrapping for stray frames: from frame 9 of animation 1 (frames 4-7) both
  // forward steppers go to 4, but wrapping reports 0 and holding 1.
  const Stepper fw = AnimStepForwardWrap, fh = AnimStepForwardHold, bw = AnimStepBackwardWrap,
                bh = AnimStepBackwardHold;
  const std::vector<StepCase> cases = {
      {"forward wrap inside", fw, 0, 2, 3, 1},
      {"forward wrap at the end", fw, 0, 3, 0, 0},
      {"forward hold inside", fh, 1, 6, 7, 1},
      {"forward hold at the end", fh, 1, 7, 7, 0},
      {"backward wrap inside", bw, 1, 5, 4, 1},
      {"backward wrap at the start", bw, 1, 4, 7, 0},
      {"backward hold at the start", bh, 1, 4, 4, 0},
      {"backward hold at frame 0", bh, 0, 0, 0, 0},
      {"one-frame animation, forward wrap", fw, 2, 8, 8, 0},
      {"one-frame animation, backward hold", bh, 2, 8, 8, 0},
      // Frames outside the animation (after cNowAnm changed) are brought in.
      {"forward wrap below", fw, 1, 1, 4, 1},
      {"forward wrap above", fw, 1, 9, 4, 0},
      {"forward hold below", fh, 1, 1, 4, 1},
      {"forward hold above", fh, 1, 9, 4, 1},
      {"backward wrap below", bw, 1, 1, 7, 0},
      {"backward wrap above", bw, 1, 9, 7, 1},
      {"backward hold below", bh, 1, 1, 7, 1},
      {"backward hold above", bh, 1, 9, 7, 1},
  };
  for (const StepCase& c : cases) {
    ObjectRecord& r = Obj();
    r.set_cNowAnm(c.anim);
    // Equal to cNowAnm so that no animation change is seen; with the counter at 0 the step is due
    // on this very call.
    r.set_animLastShown(c.anim);
    r.set_cNowFrm(c.frame);
    r.set_cAnmCnt(0);
    r.set_cAnimSp(5);
    // No stepper returns 9, so a result that was not stored in the record would show.
    r.set_cRetVal(9);
    EXPECT_EQ(c.step(r), c.expectResult) << c.name;
    EXPECT_EQ(r.cRetVal(), c.expectResult) << c.name;
    EXPECT_EQ(r.cNowFrm(), c.expectFrame) << c.name;
    EXPECT_EQ(r.cAnmCnt(), 5) << c.name;  // the delay reloaded
  }
}

TEST_F(AnimSteppers, ALaterAnimationTakesEffectAtOnceWhateverTheDelay) {
  ObjectRecord& r = Obj();
  r.set_cNowAnm(1);
  r.set_animLastShown(0);
  r.set_cNowFrm(2);
  // Four calls of delay are still pending, yet the changed animation steps at once: frame 2 lies
  // below animation 1 and becomes its first frame, 4.
  r.set_cAnmCnt(4);
  r.set_cAnimSp(4);
  EXPECT_EQ(AnimStepForwardWrap(r), 1);
  EXPECT_EQ(r.cNowFrm(), 4);
  EXPECT_EQ(r.animLastShown(), 1);
  EXPECT_EQ(r.cAnmCnt(), 4);
  // Now the delay counts down before the next step.
  EXPECT_EQ(AnimStepForwardWrap(r), 1);
  // A call that only counts down also returns 1, so 1 does not mean that the frame moved.
  EXPECT_EQ(r.cNowFrm(), 4);
  EXPECT_EQ(r.cAnmCnt(), 3);
}

TEST_F(AnimSteppers, DelayShowsEachFrameForSpeedPlusOneCalls) {
  ObjectRecord& r = Obj();
  r.set_cNowAnm(0);
  r.set_animLastShown(0);
  r.set_cNowFrm(0);
  // A step reloads the counter with 2; the next two calls bring it to 0 and the one after steps
  // again, a period of three calls.
  r.set_cAnimSp(2);
  r.set_cAnmCnt(0);
  std::vector<int> frames;
  for (int call = 1; call <= 8; ++call) {
    AnimStepForwardWrap(r);
    frames.push_back(r.cNowFrm());
  }
  // Steps on calls 1, 4 and 7.
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3}));
}

TEST_F(AnimSteppers, CellOfTheNewFrame) {
  ObjectRecord& r = Obj();
  r.set_cNowAnm(1);
  r.set_animLastShown(1);
  r.set_cNowFrm(5);
  AnimStepForwardWrap(r);
  ASSERT_EQ(r.cNowFrm(), 6);
  // Frame 6 at four cells a row is column 2, row 1: x = 2 x 16 = 32, and y = 1 x 16 plus the
  // cAnimY of 32 = 48.
  EXPECT_EQ(r.dDrawX1(), 32);
  EXPECT_EQ(r.dDrawY1(), 48);
  EXPECT_EQ(r.dDrawX2(), 48);
  EXPECT_EQ(r.dDrawY2(), 64);
}

TEST_F(AnimSteppers, SetsAndAnimationsOutsideTheirTablesLeaveTheFrame) {
  for (Stepper step : {AnimStepForwardWrap, AnimStepForwardHold, AnimStepBackwardWrap, AnimStepBackwardHold}) {
    for (int32_t set : {4, 1000, -3}) {  // past the spare record, negative
      ObjectRecord& r = Obj();
      r.set_animSet(set);
      r.set_cNowAnm(0);
      r.set_animLastShown(0);
      r.set_cNowFrm(2);
      r.set_cAnmCnt(0);
      // A marker that any recomputed cell would overwrite.
      r.set_dDrawX1(77);
      EXPECT_EQ(step(r), 1);
      EXPECT_EQ(r.cNowFrm(), 2);
      EXPECT_EQ(r.dDrawX1(), 77);
    }
    for (int16_t anim : {int16_t{252}, int16_t{-1}, int16_t{32767}}) {
      ObjectRecord& r = Obj();
      // Put back to the valid set because the loop above left -3 in the same record; now only the
      // animation number is out of range.
      r.set_animSet(1);
      r.set_cNowAnm(anim);
      r.set_animLastShown(0);
      r.set_cNowFrm(2);
      r.set_dDrawX1(77);
      EXPECT_EQ(step(r), 1);
      EXPECT_EQ(r.cNowFrm(), 2);
      EXPECT_EQ(r.dDrawX1(), 77);
    }
  }
}

TEST_F(AnimSteppers, NoCellsPerRowDoesNotFault) {
  ObjectRecord& r = Obj();
  // Zero cells a row must not reach a division when the cell is worked out. The frame still
  // advances and the cell keeps its width of 16; its position is left open.
  r.set_cellsPerRow(0);
  r.set_cNowAnm(1);
  r.set_animLastShown(1);
  r.set_cNowFrm(5);
  EXPECT_EQ(AnimStepForwardWrap(r), 1);
  EXPECT_EQ(r.cNowFrm(), 6);
  EXPECT_EQ(r.dDrawX2() - r.dDrawX1(), 16);
}

// Modes 6 and 8 step forward every frame; mode 6 stops on the wrapping step.
TEST_F(AnimSteppers, AnimationModesStepEveryFrame) {
  for (int mode : {6, 8}) {
    ObjectRecord obj = test::PlainObject();
    obj.set_moveMode(mode);
    obj.set_dLayer(-1);
    obj.set_cellsPerRow(4);
    obj.set_cellWidth(8);
    obj.set_cellHeight(8);
    obj.set_initAnim(0);
    // The object is record 0 here, so its set sits in record 2: a single animation of frames 0-2.
    obj.set_animSet(2);
    h.Load({obj, test::PlainObject(kStateRemoved), test::AnimationSet(0, 8, 8, {2})});
    std::vector<int> frames;
    for (int f = 0; f < 4; ++f) {
      // One frame at a time, so that the frame number is sampled after each step.
      h.RunFrames(1);
      frames.push_back(h.At(0).cNowFrm());
    }
    if (mode == 8) {
      EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
      EXPECT_EQ(h.At(0).state(), kStateRunning);
    } else {
      // The third step wraps from 2 to 0 and stops the object, so the fourth sample is still 0
      // where mode 8 has gone on to 1.
      EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 0}));
      EXPECT_EQ(h.At(0).state(), kStateStopped);
    }
  }
}

}  // namespace
}  // namespace hv
