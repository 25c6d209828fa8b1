#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/command_table.h"
#include "engine/interpreter.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

constexpr EventCommand AddB(int b, int hundredths) { return {14, 100 + b, 0, hundredths, 0}; }
constexpr EventCommand Goto(int target) { return {5, target, 0, 0, 0}; }
constexpr EventCommand Call(int program) { return {20, program, 0, 0, 0}; }
constexpr EventCommand End() { return {8, 0, 0, 0, 0}; }

ObjectRecord Runner(int32_t program) {
  ObjectRecord r = test::ProgramObject(program);
  r.set_cScrCnt(1);
  return r;
}

class Interpreter : public ::testing::Test {
 protected:
  test::Harness h;
};

TEST_F(Interpreter, AnEmptyProgramRunsFiftyNopsAndEnds) {
  h.Load({test::Program({}), Runner(0)});
  const ObjectRecord before = h.At(1);
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).programCounter(), 50);
  EXPECT_EQ(h.At(1).cScrCnt(), 2);
  ObjectRecord after = h.At(1);
  after.set_programCounter(before.programCounter());
  after.set_cScrCnt(before.cScrCnt());
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
}

TEST_F(Interpreter, ACountingLoopRunsAllItsPassesInOneFrame) {
  // b0 += 1; while b1 < 5: b1 += 1, back to command 0.
  h.Load({test::Program({AddB(0, 100), {16, 101, 5, 0, 0}, AddB(2, 100)}), Runner(0)});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 6);
  EXPECT_EQ(h.At(1).b(1), 5);
  EXPECT_EQ(h.At(1).b(2), 1);
  h.RunFrames(1);  // the counter kept its value: one pass more
  EXPECT_EQ(h.At(1).b(0), 7);
  EXPECT_EQ(h.At(1).b(2), 2);
}

TEST_F(Interpreter, AJumpPastTheEndOrBeforeTheStartEndsTheRun) {
  for (int target : {50, 51, 1000, -1, -5, INT32_MIN, INT32_MAX}) {
    h.Load({test::Program({AddB(0, 100), Goto(target), AddB(1, 100)}), Runner(0)});
    h.RunFrames(2);
    EXPECT_EQ(h.At(1).b(0), 2) << target;
    EXPECT_EQ(h.At(1).b(1), 0) << target;
  }
}

TEST_F(Interpreter, ABackwardJumpForeverStopsAtTheCommandCap) {
  g_commandsPerRun = 1000;
  h.Load({test::Program({AddB(0, 100), Goto(0)}), Runner(0), Runner(3), test::Program({AddB(0, 100)})});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 500);
  EXPECT_EQ(h.At(2).b(0), 1);  // the next object still runs
  EXPECT_EQ(h.At(1).cScrCnt(), 2);
  h.RunFrames(1);  // a fresh budget every run
  EXPECT_EQ(h.At(1).b(0), 1000);
}

TEST_F(Interpreter, NoOpsCountTowardTheCap) {
  // b0 += 1, 48 no-ops, back to 0: 50 commands a pass.
  std::vector<EventCommand> rows(kProgramCommands, EventCommand{0, 0, 0, 0, 0});
  rows[0] = AddB(0, 100);
  rows[49] = Goto(0);
  h.Load({test::Program(rows), Runner(0)});
  g_commandsPerRun = 1000;
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 20);
  g_commandsPerRun = 1010;  // the budget ends inside the no-ops
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 41);
}

TEST_F(Interpreter, CommandsOfACallCountTowardTheCap) {
  g_commandsPerRun = 1000;
  // Program 0 calls program 2 (one addition and 49 no-ops) forever: each
  // pass costs 52 commands, and the 20th ends inside the call.
  h.Load({test::Program({Call(2), Goto(0)}), Runner(0), test::Program({AddB(0, 100)})});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 20);
}

TEST_F(Interpreter, SelfCallsStopAtTheDepthCap) {
  h.Load({test::Program({AddB(0, 100), Call(0), AddB(1, 100)}), Runner(0)});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), kMaxCallDepth);
  EXPECT_EQ(h.At(1).b(1), kMaxCallDepth);  // every level returns to the command after its call
  EXPECT_EQ(h.At(1).programCounter(), 50);
}

// Many objects that each loop for ever share one frame's budget: the first
// ones run to their own cap, the rest of the frame's runs end at once, and
// the next frame renews the budget.  Where a run stops follows from the
// commands alone.
TEST_F(Interpreter, TheFramesBudgetEndsEveryRunLeftOnceSpent) {
  g_commandsPerRun = 1000;
  g_frameWorkPerFrame = 2500;
  std::vector<ObjectRecord> records = {test::Program({AddB(0, 100), Goto(0)})};
  for (int k = 0; k < 5; ++k) records.push_back(Runner(0));
  h.Load(records);
  h.RunFrames(1);
  const int32_t firstFrame[] = {500, 500, 250, 0, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(h.At(1 + k).b(0), firstFrame[k]) << k;
  EXPECT_EQ(FrameWorkLeft(), 0);
  h.RunFrames(1);
  const int32_t secondFrame[] = {1000, 1000, 500, 0, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(h.At(1 + k).b(0), secondFrame[k]) << k;
}

// Commands that cost more than one charge their work to the run: a frame
// runs only so many of them whatever the loop around them.
TEST_F(Interpreter, CostlyCommandsSpendTheBudgetByTheirWork) {
  g_commandsPerRun = 100 * kWorkPresent;
  g_frameWorkPerFrame = 10 * kWorkPresent;
  // b0 += 1, present, back to 0: about 1 + 1 + 1,000,000 units a pass.
  h.Load({test::Program({AddB(0, 100), {142, 0, 0, 0, 0}, Goto(0)}), Runner(0), Runner(0)});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 10);
  EXPECT_EQ(h.At(2).b(0), 0);  // nothing left for the second object
  // ChargeWork outside any run changes nothing.
  StartFrameWork();
  ChargeWork(kWorkPresent);
  EXPECT_EQ(FrameWorkLeft(), 10 * kWorkPresent);
}

TEST_F(Interpreter, ACallRunsTheOtherProgramOnTheCallerAndReturns) {
  // Program 2 jumps within itself, ends early, and leaves the caller's
  // counter as it was.
  h.Load({test::Program({Call(2), AddB(1, 100), Call(4), AddB(3, 100)}), Runner(0),
          test::Program({Goto(2), AddB(9, 100), AddB(0, 100), End(), AddB(0, 1000)}), test::PlainObject(),
          test::Program({AddB(2, 100)})});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 1);
  EXPECT_EQ(h.At(1).b(9), 0);
  EXPECT_EQ(h.At(1).b(1), 1);
  EXPECT_EQ(h.At(1).b(2), 1);
  EXPECT_EQ(h.At(1).b(3), 1);
  EXPECT_EQ(h.At(1).cScrCnt(), 2);  // calls do not count runs
}

TEST_F(Interpreter, CallsOfRecordsThatAreNotProgramsDoNothing) {
  h.Load({test::Program({Call(3), Call(99), Call(-1), {20, 0, 102, 0, 0}, AddB(0, 100)}), Runner(0),
          test::PlainObject(), test::Path(1, 0, 0, false, {})});
  h.At(1).set_b(2, 3);  // program variable naming the path record
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 1);
}

TEST_F(Interpreter, IdsOutsideTheTableDoNothing) {
  h.Load({test::Program({{298, 100, 0, 100, 0}, {-1, 100, 0, 100, 0}, {INT32_MAX, 0, 0, 0, 0},
                         {INT32_MIN, 0, 0, 0, 0}, AddB(1, 100)}),
          Runner(0)});
  h.RunFrames(1);
  EXPECT_EQ(h.At(1).b(0), 0);
  EXPECT_EQ(h.At(1).b(1), 1);
}

TEST_F(Interpreter, RunsForIndicesOutsideTheTableDoNothing) {
  h.Load({test::Program({AddB(0, 100)}), test::PlainObject()});
  RunEventProgram(5, 0);
  RunEventProgram(-1, 0);
  RunEventProgram(1, 77);
  CallEventProgram(5, 0);
  CallEventProgram(1, -3);
  EXPECT_EQ(h.At(1).b(0), 0);
  RunEventProgram(1, 0);
  EXPECT_EQ(h.At(1).b(0), 1);
}

}  // namespace
}  // namespace hv
