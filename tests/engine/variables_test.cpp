/*
 * Drives GetVariable and SetVariable with variable numbers and checks the results against the raw
 * words of an ObjectRecord. Most tests fill a local record, write through one number and read back
 * through the same number, another number sharing the word, or the record's own accessors.
 * Variables 8 and 180 depend on other records, so their tests first load a table through the
 * harness. Variables 7, 8, 9 and 55 also depend on the globals g_currentObject and g_halfAB, which
 * the tests assign before reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// A record whose every word holds a distinct pattern, to see which words an
// accessor reads and writes.
ObjectRecord Patterned() {
  ObjectRecord r{};
  // No word is zero and no two are equal, so a getter that reads a stray word cannot pass for one
  // that returns 0.
  for (int k = 0; k < kRecordWords; ++k) r.w[k] = 0x01000000 + k;
  return r;
}

// Words that differ between two records.
std::vector<int> ChangedWords(const ObjectRecord& a, const ObjectRecord& b) {
  std::vector<int> out;
  // Words are compared as raw values in ascending order, so a result of exactly {word} proves that
  // one word changed and its neighbours did not.
  for (int k = 0; k < kRecordWords; ++k)
    if (a.w[k] != b.w[k]) out.push_back(k);
  return out;
}

class Variables : public ::testing::Test {
 protected:
  test::Harness h;
};

// The fraction is dropped toward zero, and a value that does not fit in 32 bits, an infinity or a
// NaN gives INT32_MIN. The range applies after truncation: 2147483647.9 still fits as 2147483647,
// while 2147483648.0 does not.
TEST_F(Variables, TruncToIntFollowsTheProcessorConversion) {
  struct Case {
    double in;
    int32_t out;
  };
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, INT32_MIN},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {-2147483649.0, INT32_MIN},
      {3e9, INT32_MIN},
      {-1e30, INT32_MIN},
      {std::numeric_limits<double>::infinity(), INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
  // Float arguments follow the same rule; -7.99 becomes -7, which rounding down would have made
  // -8.
  EXPECT_EQ(TruncToInt(std::numeric_limits<float>::quiet_NaN()), INT32_MIN);
  EXPECT_EQ(TruncToInt(-7.99f), -7);
}

TEST_F(Variables, NumbersWithoutAVariableReadZeroAndIgnoreWrites) {
  // The single gaps come first, together with numbers below and above the range; the loops then
  // add the longer gaps between groups of variables.
  std::vector<int> numbers = {0, 79, 609, 614, 624, 669, 679, -1, 680, 100000};
  for (int n = 164; n <= 179; ++n) numbers.push_back(n);
  for (int n = 189; n <= 199; ++n) numbers.push_back(n);
  for (int n = 264; n <= 299; ++n) numbers.push_back(n);
  for (int n = 332; n <= 399; ++n) numbers.push_back(n);
  for (int n = 412; n <= 419; ++n) numbers.push_back(n);
  for (int n = 423; n <= 449; ++n) numbers.push_back(n);
  for (int n = 466; n <= 499; ++n) numbers.push_back(n);
  for (int n = 637; n <= 639; ++n) numbers.push_back(n);
  ObjectRecord r = Patterned();
  const ObjectRecord before = r;
  for (int n : numbers) {
    // The record holds no zero word, so the 0 must come from the handling of the number and not
    // from the record.
    EXPECT_EQ(GetVariable(n, r), 0.0f) << n;
    SetVariable(n, r, 12345.0f);
  }
  EXPECT_TRUE(ChangedWords(before, r).empty());
}

// Every int-field variable: reads its word, writes it truncated toward zero,
// and touches no other word.
TEST_F(Variables, IntFieldsReadAndTruncateIntoTheirWord) {
  // Each pair is a variable number and the index of its word. Some words appear under several
  // numbers, such as word 41 for 27 and 31, because those variables share storage.
  std::vector<std::pair<int, int>> fields = {
      {1, 73},  {2, 75},  {4, 82},  {5, 76},  {6, 81},  {23, 33}, {24, 34}, {25, 35}, {26, 36},
      {27, 41}, {28, 42}, {29, 43}, {30, 44}, {31, 41}, {32, 42}, {33, 43}, {34, 44}, {35, 45},
      {36, 46}, {42, 48}, {43, 77}, {44, 78}, {45, 79}, {46, 80}, {53, 6},  {56, 9},  {57, 49},
      {58, 10}, {59, 5},  {60, 4},  {61, 249}, {62, 250}, {63, 251}, {64, 252}, {65, 16}, {66, 1},
      {67, 2},  {68, 11}, {69, 43}, {188, 44}};
  // The three runs lie back to back in the record: 100 to 163 use words 83 to 146, 200 to 263 use
  // 147 to 210, and 300 to 331 use 211 to 242.
  for (int n = 100; n <= 163; ++n) fields.push_back({n, 83 + n - 100});
  for (int n = 200; n <= 263; ++n) fields.push_back({n, 147 + n - 200});
  for (int n = 300; n <= 331; ++n) fields.push_back({n, 211 + n - 300});
  for (auto [n, word] : fields) {
    ObjectRecord r = Patterned();
    // The pattern starts at 2^24, beyond which a float cannot hold every integer, so a small value
    // is planted to make the read-back exact.
    r.w[word] = -17;
    EXPECT_EQ(GetVariable(n, r), -17.0f) << n;
    const ObjectRecord before = r;
    SetVariable(n, r, 2.9f);
    EXPECT_EQ(r.w[word], 2) << n;
    SetVariable(n, r, -2.9f);
    EXPECT_EQ(r.w[word], -2) << n;
    // A value too large for an int ends as INT32_MIN, as in TruncToInt. It also differs from the
    // -17 in the snapshot, so the word must show up as changed.
    SetVariable(n, r, 1e20f);
    EXPECT_EQ(r.w[word], INT32_MIN) << n;
    EXPECT_EQ(ChangedWords(before, r), std::vector<int>{word}) << n;
  }
}

TEST_F(Variables, FloatFieldsHoldTheValueAsGiven) {
  std::vector<std::pair<int, int>> fields = {{10, 18}, {11, 19}, {12, 20}, {13, 21}, {14, 22},  {15, 23},
                                             {16, 24}, {17, 25}, {18, 54}, {19, 55}, {20, 56},  {37, 47},
                                             {40, 255}, {41, 256}, {54, 7}, {182, 38}};
  // Variables 400 to 411 map to words 59 to 70 in order.
  for (int n = 400; n <= 411; ++n) fields.push_back({n, 59 + n - 400});
  for (auto [n, word] : fields) {
    ObjectRecord r = Patterned();
    r.setf(word, -3.75f);
    EXPECT_EQ(GetVariable(n, r), -3.75f) << n;
    const ObjectRecord before = r;
    // The same 2.9 that an int field cuts to 2 must stay whole here.
    SetVariable(n, r, 2.9f);
    EXPECT_EQ(r.f(word), 2.9f) << n;
    EXPECT_EQ(ChangedWords(before, r), std::vector<int>{word}) << n;
  }
}

TEST_F(Variables, ReadOnlyObjectVariablesIgnoreWrites) {
  ObjectRecord r = Patterned();
  r.set_cXlsadd(1.5f);
  r.set_cYlsadd(-2.5f);
  const ObjectRecord before = r;
  // These numbers are written in one go with a value none of the fields hold, so a single
  // comparison afterwards covers them all.
  for (int n : {38, 39, 51, 52, 184, 185, 186, 187, 420, 421, 422}) SetVariable(n, r, 99.0f);
  EXPECT_TRUE(ChangedWords(before, r).empty());
  EXPECT_EQ(GetVariable(38, r), 1.5f);
  EXPECT_EQ(GetVariable(39, r), -2.5f);
}

TEST_F(Variables, SharedFieldsAreOneWord) {
  ObjectRecord r{};
  SetVariable(31, r, 7.0f);  // dTilXSp
  EXPECT_EQ(GetVariable(27, r), 7.0f);  // dWaveWt
  SetVariable(27, r, -4.0f);
  EXPECT_EQ(GetVariable(31, r), -4.0f);
  // Word 43 has three numbers, 69, 29 and 33; word 44 likewise has 188, 34 and 30. A write through
  // one must be visible through the others.
  SetVariable(69, r, 3.0f);  // cTexRev
  EXPECT_EQ(GetVariable(29, r), 3.0f);
  EXPECT_EQ(GetVariable(33, r), 3.0f);
  SetVariable(188, r, 5.0f);  // dMBdiv
  EXPECT_EQ(GetVariable(34, r), 5.0f);
  EXPECT_EQ(GetVariable(30, r), 5.0f);
}

// cNowAnm, cNowFrm, cPtNPoi (low halves) and cPtWait (high half).
TEST_F(Variables, HalfWordsWrapTo16BitsAndKeepTheOtherHalf) {
  struct Half {
    int n, word;
    bool high;
  };
  // Variables 181 and 183 are the two halves of word 39, so a write to one must not carry into the
  // other.
  const Half halves[] = {{21, 31, false}, {22, 32, false}, {181, 39, false}, {183, 39, true}};
  struct Write {
    float in, readBack;
  };
  // The value is truncated to an integer, cut to 16 bits and read back as signed: 70000 - 65536 =
  // 4464, and 40000 - 65536 = -25536. -2.9 becomes -2 before the cut.
  const Write writes[] = {{5.0f, 5.0f},         {70000.0f, 4464.0f}, {40000.0f, -25536.0f},
                          {-1.0f, -1.0f},       {65535.0f, -1.0f},   {65536.0f, 0.0f},
                          {-2.9f, -2.0f}};
  for (const Half& hf : halves) {
    for (const Write& w : writes) {
      ObjectRecord r{};
      // Both halves start non-zero and different, so clearing or swapping the untouched half would
      // be noticed.
      r.w[hf.word] = static_cast<int32_t>(0x7ABC1234);
      SetVariable(hf.n, r, w.in);
      EXPECT_EQ(GetVariable(hf.n, r), w.readBack) << hf.n << " " << w.in;
      const uint32_t word = static_cast<uint32_t>(r.w[hf.word]);
      if (hf.high)
        EXPECT_EQ(word & 0xFFFFu, 0x1234u) << hf.n;
      else
        EXPECT_EQ(word >> 16, 0x7ABCu) << hf.n;
    }
  }
}

TEST_F(Variables, NowStAddressesTheCurrentObjectWhateverRecordIsHanded) {
  // Three different states make it clear which record answered: only index 1, the current object,
  // holds 300.
  h.Load({test::PlainObject(400), test::PlainObject(300), test::PlainObject(100)});
  g_currentObject = 1;
  EXPECT_EQ(GetVariable(8, h.At(0)), 300.0f);
  EXPECT_EQ(GetVariable(8, h.At(2)), 300.0f);
  // The write goes to record 1 although record 2 is passed, and 400.9 is truncated to 400.
  SetVariable(8, h.At(2), 400.9f);
  EXPECT_EQ(h.At(1).state(), 400);
  EXPECT_EQ(h.At(2).state(), 100);
  EXPECT_EQ(h.At(0).state(), 400);
  // No such record: reads 0, writes nothing.
  g_currentObject = 50;
  EXPECT_EQ(GetVariable(8, h.At(0)), 0.0f);
  SetVariable(8, h.At(0), 123.0f);
  EXPECT_EQ(h.At(0).state(), 400);
}

TEST_F(Variables, EvtIdAndHalfAbAreThePassGlobals) {
  ObjectRecord r{};
  g_currentObject = 42;
  EXPECT_EQ(GetVariable(9, r), 42.0f);
  SetVariable(9, r, 7.0f);
  EXPECT_EQ(g_currentObject, 42);

  struct Case {
    float in;
    int32_t stored;
  };
  // The input is truncated before it is tested for zero, so 0.5 stores 0 while -1 and 37 store 1.
  // NaN stores 1, in line with its conversion to the non-zero INT32_MIN.
  const Case cases[] = {{0.5f, 0}, {-1.0f, 1}, {1.0f, 1}, {0.0f, 0}, {37.0f, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 1}};
  for (const Case& c : cases) {
    SetVariable(7, r, c.in);
    EXPECT_EQ(g_halfAB, c.stored) << c.in;
    EXPECT_EQ(GetVariable(7, r), static_cast<float>(c.stored));
  }
  g_halfAB = 5;  // any non-zero value reads as the flag 1
  EXPECT_EQ(GetVariable(7, r), 1.0f);
}

TEST_F(Variables, ParIdConvertsBetweenRelativeAndAbsoluteParents) {
  ObjectRecord r{};
  g_currentObject = 7;
  EXPECT_EQ(GetVariable(55, r), 7.0f);  // no parent reads as the current index
  // The record keeps the parent as an offset from the current index: 7 + (-2) reads as 5.
  r.set_cParent(-2);
  EXPECT_EQ(GetVariable(55, r), 5.0f);
  // Writing takes the absolute index, truncated to 10, and stores 10 - 7 = 3. Variable 59 then
  // shows the stored offset unconverted.
  SetVariable(55, r, 10.7f);
  EXPECT_EQ(r.cParent(), 3);
  EXPECT_EQ(GetVariable(59, r), 3.0f);
}

TEST_F(Variables, CentresAddTheIntegerOffset) {
  ObjectRecord r{};
  r.set_centreX(16);
  r.set_centreY(-4);
  r.set_cXpos(10.5f);
  r.set_cYpos(2.0f);
  r.set_dXdwpos(1.25f);
  r.set_dYdwpos(-1.0f);
  // Each centre is a position plus the offset of its axis: 10.5 + 16 = 26.5 and 2 - 4 = -2.
  // Variables 51 and 52 do the same with dXdwpos and dYdwpos.
  EXPECT_EQ(GetVariable(47, r), 26.5f);
  EXPECT_EQ(GetVariable(48, r), -2.0f);
  EXPECT_EQ(GetVariable(51, r), 17.25f);
  EXPECT_EQ(GetVariable(52, r), -5.0f);

  // Writing this centre moves the position and leaves the offset alone: 100 - 16 = 84. For y the
  // offset is negative, so 10.5 + 4 = 14.5.
  SetVariable(49, r, 100.0f);  // cCentnX
  EXPECT_EQ(r.cXnpos(), 84.0f);
  EXPECT_EQ(GetVariable(49, r), 100.0f);
  SetVariable(50, r, 10.5f);  // cCentnY
  EXPECT_EQ(r.cYnpos(), 14.5f);
  EXPECT_EQ(GetVariable(50, r), 10.5f);

  // cCentX and cCentY write the offset itself, truncated; positions stay.
  SetVariable(47, r, 5.9f);
  SetVariable(48, r, -3.9f);
  EXPECT_EQ(r.centreX(), 5);
  EXPECT_EQ(r.centreY(), -3);
  EXPECT_EQ(r.cXpos(), 10.5f);
  EXPECT_EQ(r.cXnpos(), 84.0f);
}

TEST_F(Variables, AnimYMovesTheInitialRectangleAndRelaysTheRow) {
  ObjectRecord r{};
  r.set_cAnimY(10);
  r.set_initSrcBottom(40);
  r.set_initSrcLeft(3);
  r.set_initSrcRight(9);
  // Frame 5 with 4 cells per row lies in row 1, column 1. The column matters too, because the x
  // edges must stay at 11 and 22 and not be worked out again.
  r.set_cNowFrm(5);
  r.set_cellsPerRow(4);
  r.set_cellHeight(16);
  r.set_cellWidth(32);
  r.set_dDrawX1(11);
  r.set_dDrawX2(22);
  SetVariable(3, r, 20.7f);
  EXPECT_EQ(r.cAnimY(), 20);
  // The bottom moves by the same distance as the top, 20 - 10, so the rectangle keeps its height.
  EXPECT_EQ(r.initSrcBottom(), 50);
  EXPECT_EQ(r.dDrawY1(), 36);  // row 1 x 16 + 20
  EXPECT_EQ(r.dDrawY2(), 52);
  EXPECT_EQ(r.dDrawX1(), 11);
  EXPECT_EQ(r.dDrawX2(), 22);
  EXPECT_EQ(r.initSrcLeft(), 3);
  EXPECT_EQ(r.initSrcRight(), 9);
  EXPECT_EQ(GetVariable(3, r), 20.0f);
  // No cells per row: no fault, the top still follows.
  r.set_cellsPerRow(0);
  SetVariable(3, r, 30.0f);
  EXPECT_EQ(r.cAnimY(), 30);
  EXPECT_EQ(r.initSrcBottom(), 60);
}

TEST_F(Variables, PthEvtRestartsOnlyOnANewPathRecord) {
  // Record 1 is a path with speed 2.5, and record 2 is a path whose first point is a wait. Records
  // 0 and 3 are not paths, which gives the refused writes below something to point at.
  ObjectRecord fast = test::Path(2.5f, 0, 0, false, {{0, 0, 0, 0}});
  ObjectRecord waiting = test::Path(4.0f, 0, 0, false, {{13, 0, 0, 0}});
  h.Load({test::PlainObject(), fast, waiting, test::Program({})});
  ObjectRecord& r = h.At(0);
  // Fills the path progress fields with non-zero values, so that both a restart and the lack of
  // one can be seen.
  auto dirty = [&] {
    r.set_cPtNPoi(9);
    r.set_cPtWait(8);
    r.set_cPtNSpd(7.5f);
    r.set_pathBaseX(3);
    r.set_pathBaseY(4);
  };
  dirty();
  SetVariable(180, r, 1.0f);
  EXPECT_EQ(r.cPthEvt(), 1);
  EXPECT_EQ(r.cPtNPoi(), 0);
  EXPECT_EQ(r.cPtWait(), 0);
  EXPECT_EQ(r.cPtNSpd(), 2.5f);
  EXPECT_EQ(r.i(rf::pathBase), 0);

  dirty();
  const ObjectRecord before = r;
  // 1 is the path already in use, 0 and 3 are records of other kinds, and the rest lie outside the
  // four loaded records. None of them may restart or change anything.
  for (float p : {1.0f, 3.0f, 0.0f, 4.0f, 999.0f, -1.0f, 1e10f}) SetVariable(180, r, p);
  EXPECT_TRUE(ChangedWords(before, r).empty());

  SetVariable(180, r, 2.0f);  // first point waits (operation 13): speed 0
  EXPECT_EQ(r.cPthEvt(), 2);
  EXPECT_EQ(r.cPtNSpd(), 0.0f);
  EXPECT_EQ(GetVariable(180, r), 2.0f);
}

TEST_F(Variables, ZoomedCellEdges) {
  struct Case {
    float zoom, size;
    float expected;  // relative to the position
  };
  // The edge is half the cell minus half the drawn size. At zoom 200 that is 16 - 32 = -16, at 50
  // it is 16 - 8 = 8. With 9999 and 20000 the drawn size comes from the size field instead: 64
  // gives 16 - 32 = -16.
  const Case cases[] = {{100.0f, 0.0f, 0.0f}, {200.0f, 0.0f, -16.0f}, {50.0f, 0.0f, 8.0f},
                        {9999.0f, 64.0f, -16.0f}, {20000.0f, 16.0f, 8.0f}, {0.0f, 0.0f, 16.0f}};
  for (const Case& c : cases) {
    ObjectRecord r{};
    r.set_dZoom(c.zoom);
    r.set_cellWidth(32);
    r.set_cellHeight(32);
    r.set_dSXsize(c.size);
    r.set_dSYsize(c.size);
    // Four different positions tie each of variables 184 to 187 to its own source field.
    r.set_cXnpos(100.0f);
    r.set_cYnpos(-50.0f);
    r.set_dXdwpos(10.0f);
    r.set_dYdwpos(20.0f);
    EXPECT_EQ(GetVariable(184, r), 100.0f + c.expected) << c.zoom;
    EXPECT_EQ(GetVariable(185, r), -50.0f + c.expected) << c.zoom;
    EXPECT_EQ(GetVariable(186, r), 10.0f + c.expected) << c.zoom;
    EXPECT_EQ(GetVariable(187, r), 20.0f + c.expected) << c.zoom;
  }
}

TEST_F(Variables, ScaledRunCounters) {
  ObjectRecord r{};
  r.set_cScrCnt(25);
  EXPECT_EQ(GetVariable(420, r), 2.5f);
  EXPECT_EQ(GetVariable(421, r), 0.25f);
  EXPECT_EQ(GetVariable(422, r), 0.025f);
  r.set_cScrCnt(3);
  // Single-precision 0.1 widened to double, the product rounded to float.
  EXPECT_EQ(GetVariable(420, r), static_cast<float>(3.0 * static_cast<double>(0.1f)));
}

TEST_F(Variables, EitherFillAloneLeavesNoEmptyEntry) {
  // Only the setter fill is called, yet both tables are then checked, including the numbers that
  // have no variable.
  FillVariableSetterTable();
  for (int n = 0; n < kVariableCount; ++n) {
    EXPECT_NE(VariableGetterTable[n], nullptr) << n;
    EXPECT_NE(VariableSetterTable[n], nullptr) << n;
  }
  ObjectRecord r{};
  SetVariable(100, r, 3.0f);
  EXPECT_EQ(GetVariable(100, r), 3.0f);
}

}  // namespace
}  // namespace hv
