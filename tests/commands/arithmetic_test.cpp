/*
 * Runs arithmetic, comparison, copy and random commands by number against a four-record table and
 * checks the variables they leave behind. Most tests hand Check a list of cases: it rebuilds
 * record 1, sets the starting variables, sends the command through Run and compares the results
 * exactly. Tests that involve several records, the program counter or a series of calls drive Run
 * themselves and read the records directly. Command arguments a1 to a4 are mostly variable numbers
 * or constants in hundredths, and 0 in a variable slot generally selects the constant or a
 * default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_table.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Variable numbers used in the cases.
constexpr int kRet = 1;
// Variable 100 + n is the record's integer field b(n), so a value stored here loses its fraction.
// Variable 400 + n is the float field fUser(n), which keeps it.
constexpr int B0 = 100, B1 = 101, B2 = 102, B5 = 105, B6 = 106;
constexpr int F0 = 400, F1 = 401, F2 = 402;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

using Values = std::vector<std::pair<int, float>>;

// The command is given as id, a1, a2, a3, a4. Variables missing from the after list are not
// checked, so a case that must leave something untouched has to list it there with its old value.
struct Case {
  std::string name;
  EventCommand cmd;
  Values before;  // variables of the running object set first
  Values after;   // variables expected afterwards
};

// Runs one command for record 1 of a small table (records 0..3 plain).
class Arithmetic : public ::testing::Test {
 protected:
  void SetUp() override {
    // Record 1 runs the commands. Having records 0, 2 and 3 around it gives the copy tests a
    // previous, a next and a distant neighbour.
    h.Load({test::PlainObject(), test::PlainObject(), test::PlainObject(), test::PlainObject()});
    // Matches the record index that Run passes to RunCommand; change the two together.
    g_currentObject = 1;
  }
  ObjectRecord& Obj() { return h.At(1); }
  void Run(const EventCommand& c) { RunCommand(c.id, 1, c.a1, c.a2, c.a3, c.a4); }
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // A fresh record for each case keeps results from leaking into the next one, so the order of
      // the cases does not matter.
      Obj() = test::PlainObject();
      // 7 is neither of the results 0 and 1, so a case expecting kRet to be 7 proves that the
      // command did not write it.
      Obj().set_cRetVal(7);
      for (auto [n, v] : c.before) SetVariable(n, Obj(), v);
      Run(c.cmd);
      for (auto [n, v] : c.after) {
        const float got = GetVariable(n, Obj());
        // NaN compares unequal to itself, so an expected NaN needs its own test. Other values are
        // compared with no tolerance: adding 0.1 to 0.5 must give exactly 0.6f.
        if (std::isnan(v))
          EXPECT_TRUE(std::isnan(got)) << c.name << ": variable " << n;
        else
          EXPECT_EQ(got, v) << c.name << ": variable " << n;
      }
    }
  }
  test::Harness h;
};

TEST_F(Arithmetic, FourOperations) {
  // The left operand is variable a1, the right one variable a2 or, when a2 is 0, a3 / 100. The
  // result goes to a4, or back to a1 when a4 is 0. Integer targets truncate toward zero: 2 + 2.9
  // gives 4 and 2 - 2.9 gives 0. Dividing by 0 leaves the destination as it was. Command 114
  // differs: a4 is a factor, so 2 x 3 + 1 = 7 lands in a1.
  Check({
      {"add constant in hundredths", {14, F0, 0, 150, 0}, {{F0, 1.5f}}, {{F0, 3.0f}}},
      {"add to another destination", {14, F0, 0, 150, F1}, {{F0, 1.5f}}, {{F0, 1.5f}, {F1, 3.0f}}},
      {"add variable, constant ignored", {14, F0, F1, 999, 0}, {{F0, 1.5f}, {F1, 0.25f}}, {{F0, 1.75f}}},
      {"add to an int truncates", {14, B0, 0, 290, 0}, {{B0, 2}}, {{B0, 4}}},
      {"add negative to an int", {14, B0, 0, -290, 0}, {{B0, 2}}, {{B0, 0}}},
      {"subtract", {32, F0, 0, 25, 0}, {{F0, 1.0f}}, {{F0, 0.75f}}},
      {"subtract to destination", {32, F0, F1, 0, F2}, {{F0, 1.0f}, {F1, 3.0f}}, {{F0, 1.0f}, {F2, -2.0f}}},
      {"multiply", {15, F0, 0, 50, 0}, {{F0, 3.0f}}, {{F0, 1.5f}}},
      {"multiply by variable 0 uses the constant", {15, F0, 0, 200, 0}, {{F0, -3.0f}}, {{F0, -6.0f}}},
      {"divide", {98, F0, 0, 150, 0}, {{F0, 3.0f}}, {{F0, 2.0f}}},
      {"divide by variable", {98, F0, F1, 0, F2}, {{F0, 3.0f}, {F1, -4.0f}}, {{F2, -0.75f}}},
      {"divide by constant 0", {98, F0, 0, 0, F1}, {{F0, 3.0f}, {F1, 9.0f}}, {{F0, 3.0f}, {F1, 9.0f}}},
      {"divide by variable holding 0", {98, F0, F1, 100, 0}, {{F0, 3.0f}, {F1, 0.0f}}, {{F0, 3.0f}}},
      {"multiply-add", {114, F0, 0, 100, F1}, {{F0, 2.0f}, {F1, 3.0f}}, {{F0, 7.0f}, {F1, 3.0f}}},
      {"multiply-add with variable", {114, F0, F2, 0, F1}, {{F0, 2.0f}, {F1, 3.0f}, {F2, -1.0f}}, {{F0, 5.0f}}},
  });
}

TEST_F(Arithmetic, ClampedAndDecayingOperations) {
  // Here a4 is a limit in hundredths. For 26 a limit of 0 or more is a ceiling and a negative one
  // a floor: 0.5 - 10 stops at -5, while 0.5 + 1 passes -5 freely. Command 33 uses the limit as a
  // floor. Command 45 steps toward the limit from either side without overshooting, so 0.05 with
  // step 0.5 and limit 0.1 ends at 0.1. Command 109 holds the value between minus and plus its
  // bound.
  Check({
      {"add clamped at 0", {26, F0, 0, 100, 0}, {{F0, 0.5f}}, {{F0, 0.0f}}},
      {"add clamped above", {26, F0, 0, 100, 120}, {{F0, 0.5f}}, {{F0, 1.2f}}},
      {"add below the cap", {26, F0, 0, 10, 120}, {{F0, 0.5f}}, {{F0, 0.6f}}},
      {"add with negative limit floors", {26, F0, 0, -1000, -500}, {{F0, 0.5f}}, {{F0, -5.0f}}},
      {"add above a negative limit", {26, F0, 0, 100, -500}, {{F0, 0.5f}}, {{F0, 1.5f}}},
      {"subtract floored at 0", {33, F0, 0, 100, 0}, {{F0, 0.0f}}, {{F0, 0.0f}}},
      {"subtract capped at -10", {33, F0, 0, 100, -1000}, {{F0, 0.0f}}, {{F0, -10.0f}}},
      {"subtract above the floor", {33, F0, 0, 100, 50}, {{F0, 3.0f}}, {{F0, 2.0f}}},
      {"approach from above", {45, F0, 0, 50, 0}, {{F0, 0.3f}}, {{F0, 0.0f}}},
      {"approach from below", {45, F0, 0, 50, 0}, {{F0, -0.3f}}, {{F0, 0.0f}}},
      {"approach stops at the limit", {45, F0, 0, 50, 10}, {{F0, 0.05f}}, {{F0, 0.1f}}},
      {"approach one step", {45, F0, 0, 50, 0}, {{F0, 2.0f}}, {{F0, 1.5f}}},
      {"approach one step up", {45, F0, F1, 0, 0}, {{F0, -2.0f}, {F1, 0.5f}}, {{F0, -1.5f}}},
      {"clamp magnitude above", {109, F0, 0, 300, 0}, {{F0, 5.0f}}, {{F0, 3.0f}}},
      {"clamp magnitude below", {109, F0, 0, 300, 0}, {{F0, -5.0f}}, {{F0, -3.0f}}},
      {"clamp magnitude inside", {109, F0, F1, 0, 0}, {{F0, 2.0f}, {F1, 3.0f}}, {{F0, 2.0f}}},
  });
}

TEST_F(Arithmetic, AbsSignMinMax) {
  // In these commands a1 is purely the destination. Command 288 takes the sign of a3 only when a2
  // is 0, so the -5 beside F1 = 0.25 is ignored and the result is 1.
  Check({
      {"abs", {141, F0, F1, 0, 0}, {{F1, -2.5f}}, {{F0, 2.5f}}},
      {"sign of a negative constant", {288, F0, 0, -1, 0}, {}, {{F0, -1.0f}}},
      {"sign of 0", {288, F0, 0, 0, 0}, {{F0, 9.0f}}, {{F0, 0.0f}}},
      {"sign of a variable", {288, F0, F1, -5, 0}, {{F1, 0.25f}}, {{F0, 1.0f}}},
      {"max", {286, F0, F1, F2, 0}, {{F1, -1.0f}, {F2, 2.0f}}, {{F0, 2.0f}}},
      {"min", {287, F0, F1, F2, 0}, {{F1, -1.0f}, {F2, 2.0f}}, {{F0, -1.0f}}},
  });
}

TEST_F(Arithmetic, RemaindersAndMultiples) {
  // Minus 2 to the 31st is a power of two, so a float holds it exactly and it reaches the integer
  // variable unchanged.
  const float kMin = -2147483648.0f;
  // For 193 the divisor is truncated to an integer first: 0.5 becomes 0 and the destination keeps
  // 99, 2.5 becomes 2. The smallest int by -1 must give 0, although the plain C++ % is undefined
  // for that pair. For 292 and 293 the multiple a3 is a whole number, not hundredths. Rounding up
  // adds one multiple to the value rounded toward zero, so 10 goes to 15, -7 to -5 + 5 = 0, and
  // 7.5 to 10.
  Check({
      {"remainder follows the dividend", {193, B0, B1, 0, 300}, {{B1, -7}}, {{B0, -1}}},
      {"divisor 0.5 truncates to 0", {193, B0, B1, 0, 50}, {{B0, 99}, {B1, -7}}, {{B0, 99}}},
      {"divisor variable truncated", {193, B0, B1, F1, 0}, {{B1, 7}, {F1, 2.5f}}, {{B0, 1}}},
      {"smallest int by -1", {193, B0, B1, 0, -100}, {{B0, 99}, {B1, kMin}}, {{B0, 0}}},
      {"round down toward zero", {293, B0, 0, 5, 0}, {{B0, -7}}, {{B0, -5}}},
      {"round down", {293, B0, 0, 5, 0}, {{B0, 7}}, {{B0, 5}}},
      {"round down, multiple variable truncated", {293, B0, F1, 99, B1}, {{B0, 7}, {F1, 2.9f}}, {{B0, 7}, {B1, 6}}},
      {"round down by 0", {293, F0, 0, 0, 0}, {{F0, 7.5f}}, {{F0, 0.0f}}},
      {"round up", {292, B0, 0, 5, 0}, {{B0, 10}}, {{B0, 15}}},
      {"round up from below zero", {292, B0, 0, 5, 0}, {{B0, -7}}, {{B0, 0}}},
      {"round up a fraction", {292, F0, 0, 5, 0}, {{F0, 7.5f}}, {{F0, 10.0f}}},
      {"round up by 0", {292, F0, 0, 0, 0}, {{F0, 7.5f}}, {{F0, 0.0f}}},
  });
}

TEST_F(Arithmetic, BitsShiftsAndDigits) {
  const float kMin = -2147483648.0f;
  // Shift counts work modulo 32: 33 acts as 1, 32 as 0 and -1 as 31, which moves 1 into the sign
  // bit. For the digit command 68, places count from 1 at the units, with 0 also meaning the
  // units. kRet tells a real digit (1) from a leading zero (0), and a place outside 0 to 10 leaves
  // both the destination and kRet alone. 2147483520 is the largest float below 2 to the 31st.
  Check({
      {"and", {22, B0, B1, 10, 0}, {{B1, 12}}, {{B0, 8}}},
      {"and with variable mask", {22, B0, B1, 10, B2}, {{B1, 12}, {B2, 6}}, {{B0, 4}}},
      {"or", {73, B0, B1, 3, 0}, {{B1, 12}}, {{B0, 15}}},
      {"xor", {23, B0, B1, 10, 0}, {{B1, 12}}, {{B0, 6}}},
      {"and truncates the value", {22, B0, F1, -1, 0}, {{F1, -2.9f}}, {{B0, -2}}},
      {"shift left", {70, B0, 1, 0, 0}, {{B0, -8}}, {{B0, -16}}},
      {"shift left to destination", {70, B0, 3, B1, 0}, {{B0, 1}}, {{B0, 1}, {B1, 8}}},
      {"shift left by 33", {70, B0, 33, 0, 0}, {{B0, 3}}, {{B0, 6}}},
      {"shift left by 32", {70, B0, 32, 0, 0}, {{B0, 3}}, {{B0, 3}}},
      {"shift left by -1", {70, B0, -1, 0, 0}, {{B0, 1}}, {{B0, kMin}}},
      {"shift into the sign bit", {70, B0, 30, 0, 0}, {{B0, 3}}, {{B0, -1073741824.0f}}},
      {"shift right repeats the sign", {69, B0, 1, 0, 0}, {{B0, -8}}, {{B0, -4}}},
      {"shift right by 33", {69, B0, 33, 0, 0}, {{B0, -8}}, {{B0, -4}}},
      {"shift right by 31", {69, B0, 31, 0, 0}, {{B0, -8}}, {{B0, -1}}},
      {"digit: tens of 305", {68, B1, 2, B0, 0}, {{B1, 305}}, {{B0, 0}, {kRet, 1}}},
      {"digit: hundreds of 305", {68, B1, 3, B0, 0}, {{B1, 305}}, {{B0, 3}, {kRet, 1}}},
      {"digit: leading zero", {68, B1, 4, B0, 0}, {{B1, 305}}, {{B0, 0}, {kRet, 0}}},
      {"digit: units of 0", {68, B1, 1, B0, 0}, {{B1, 0}}, {{B0, 0}, {kRet, 1}}},
      {"digit: place 0 is the units", {68, B1, 0, B0, 0}, {{B1, 47}}, {{B0, 7}, {kRet, 1}}},
      {"digit of a negative value", {68, B1, 1, B0, 0}, {{B1, -305}}, {{B0, 5}, {kRet, 1}}},
      {"digit: 10^9 place", {68, B1, 10, B0, 0}, {{B1, 2147483520.0f}}, {{B0, 2}, {kRet, 1}}},
      {"digit: place outside the table", {68, B1, 11, B0, 0}, {{B0, 99}, {B1, 305}}, {{B0, 99}, {kRet, 7}}},
      {"digit: negative place", {68, B1, -1, B0, 0}, {{B0, 99}, {B1, 305}}, {{B0, 99}, {kRet, 7}}},
  });
}

// The hundredths rule compares int(v x 100) with int(w x 100) or the
// constant while v is inside (-4096, 4096); otherwise floats.
TEST_F(Arithmetic, Comparisons) {
  // 0.29f is slightly below 0.29, so its product with 100 truncates to 28 if kept in more than
  // float precision; rounded to float it would become 29. Command 41 compares the floats
  // themselves, since 28 against 28 hundredths would make 0.29 > 0.28 false. NaN follows the usual
  // float rules: not-equal is true, the other comparisons false.
  Check({
      {"1.5 equals constant 150", {40, F0, 0, 150, 0}, {{F0, 1.5f}}, {{kRet, 1}}},
      {"0.29 is 28 hundredths", {40, F0, 0, 29, 0}, {{F0, 0.29f}}, {{kRet, 0}}},
      {"0.29 greater than 0.28 as floats", {41, F0, 0, 28, 0}, {{F0, 0.29f}}, {{kRet, 1}}},
      {"1.005 equals 100 hundredths", {40, F0, 0, 100, 0}, {{F0, 1.005f}}, {{kRet, 1}}},
      {"1.005 not equal 100: false", {39, F0, 0, 100, 0}, {{F0, 1.005f}}, {{kRet, 0}}},
      {"0.999 not >= 100", {43, F0, 0, 100, 0}, {{F0, 0.999f}}, {{kRet, 0}}},
      {"1.009 <= 100", {44, F0, 0, 100, 0}, {{F0, 1.009f}}, {{kRet, 1}}},
      {"variable right side truncated too", {40, F0, F1, 0, 0}, {{F0, 0.29f}, {F1, 0.285f}}, {{kRet, 1}}},
      {"5000 against 5000.0 as floats", {40, F0, 0, 500000, 0}, {{F0, 5000.0f}}, {{kRet, 1}}},
      {"4096.004 outside: floats", {40, F0, 0, 409600, 0}, {{F0, 4096.004f}}, {{kRet, 0}}},
      {"4095.004 inside: hundredths", {40, F0, 0, 409500, 0}, {{F0, 4095.004f}}, {{kRet, 1}}},
      {"-4095.004 inside", {44, F0, 0, -409500, 0}, {{F0, -4095.004f}}, {{kRet, 1}}},
      {"variable right side in hundredths", {40, F0, F1, 0, 0}, {{F0, 1.0f}, {F1, 1.004f}}, {{kRet, 1}}},
      {"less", {42, F0, 0, 100, 0}, {{F0, 0.999f}}, {{kRet, 1}}},
      {"less false", {42, F0, 0, 100, 0}, {{F0, 1.0f}}, {{kRet, 0}}},
      {"greater false", {41, F0, 0, 100, 0}, {{F0, 1.0f}}, {{kRet, 0}}},
      {"NaN not equal", {39, F0, 0, 0, 0}, {{F0, kNaN}}, {{kRet, 1}}},
      {"NaN equal", {40, F0, 0, 0, 0}, {{F0, kNaN}}, {{kRet, 0}}},
      {"NaN greater", {41, F0, 0, 0, 0}, {{F0, kNaN}}, {{kRet, 0}}},
      {"NaN less or equal", {44, F0, 0, 0, 0}, {{F0, kNaN}}, {{kRet, 0}}},
      {"NaN greater or equal", {43, F0, 0, 0, 0}, {{F0, kNaN}}, {{kRet, 0}}},
  });
}

TEST_F(Arithmetic, ComparisonsWithATargetJumpOnlyWhenTrue) {
  struct C {
    EventCommand cmd;
    float v;
    int32_t pc;
  };
  // A nonzero a4 is a jump target, and a true comparison sets the counter to a4 - 1: target 12
  // gives 11, target 1 gives 0. A false one leaves it at 3. In both cases cRetVal keeps 7, unlike
  // the form without a target.
  for (C c : {C{{40, F0, 0, 150, 12}, 1.5f, 11}, C{{40, F0, 0, 150, 12}, 1.0f, 3}, C{{41, F0, 0, 0, 50}, 1.0f, 49},
              C{{41, F0, 0, 100, 12}, 1.0f, 3}, C{{42, F0, 0, 100, 1}, -2.0f, 0}}) {
    Obj() = test::PlainObject();
    Obj().set_cRetVal(7);
    Obj().set_programCounter(3);
    Obj().set_fUser(0, c.v);
    Run(c.cmd);
    EXPECT_EQ(Obj().programCounter(), c.pc) << c.cmd.id << " " << c.v;
    EXPECT_EQ(Obj().cRetVal(), 7);
  }
}

TEST_F(Arithmetic, CopiesBetweenObjects) {
  ObjectRecord& other = h.At(2);
  // 6: value read on the running object, written to record a4 (0 = self).
  Obj().set_fUser(1, 7.0f);
  // The target's own F1 differs from the running object's, so reading the source from the wrong
  // record would give -1 instead of 7.
  other.set_fUser(1, -1.0f);
  Run({6, B0, F1, 0, 2});
  EXPECT_EQ(other.b(0), 7);
  Run({6, B1, 0, 250, 0});
  EXPECT_EQ(Obj().b(1), 2);
  Run({6, B1, 0, 999, 77});  // no such record: nothing
  EXPECT_EQ(Obj().b(1), 2);
  // 294: unscaled integer.
  Run({294, B2, 123, 2, 0});
  EXPECT_EQ(other.b(2), 123);
  Run({294, F0, -5, 0, 0});
  EXPECT_EQ(Obj().fUser(0), -5.0f);
  // 74: object from a variable; 0 names record 0, not the running object.
  Obj().set_b(5, 0);
  Run({74, B0, 0, 300, B5});
  EXPECT_EQ(h.At(0).b(0), 3);
  EXPECT_EQ(Obj().b(0), 0);
  Obj().set_b(5, 3);
  Run({74, B0, 0, 400, B5});
  EXPECT_EQ(h.At(3).b(0), 4);
}

TEST_F(Arithmetic, GetVarOfObjectPicksTheRecord) {
  // Records hold 5, 15, 25 and 35, so the value fetched identifies the record it came from.
  for (int i = 0; i < 4; ++i) h.At(i).set_b(6, 10 * i + 5);
  struct C {
    EventCommand cmd;
    float expected;
  };
  const C cases[] = {
      {{7, F0, 0, B6, 0}, 25.0f},    // next record
      {{7, F0, -4, B6, 0}, 5.0f},    // previous record
      {{7, F0, 3, B6, 0}, 35.0f},    // absolute record
      {{7, F0, 3, B6, B5}, 5.0f},    // record int(var(b5)) = 0 wins over a2
      {{7, F0, 0, 9, 0}, 2.0f},      // cEvtID: the record's index
      {{7, F0, 50, 9, 0}, 50.0f},    // even when no record has it
      {{7, F0, 50, B6, 0}, -1.0f},   // no such record: unchanged
  };
  for (const C& c : cases) {
    // No record yields -1 here, so finding it afterwards means the command wrote nothing.
    Obj().set_fUser(0, -1.0f);
    Obj().set_b(5, 0);
    Obj().set_b(6, 15);
    Run(c.cmd);
    EXPECT_EQ(Obj().fUser(0), c.expected) << c.cmd.a2 << " " << c.cmd.a3 << " " << c.cmd.a4;
  }
}

TEST_F(Arithmetic, CycleCounter) {
  struct Seq {
    int32_t delay, period;
    std::vector<int32_t> counter, ret;
  };
  // The counter starts at minus the delay, skips 0, then runs from 1 to period + 1 and wraps. With
  // delay 2 and period 1 it goes -2, -1, 1, 2, 1. The return value is 1 on the very first call and
  // whenever the counter is at 1, so period 3 fires once in four calls and period 0 on each call.
  const Seq seqs[] = {
      {0, 3, {1, 2, 3, 4, 1, 2}, {1, 0, 0, 0, 1, 0}},
      {2, 1, {-2, -1, 1, 2, 1}, {1, 0, 1, 0, 1}},
      {0, 0, {1, 1, 1}, {1, 1, 1}},
  };
  for (const Seq& s : seqs) {
    Obj() = test::PlainObject();
    Obj().set_b(5, 1);
    for (size_t k = 0; k < s.counter.size(); ++k) {
      Run({217, B5, B6, s.delay, s.period});
      EXPECT_EQ(Obj().b(6), s.counter[k]) << s.delay << "/" << s.period << " call " << k;
      EXPECT_EQ(Obj().cRetVal(), s.ret[k]) << s.delay << "/" << s.period << " call " << k;
    }
  }
  // A run variable of 0 resets the counter; no run variable does nothing.
  Obj().set_b(5, 0);
  Obj().set_b(6, 3);
  Obj().set_cRetVal(7);
  Run({217, B5, B6, 0, 3});
  EXPECT_EQ(Obj().b(6), 0);
  EXPECT_EQ(Obj().cRetVal(), 0);
  Obj().set_b(6, 3);
  Obj().set_cRetVal(7);
  // The counter keeps its 3, but cRetVal still goes from 7 to 0.
  Run({217, 0, B6, 0, 3});
  EXPECT_EQ(Obj().b(6), 3);
  EXPECT_EQ(Obj().cRetVal(), 0);
}

// The generator's sequence from seed 1, and each random command drawing once.
TEST_F(Arithmetic, RandomNumbers) {
  SeedRandom(1);
  // The same numbers as the Microsoft C runtime's rand after srand(1). A change to the generator's
  // constants or to the bits it returns shows up here.
  const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int32_t e : expected) EXPECT_EQ(DrawRandom(), e);
  // The state holds more bits than a draw: 3750785579 >> 16 is 57232, whose low 15 bits are 24464,
  // the tenth number.
  EXPECT_EQ(RandomState(), 3750785579u);  // after ten steps from 1

  // From here a range of 32768 cancels the division by 32768, so a result shows the raw draw. The
  // four commands must use up draws one to four in order.
  SeedRandom(1);
  Run({18, F0, -100, 100, 0});  // -1 + 41/32768 x 2
  EXPECT_EQ(Obj().fUser(0), -1.0f + 41.0f / 16384.0f);
  Obj().set_fUser(1, 10.0f);
  Run({47, F1, 0, 3276800, 0});  // 10 + r x 32768
  EXPECT_EQ(Obj().fUser(1), 10.0f + 18467.0f);
  Obj().set_fUser(2, 0.0f);
  Obj().set_fUser(3, 32768.0f);
  Run({213, F0, F2, 403, 0});
  EXPECT_EQ(Obj().fUser(0), 6334.0f);
  Run({18, B0, 0, 3276800, 0});
  EXPECT_EQ(Obj().b(0), 26500);
  // The fifth number of the sequence comes next only if each of the four commands above drew
  // exactly once.
  EXPECT_EQ(DrawRandom(), 19169);
}

}  // namespace
}  // namespace hv
