/*
 * Runs whole frames over small scenes and checks what each move mode does with an object:
 * first-run initialisation, running its event program, moving it and counting frames. A test
 * builds records, loads them, runs frames and then reads or edits the live records between frames.
 * ProgramObject takes the index of the program record, then the mode and the state. Most
 * expectations hang on cScrCnt: 0 means the object is initialised at its next update, which sets
 * it to 1, and frames counted after that add to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commands/command_table.h"
#include "commands/operands.h"
#include "engine/move_modes.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Amounts are in hundredths, so 100 adds 1 to b0 and 1000 would add 10.
constexpr EventCommand AddB0(int hundredths) { return {14, 100, 0, hundredths, 0}; }
constexpr EventCommand AddB1(int hundredths) { return {14, 101, 0, hundredths, 0}; }
// Stores the value unscaled, unlike the additions above: SetRaw(8, 100) makes the state 100.
constexpr EventCommand SetRaw(int var, int value) { return {294, var, value, 0, 0}; }

// An object that has run before (no first-run initialisation) with a velocity.
ObjectRecord Started(int32_t program, int32_t mode, int32_t state = kStateRunning) {
  ObjectRecord r = test::ProgramObject(program, mode, state);
  // The first-run initialisation zeroes the velocity, so the count must already be past 0 for the
  // values below to survive.
  r.set_cScrCnt(1);
  r.set_cXadd(2.0f);
  r.set_cYadd(-1.0f);
  r.set_cZadd(0.5f);
  return r;
}

class MoveModes : public ::testing::Test {
 protected:
  test::Harness h;
};

TEST_F(MoveModes, FirstRunInitialisesThenCountsRunningFrames) {
  ObjectRecord fresh = test::ProgramObject(0);
  fresh.set_cInitX(30);
  fresh.set_cInitY(-7);
  // Set so that the reset to 0 by the initialisation can be seen.
  fresh.set_cNowFlg(1);
  ObjectRecord stopped = fresh;
  stopped.set_state(kStateStopped);
  h.Load({test::Program({AddB0(100)}), fresh, stopped});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).cXpos(), 30.0f);
  EXPECT_EQ(h.At(1).cYnpos(), -7.0f);
  EXPECT_EQ(h.At(1).cNowFlg(), 0);
  // Initialisation sets the count to 1 and the same running frame adds 1.
  EXPECT_EQ(h.At(1).cScrCnt(), 2);
  EXPECT_EQ(h.At(2).cScrCnt(), 1);  // initialised, but stopped frames do not count
  EXPECT_EQ(h.At(2).b(0), 1);       // mode 3 runs the program while stopped too
  h.RunFrames(3);
  EXPECT_EQ(h.At(1).cScrCnt(), 5);
  EXPECT_EQ(h.At(2).cScrCnt(), 1);
  EXPECT_EQ(h.At(1).b(0), 4);
  // cScrCnt := 0 makes the object initialise again at its next update.
  h.At(1).set_cScrCnt(0);
  // A position the repeated initialisation has to overwrite with cInitX.
  h.At(1).set_cXnpos(500.0f);
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).cXpos(), 30.0f);
  EXPECT_EQ(h.At(1).cScrCnt(), 2);
}

TEST_F(MoveModes, ProgramModesNeedAnEventProgram) {
  for (int mode : {1, 3}) {
    ObjectRecord notProgram = test::ProgramObject(0, mode);  // record 0 is a path
    notProgram.set_cInitX(9);
    ObjectRecord outside = test::ProgramObject(100, mode);
    ObjectRecord negative = test::ProgramObject(-1, mode);
    h.Load({test::Path(1, 0, 0, false, {}), notProgram, outside, negative});
    h.RunFrames(2);
    for (int i = 1; i <= 3; ++i) {
      // A count still at 0 shows that without a valid program even the initialisation is skipped,
      // so cInitX never reaches cXpos.
      EXPECT_EQ(h.At(i).cScrCnt(), 0) << mode << " " << i;
      EXPECT_EQ(h.At(i).cXpos(), 0.0f) << mode << " " << i;
    }
  }
}

TEST_F(MoveModes, ProgramModeMovesOnlyWhileRunning) {
  h.Load({test::Program({AddB0(100)}), Started(0, 1), Started(0, 1, kStateStopped), Started(0, 3)});
  h.RunFrames(2);
  // Two frames at a velocity of 2 give 4; y and z follow with -1 and 0.5 per frame.
  EXPECT_EQ(h.At(1).cXnpos(), 4.0f);
  EXPECT_EQ(h.At(1).cYnpos(), -2.0f);
  EXPECT_EQ(h.At(1).cZnpos(), 1.0f);
  EXPECT_EQ(h.At(1).cScrCnt(), 3);
  EXPECT_EQ(h.At(2).cXnpos(), 0.0f);
  // In mode 1 a stopped object still runs its program each frame, but neither moves nor counts.
  EXPECT_EQ(h.At(2).b(0), 2);
  EXPECT_EQ(h.At(2).cScrCnt(), 1);
  EXPECT_EQ(h.At(3).cXnpos(), 0.0f);  // mode 3 has no velocity
  EXPECT_EQ(h.At(3).b(0), 2);
}

TEST_F(MoveModes, ARunEndsOnlyThroughTheProgramCounter) {
  // The object removes itself with its first command; the rest still runs,
  // and a removed object does not count the frame.
  h.Load({test::Program({SetRaw(8, 100), AddB0(100), {5, 50, 0, 0, 0}, AddB0(100)}), Started(0, 3)});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).state(), 100);
  EXPECT_EQ(h.At(1).b(0), 1);
  EXPECT_EQ(h.At(1).cScrCnt(), 1);
  // 50 is one past the last command of a program; the jump there ends the run before the second
  // addition.
  EXPECT_EQ(h.At(1).programCounter(), 50);
}

TEST_F(MoveModes, PathOnlyCountsWhileRunning) {
  ObjectRecord running = test::ProgramObject(0, 0);
  running.set_cInitX(4);
  ObjectRecord stopped = test::ProgramObject(0, 0, kStateStopped);
  h.Load({running, stopped});
  h.RunFrames(3);
  EXPECT_EQ(h.At(0).cXpos(), 4.0f);
  // Mode 0 needs no event program: record 0 names itself and is still initialised, giving 1 + 3
  // frames. The stopped object is initialised as well but stays at 1.
  EXPECT_EQ(h.At(0).cScrCnt(), 4);
  EXPECT_EQ(h.At(1).cScrCnt(), 1);
}

TEST_F(MoveModes, AnimationModesWithoutASetDoNothing) {
  for (int mode : {6, 8}) {
    ObjectRecord r = Started(0, mode);
    // Back to 0, so that an initialisation would be due if the mode did anything.
    r.set_cScrCnt(0);
    r.set_cInitX(12);
    h.Load({r});
    const ObjectRecord before = h.At(0);
    h.RunFrames(2);
    EXPECT_EQ(h.At(0).cScrCnt(), 0) << mode;
    // The velocity of 2 from Started must have no effect either.
    EXPECT_EQ(h.At(0).cXnpos(), before.cXnpos()) << mode;
    EXPECT_EQ(h.At(0).cXpos(), 0.0f) << mode;
  }
}

TEST_F(MoveModes, AnimationModesInitialiseMoveAndCount) {
  for (int mode : {6, 8}) {
    ObjectRecord r = test::ProgramObject(0, mode);
    // animSet is the index of the record holding the animation set, here the second one loaded.
    r.set_animSet(1);
    r.set_cAnimSp(3);
    r.set_cInitX(10);
    ObjectRecord stopped = Started(0, mode, kStateStopped);
    stopped.set_animSet(1);
    h.Load({r, test::AnimationSet(0, 8, 8, {3}), stopped});
    h.RunFrames(1);
    // Reloaded to 3 by the first-run initialisation, then counted down by
    // the frame's animation step.
    EXPECT_EQ(h.At(0).cAnmCnt(), 2) << mode;
    EXPECT_EQ(h.At(0).cScrCnt(), 2) << mode;
    // Given only after the first frame, because the initialisation would have zeroed it.
    h.At(0).set_cXadd(1.5f);
    h.RunFrames(2);
    // 10 from cInitX plus two frames of 1.5.
    EXPECT_EQ(h.At(0).cXnpos(), 13.0f) << mode;
    EXPECT_EQ(h.At(0).cScrCnt(), 4) << mode;
    // The stopped object has a velocity of 2 and an animation set, yet does not move.
    EXPECT_EQ(h.At(2).cXnpos(), 0.0f) << mode;
    EXPECT_EQ(h.At(2).cScrCnt(), 1) << mode;
  }
}

TEST_F(MoveModes, FollowParentTakesPositionAndVisibilityFromTheParent) {
  // Mode 4 does nothing, so the parent keeps the position and frame set here.
  ObjectRecord parent = test::ProgramObject(0, 4);
  parent.set_cXnpos(100.0f);
  parent.set_cYnpos(50.0f);
  parent.set_cNowFrm(3);
  ObjectRecord child = test::ProgramObject(0, 10, kStateStopped);
  // The parent is given relative to the child's own index: -1 is the record just before it.
  child.set_cParent(-1);
  child.set_cInitX(5);
  child.set_cInitY(-2);
  // The child shows only while the parent's cNowFrm equals this number.
  child.set_parentFrame(3);
  child.set_cZnpos(9.0f);
  h.Load({parent, child});
  h.RunFrames(1);
  // The parent's position plus the child's initial offset: 100 + 5, and 50 - 2 below.
  EXPECT_EQ(h.At(1).cXnpos(), 105.0f);
  EXPECT_EQ(h.At(1).cYnpos(), 48.0f);
  EXPECT_EQ(h.At(1).cZnpos(), 0.0f);  // from the first-run initialisation, not the parent
  EXPECT_EQ(h.At(1).state(), 400);
  EXPECT_EQ(h.At(1).cScrCnt(), 2);

  h.At(0).set_cNowFrm(4);  // another frame shown: hidden
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).state(), 300);
  // A hidden frame is not counted.
  EXPECT_EQ(h.At(1).cScrCnt(), 2);
  h.At(0).set_cNowFrm(3);
  h.At(0).set_state(kStateStopped);  // a stopped parent stops the child in the same frame
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).state(), 300);
  h.At(0).set_state(kStateRunning);
  h.RunFrames(1);
  // Visibility is worked out again each frame, so the child returns by itself once the parent runs
  // on the right frame.
  EXPECT_EQ(h.At(1).state(), 400);
}

TEST_F(MoveModes, FollowParentWithoutAParentDoesNothing) {
  ObjectRecord none = test::ProgramObject(0, 10, kStateStopped);
  ObjectRecord outside = test::ProgramObject(0, 10, kStateStopped);
  outside.set_cParent(1000);
  outside.set_cScrCnt(1);
  outside.set_cXnpos(7.0f);
  ObjectRecord wraps = outside;
  // Added to the child's index 2 this overflows 32 bits; the sum must not wrap round to some
  // record.
  wraps.set_cParent(INT32_MAX);
  h.Load({none, outside, wraps});
  h.RunFrames(2);
  EXPECT_EQ(h.At(0).cScrCnt(), 0);
  EXPECT_EQ(h.At(0).state(), 300);
  EXPECT_EQ(h.At(1).cXnpos(), 7.0f);
  EXPECT_EQ(h.At(1).state(), 300);
  EXPECT_EQ(h.At(2).cXnpos(), 7.0f);
}

float g_mouseX = 0, g_mouseY = 0;
float MouseX(ObjectRecord&) { return g_mouseX; }
float MouseY(ObjectRecord&) { return g_mouseY; }

TEST_F(MoveModes, FollowMouseTracksTheMouseInAnyState) {
  // The mode reads the mouse through variables 76 and 77, so replacing these two getters is enough
  // to steer it.
  VariableGetterTable[76] = MouseX;
  VariableGetterTable[77] = MouseY;
  ObjectRecord running = test::ProgramObject(0, 2);
  // The mouse position must win over this initial one.
  running.set_cInitX(3);
  ObjectRecord stopped = test::ProgramObject(0, 2, kStateStopped);
  ObjectRecord animated = test::ProgramObject(0, 2);
  animated.set_animSet(3);
  h.Load({running, stopped, animated, test::AnimationSet(0, 8, 8, {3})});
  g_mouseX = 40.0f;
  g_mouseY = 25.0f;
  h.RunFrames(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.At(i).cXnpos(), 40.0f) << i;
    EXPECT_EQ(h.At(i).cYnpos(), 25.0f) << i;
    // Initialisation leaves 1 in all three; only the object with an animation set adds its frame
    // and reaches 2.
    EXPECT_EQ(h.At(i).cScrCnt(), i == 2 ? 2 : 1) << i;  // counts only when animating
  }
  g_mouseX = -6.0f;
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).cXnpos(), -6.0f);
  EXPECT_EQ(h.At(2).cScrCnt(), 3);
}

TEST_F(MoveModes, PausedAndUnknownModesDoNothing) {
  for (int mode : {4, 5, 7, 9, 11, 12, -1, 1000, INT32_MIN}) {
    ObjectRecord r = test::ProgramObject(0, mode);
    r.set_animSet(1);
    // A parent, a start position and a valid program are all supplied, so that a mode wrongly
    // acting on the object would leave a trace.
    r.set_cParent(-1);
    r.set_cInitX(5);
    h.Load({test::Program({AddB0(100)}), r});
    const ObjectRecord before = h.At(1);
    h.RunFrames(2);
    EXPECT_EQ(h.At(1).b(0), 0) << mode;
    EXPECT_EQ(h.At(1).cScrCnt(), 0) << mode;
    EXPECT_EQ(h.At(1).cXpos(), 0.0f) << mode;
    EXPECT_EQ(h.At(1).state(), before.state()) << mode;
  }
}

// A stand-in command (at an unused id) that pauses the running object or
// points it at another program, as the object commands do.
void PauseSelf(int32_t obj, int32_t, int32_t, int32_t, int32_t) { RunningRecord(obj).set_moveMode(5); }
// The first argument is the index of the new program record.
void SwitchProgram(int32_t obj, int32_t a1, int32_t, int32_t, int32_t) { RunningRecord(obj).set_program(a1); }

TEST_F(MoveModes, ModeAndProgramChangesTakeEffectNextFrame) {
  // Both entries must be in place before the first frame, as the programs below call them by
  // number.
  CommandTable[27] = PauseSelf;
  CommandTable[198] = SwitchProgram;
  h.Load({test::Program({AddB0(100), {27, 0, 0, 0, 0}, AddB1(100)}), Started(0, 3),
          test::Program({AddB0(100), {198, 3, 0, 0, 0}, AddB1(100)}), test::Program({AddB1(1000)}),
          Started(2, 3)});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 1);
  EXPECT_EQ(h.At(1).b(1), 1);  // the run goes on after the mode change
  EXPECT_EQ(h.At(4).b(0), 1);
  // A run keeps the program it began with, so the addition after the switch still comes from
  // record 2.
  EXPECT_EQ(h.At(4).b(1), 1);  // still the old program's command 2
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 1);  // paused from this frame on
  EXPECT_EQ(h.At(1).b(1), 1);
  EXPECT_EQ(h.At(4).b(0), 1);
  // 1 from the first frame plus 10 from the new program's addition of 1000 hundredths.
  EXPECT_EQ(h.At(4).b(1), 11);  // the new program
}

}  // namespace
}  // namespace hv
