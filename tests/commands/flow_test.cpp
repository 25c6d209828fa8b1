/*
 * Tests the commands that steer a program run: jumps, loops, state, range and bit tests, and
 * calls. Each test puts one command between a run counter and three marked landing places, runs a
 * single frame, and works out from the object's b variables where control went. Flow loads that
 * program with records in different states and compares the landing and cRetVal with a table of
 * cases. Calls builds on it, adding two callable programs that leave their traces in b8 and b9.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Where a program run went after the command under test (command 1):
// command 0 counts its runs in b0; commands 2, 4 and 6 mark b2, b4, b6 and
// end the run.
enum Landing { kRestart, kNext, kAt4, kAt6, kEnded };

constexpr int kB = 100;  // variable number of b0
// Variable number of fUser(0), the float that F0 sets.
constexpr int kF0 = 400;

// The tested command sits at index 1, so falling through reaches 2, while cases jump to 4 or 6.
// Each mark is followed by command 8, which ends the run, so one landing cannot run on into the
// next mark. A jump to 0 passes the counter again.
std::vector<EventCommand> Around(EventCommand tested) {
  return {{14, kB, 0, 100, 0}, tested,
          {294, kB + 2, 1, 0, 0}, {8, 0, 0, 0, 0},
          {294, kB + 4, 1, 0, 0}, {8, 0, 0, 0, 0},
          {294, kB + 6, 1, 0, 0}, {8, 0, 0, 0, 0}};
}

Landing Observe(const ObjectRecord& r) {
  // Checked before the marks, so a run that went back to command 0 counts as a restart wherever it
  // stopped later.
  if (r.b(0) > 1) return kRestart;
  if (r.b(2)) return kNext;
  if (r.b(4)) return kAt4;
  if (r.b(6)) return kAt6;
  return kEnded;
}

struct Case {
  std::string name;
  EventCommand cmd;
  std::function<void(ObjectRecord&)> setup;
  Landing landing;
  // A case that leaves this out also checks that the command did not touch cRetVal.
  int32_t retVal = 7;  // cRetVal starts at 7
};

class Flow : public ::testing::Test {
 protected:
  // Runs one frame of record 1 (program 0) with record 2 removed, record 3
  // stopped and record 4 running, and returns the object.
  ObjectRecord& RunOnce(const Case& c) {
    // These defaults are set before c.setup, so a case can override any of them. The 7 differs
    // from the 0 and 1 that the bit tests write, which makes an untouched cRetVal recognisable.
    ObjectRecord obj = test::ProgramObject(0);
    obj.set_cScrCnt(1);
    obj.set_cNowFlg(1);
    obj.set_cRetVal(7);
    if (c.setup) c.setup(obj);
    h.Load({test::Program(Around(c.cmd)), obj, test::PlainObject(kStateRemoved), test::PlainObject(kStateStopped),
            test::PlainObject(kStateRunning)});
    h.At(2).set_moveMode(4);
    h.At(3).set_moveMode(4);
    h.At(4).set_moveMode(4);
    h.RunFrames(1);
    return h.At(1);
  }
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const ObjectRecord& r = RunOnce(c);
      EXPECT_EQ(Observe(r), c.landing) << c.name;
      EXPECT_EQ(r.cRetVal(), c.retVal) << c.name;
    }
  }
  test::Harness h;
  // Bounds the restart cases, whose program would otherwise jump back to command 0 for ever.
  void SetUp() override { g_commandsPerRun = 200; }
};

auto B(int n, int32_t v) {
  return [=](ObjectRecord& r) { r.set_b(n, v); };
}
auto F0(float v) {
  return [=](ObjectRecord& r) { r.set_fUser(0, v); };
}

TEST_F(Flow, FirstRunSwitch) {
  // A target of 0 here means go on to the next command, not restart, and a stopped object ends its
  // run with neither target taken.
  Check({
      {"first run", {1, 4, 6, 0, 0}, [](ObjectRecord& r) { r.set_cNowFlg(0); }, kAt4},
      {"later run", {1, 4, 6, 0, 0}, nullptr, kAt6},
      {"first run without target", {1, 0, 6, 0, 0}, [](ObjectRecord& r) { r.set_cNowFlg(0); }, kNext},
      {"later run without target", {1, 4, 0, 0, 0}, nullptr, kNext},
      {"stopped", {1, 4, 6, 0, 0}, [](ObjectRecord& r) { r.set_state(kStateStopped); }, kEnded},
      {"stopped first run", {1, 4, 6, 0, 0},
       [](ObjectRecord& r) {
         r.set_state(kStateStopped);
         r.set_cNowFlg(0);
       },
       kEnded},
  });
  // RunOnce does not look at the landing, so these two runs check only the flag: the command sets
  // it on a first run, but leaves it at 0 when the object is stopped.
  Case first{"flag", {1, 4, 6, 0, 0}, [](ObjectRecord& r) { r.set_cNowFlg(0); }, kAt4};
  EXPECT_EQ(RunOnce(first).cNowFlg(), 1);
  Case stopped{"flag", {1, 4, 6, 0, 0}, [](ObjectRecord& r) {
                 r.set_state(kStateStopped);
                 r.set_cNowFlg(0);
               }, kEnded};
  EXPECT_EQ(RunOnce(stopped).cNowFlg(), 0);
}

TEST_F(Flow, JumpsAndEnd) {
  // For command 4 a zero else target falls through, while a zero main target restarts. The value
  // is not truncated first: -0.001 counts as non-zero. For command 5 a given variable replaces the
  // constant even when it holds 0, and 50 lies past the eight commands, which ends the run.
  Check({
      {"non-zero", {4, kF0, 4, 6, 0}, F0(0.5f), kAt4},
      {"zero", {4, kF0, 4, 6, 0}, F0(0.0f), kAt6},
      {"zero without else", {4, kF0, 4, 0, 0}, F0(0.0f), kNext},
      {"non-zero to 0 restarts", {4, kF0, 0, 6, 0}, F0(-0.001f), kRestart},
      {"goto constant", {5, 4, 0, 0, 0}, nullptr, kAt4},
      {"goto variable", {5, 4, kB + 10, 0, 0}, B(10, 6), kAt6},
      {"goto variable holding 0", {5, 4, kB + 10, 0, 0}, B(10, 0), kRestart},
      {"goto 50", {5, 50, 0, 0, 0}, nullptr, kEnded},
      {"end", {8, 4, 4, 4, 4}, nullptr, kEnded},
  });
}

TEST_F(Flow, LoopsCountTruncatedCounters) {
  Check({
      {"below limit", {16, kB + 10, 3, 4, 6}, B(10, 2), kAt4},
      {"at limit", {16, kB + 10, 3, 4, 6}, B(10, 3), kAt6},
      {"at limit without exit", {16, kB + 10, 3, 4, 0}, B(10, 3), kNext},
      {"fraction below limit", {16, kF0, 3, 4, 6}, F0(2.7f), kAt4},
      {"variable limit", {261, kB + 10, kB + 11, 4, 6}, [](ObjectRecord& r) { r.set_b(10, 4); r.set_b(11, 5); }, kAt4},
      {"variable limit reached", {261, kB + 10, kB + 11, 4, 6}, [](ObjectRecord& r) { r.set_b(10, 5); r.set_b(11, 5); }, kAt6},
  });
  // The counter is truncated before it is compared and counted: 2.7 becomes 2, which is below 3,
  // so 3.0 is stored rather than 3.7. At the limit the counter keeps its value.
  ObjectRecord& r = RunOnce({"", {16, kF0, 3, 4, 6}, F0(2.7f), kAt4});
  EXPECT_EQ(r.fUser(0), 3.0f);
  ObjectRecord& s = RunOnce({"", {16, kF0, 3, 4, 6}, F0(3.0f), kAt6});
  EXPECT_EQ(s.fUser(0), 3.0f);
}

TEST_F(Flow, StateTests) {
  // Operands are the true target, the else target, a record number and a variable holding one;
  // with neither record operand the object tests itself. An index outside the table takes neither
  // branch, so 99 and -3 fall through although an else target of 6 is given.
  Check({
      {"self active", {72, 4, 6, 0, 0}, nullptr, kAt4},
      {"self not stopped", {233, 4, 6, 0, 0}, nullptr, kAt6},
      {"self not removed, no else", {234, 4, 0, 0, 0}, nullptr, kNext},
      {"removed record", {234, 4, 6, 2, 0}, nullptr, kAt4},
      {"stopped record", {233, 4, 6, 3, 0}, nullptr, kAt4},
      {"active record by variable", {72, 4, 6, 3, kB + 10}, B(10, 4), kAt4},
      {"variable wins over constant", {72, 4, 6, 4, kB + 10}, B(10, 2), kAt6},
      {"true to 0 restarts", {72, 0, 6, 0, 0}, nullptr, kRestart},
      {"no such record", {72, 4, 6, 99, 0}, nullptr, kNext},
      {"negative record", {72, 4, 6, 0, kB + 10}, B(10, -3), kNext},
  });
}

TEST_F(Flow, RangeJumpsIncludeLowExcludeHigh) {
  std::vector<Case> cases;
  // Values are truncated toward zero before the test against 0 to 10: -0.5 becomes 0 and is
  // inside, 9.9 becomes 9 and is inside, 10.5 becomes 10 and is outside.
  for (auto [v, in] : std::vector<std::pair<float, bool>>{
           {0, true}, {9, true}, {10, false}, {-1, false}, {9.9f, true}, {-0.5f, true}, {10.5f, false}}) {
    cases.push_back({"const " + std::to_string(v), {126, kF0, 0, 10, 4}, F0(v), in ? kAt4 : kNext});
    cases.push_back({"var " + std::to_string(v), {262, kF0, kB + 10, kB + 11, 4},
                     [=](ObjectRecord& r) {
                       r.set_fUser(0, v);
                       r.set_b(10, 0);
                       r.set_b(11, 10);
                     },
                     in ? kAt4 : kNext});
  }
  cases.push_back({"target 0 restarts", {126, kF0, 0, 10, 0}, F0(1), kRestart});
  Check(cases);
}

TEST_F(Flow, BitTests) {
  // With a jump target the command branches and leaves cRetVal at 7; with target 0 it writes 1 or
  // 0 there and falls through instead of restarting. For example, 6 has bit 4 set but not bit 1. A
  // mask variable replaces the constant mask, so 6 against b11 = 1 gives 0 despite the constant 4.
  Check({
      {"set, jump", {290, kB + 10, 0, 4, 4}, B(10, 6), kAt4},
      {"set false, jump", {290, kB + 10, 0, 1, 4}, B(10, 6), kNext},
      {"set, result", {290, kB + 10, 0, 4, 0}, B(10, 6), kNext, 1},
      {"set false, result", {290, kB + 10, 0, 1, 0}, B(10, 6), kNext, 0},
      {"mask variable", {290, kB + 10, kB + 11, 4, 0}, [](ObjectRecord& r) { r.set_b(10, 6); r.set_b(11, 1); }, kNext, 0},
      {"sign bit", {290, kB + 10, 0, INT32_MIN, 4}, B(10, -1), kAt4},
      {"clear, jump", {291, kB + 10, 0, 1, 4}, B(10, 6), kAt4},
      {"clear false", {291, kB + 10, 0, 2, 4}, B(10, 6), kNext},
      {"clear, result", {291, kB + 10, 0, 1, 0}, B(10, 6), kNext, 1},
      {"clear false, result", {291, kB + 10, 0, 2, 0}, B(10, 6), kNext, 0},
  });
}

// Calls: program 0 is the tested program itself, 2 is not a program, 5 adds
// 1 to b8 and ends early, 6 is an event program that jumps to its own 2.
class Calls : public Flow {
 protected:
  ObjectRecord& Run(EventCommand cmd, std::function<void(ObjectRecord&)> setup = nullptr) {
    ObjectRecord obj = test::ProgramObject(0);
    obj.set_cScrCnt(1);
    if (setup) setup(obj);
    // The programs land at records 5 and 6 by their place in this list. Each holds a command
    // adding 10 that must be skipped, so b8 or b9 equal to 1 shows that the end or the jump
    // worked.
    h.Load({test::Program(Around(cmd)), obj, test::PlainObject(), test::PlainObject(), test::PlainObject(),
            test::Program({{14, kB + 8, 0, 100, 0}, {8, 0, 0, 0, 0}, {14, kB + 8, 0, 1000, 0}}),
            test::Program({{5, 2, 0, 0, 0}, {14, kB + 9, 0, 1000, 0}, {14, kB + 9, 0, 100, 0}})});
    for (int i = 2; i <= 4; ++i) h.At(i).set_moveMode(4);
    h.RunFrames(1);
    return h.At(1);
  }
};

TEST_F(Calls, CallAndReturn) {
  ObjectRecord& r = Run({20, 5, 0, 0, 0});
  EXPECT_EQ(r.b(8), 1);  // the called program's end returns to the caller
  EXPECT_EQ(Observe(r), kNext);
  ObjectRecord& v = Run({20, 0, kB + 10, 0, 0}, B(10, 6));
  EXPECT_EQ(v.b(9), 1);  // its jump addresses its own commands
  EXPECT_EQ(Observe(v), kNext);
  // Record 2 is a plain object, so the call does nothing and the caller goes on.
  ObjectRecord& n = Run({20, 2, 0, 0, 0});
  EXPECT_EQ(Observe(n), kNext);
  EXPECT_EQ(n.b(8) + n.b(9), 0);
}

TEST_F(Calls, CallIfInRange) {
  struct C {
    int32_t value, program;
    int32_t calls;
  };
  // The range includes 0 and excludes 10. The last two values are in range but name a plain object
  // and a record that does not exist, so nothing is called.
  for (C c : {C{0, 5, 1}, C{9, 5, 1}, C{10, 5, 0}, C{-1, 5, 0}, C{3, 2, 0}, C{3, 99, 0}}) {
    ObjectRecord& r = Run({127, kB + 10, 0, 10, c.program}, B(10, c.value));
    EXPECT_EQ(r.b(8), c.calls) << c.value << " " << c.program;
    EXPECT_EQ(Observe(r), kNext);
  }
}

TEST_F(Calls, CallIfElse) {
  struct C {
    float value;
    int32_t ifTrue, ifFalse;
    int32_t b8, b9;
  };
  // With a false condition and a3 = 0 nothing is called, though record 0
  // (the running program itself) is an event program.
  for (C c : {C{0.5f, 5, 6, 1, 0}, C{0.0f, 5, 6, 0, 1}, C{0.0f, 5, 0, 0, 0}, C{1.0f, 0, 6, 0, 0},
              C{1.0f, 2, 6, 0, 0}}) {
    ObjectRecord& r = Run({206, kF0, c.ifTrue, c.ifFalse, 0}, F0(c.value));
    EXPECT_EQ(r.b(8), c.b8) << c.value << " " << c.ifTrue << " " << c.ifFalse;
    EXPECT_EQ(r.b(9), c.b9) << c.value;
    // Also catches an unwanted call of record 0, which b8 and b9 would not show: it would run
    // command 0 a second time, taking b0 to 2, and Observe would report kRestart.
    EXPECT_EQ(Observe(r), kNext) << c.value;
  }
}

}  // namespace
}  // namespace hv
