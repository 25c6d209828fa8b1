#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "engine/interpreter.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

constexpr int kB0 = 100;  // variable numbers of b0, b1 (ints) and f0, f1 (floats)
constexpr int kB1 = 101;
constexpr int kF0 = 400;
constexpr int kF1 = 401;

// Six plain records 0..5 and the spare 6; the running object is record 2.
class ObjectCommands : public ::testing::Test {
 protected:
  static constexpr int32_t kObj = 2;
  void LoadAll(int32_t state) {
    std::vector<ObjectRecord> recs(6, test::PlainObject(state));
    for (auto& r : recs) r.set_cActEvt(-5);
    h.Load(recs);
  }
  void Run(int id, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t obj = kObj) {
    RunCommand(id, obj, a1, a2, a3, a4);
  }
  std::set<int32_t> InState(int32_t state) {
    std::set<int32_t> s;
    for (int32_t i = 0; i <= g_objects.count(); ++i)
      if (h.At(i).state() == state) s.insert(i);
    return s;
  }
  ObjectRecord& Self() { return h.At(kObj); }
  test::Harness h;
};

struct RangeCase {
  std::string name;
  int32_t a1, a3, a4;
  int32_t b0, b1;  // the running object's b0 and b1
  std::set<int32_t> expected;
};

// Range rule A of slots 9, 10 and 11: 0 means the running object; past the
// table nothing; the spare record (6) is part of the table.
TEST_F(ObjectCommands, RangeRuleA) {
  const std::vector<RangeCase> cases = {
      {"a1 0: the object itself", 0, 0, 0, 0, 0, {2}},
      {"one record", 4, 0, 0, 0, 0, {4}},
      {"record 0 through a variable is the object", 9, kB0, 0, 0, 0, {2}},
      {"first from a variable", 0, kB0, 0, 3, 0, {3}},
      {"last from a variable", 3, 0, kB1, 0, 5, {3, 4, 5}},
      {"0 through the last record", 0, 0, kB1, 0, 4, {2, 3, 4}},
      {"the spare record", 6, 0, 0, 0, 0, {6}},
      {"past the spare record", 7, 0, 0, 0, 0, {}},
      {"a range running past the table", 4, 0, kB1, 0, 1000, {4, 5, 6}},
      {"last below first", 5, 0, kB1, 0, 3, {}},
      {"negative", -1, 0, 0, 0, 0, {}},
      {"from below the table", -3, 0, kB1, 0, 1, {0, 1}},
  };
  for (int id : {9, 10, 11}) {
    const int32_t from = id == 11 ? kStateStopped : kStateRunning;
    const int32_t to = id == 9 ? kStateRemoved : id == 10 ? kStateStopped : kStateRunning;
    for (const RangeCase& c : cases) {
      LoadAll(from);
      h.At(6).set_state(from);
      Self().set_b(0, c.b0);
      Self().set_b(1, c.b1);
      Run(id, c.a1, 0, c.a3, c.a4);
      std::set<int32_t> changed;
      for (int32_t i = 0; i <= 6; ++i)
        if (h.At(i).state() == to) changed.insert(i);
      EXPECT_EQ(changed, c.expected) << id << ": " << c.name;
    }
  }
}

TEST_F(ObjectCommands, StartObjects) {
  LoadAll(kStateStopped);
  h.At(4).set_state(kStateRunning);
  h.At(4).set_cScrCnt(9);
  for (int i : {3, 4, 5}) h.At(i).set_cInitX(10 * i);
  Run(11, 3, 1, 0, kB1);  // a4 names b1 = 0: last = 0
  EXPECT_EQ(InState(kStateRunning), (std::set<int32_t>{4}));  // 3..0 is empty

  Self().set_b(1, 5);
  Run(11, 3, 1, 0, kB1);
  EXPECT_EQ(h.At(3).state(), kStateRunning);
  EXPECT_EQ(h.At(3).cActEvt(), kObj);
  EXPECT_EQ(h.At(3).cScrCnt(), 1);  // initialised with the flag
  EXPECT_EQ(h.At(3).cXnpos(), 30.0f);
  // Already active: neither initialised again nor given a new starter.
  EXPECT_EQ(h.At(4).cScrCnt(), 9);
  EXPECT_EQ(h.At(4).cActEvt(), -5);
  EXPECT_EQ(h.At(4).cXnpos(), 0.0f);

  // Without the flag no initialisation; the object itself keeps cActEvt.
  Run(11, 0, 0, 0, 0);
  EXPECT_EQ(Self().state(), kStateRunning);
  EXPECT_EQ(Self().cActEvt(), -5);
  EXPECT_EQ(Self().cScrCnt(), 0);
}

TEST_F(ObjectCommands, RemoveAndStopByKind) {
  for (int id : {9, 10}) {
    for (int32_t flag : {0, 1}) {
      LoadAll(kStateRunning);
      h.At(3).set_kind(kKindLayer);
      h.At(4).set_kind(kKindEmitterPaused);
      h.At(5).set_kind(kKindProgram);
      for (int i = 1; i <= 5; ++i) {
        h.At(i).set_cScrCnt(7);
        h.At(i).seti(emitterf::derived, 1);
      }
      Self().set_b(1, 5);
      Run(id, 1, flag, 0, kB1);
      const std::string what = std::to_string(id) + " flag " + std::to_string(flag);
      for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(h.At(i).state(), id == 9 ? kStateRemoved : kStateStopped) << what << " record " << i;
      // Plain objects and layers: start-up again with the flag; removal marks them.
      for (int i : {1, 3}) {
        EXPECT_EQ(h.At(i).cScrCnt(), flag ? 0 : 7) << what;
        EXPECT_EQ(h.At(i).cNowFlg(), id == 9 ? 2 : 0) << what;
      }
      // Emitters: derived again with the flag.
      EXPECT_EQ(h.At(4).i(emitterf::derived), flag ? 0 : 1) << what;
      EXPECT_EQ(h.At(4).cScrCnt(), 7) << what;
      // Programs only change state.
      EXPECT_EQ(h.At(5).cScrCnt(), 7) << what;
      EXPECT_EQ(h.At(5).cNowFlg(), 0) << what;
    }
  }
}

TEST_F(ObjectCommands, AlreadyInTheTargetStateIsLeftUntouched) {
  LoadAll(kStateRemoved);
  h.At(3).set_cScrCnt(7);
  Run(9, 3, 1, 0, 0);
  EXPECT_EQ(h.At(3).cScrCnt(), 7);
  EXPECT_EQ(h.At(3).cNowFlg(), 0);
}

// The pause mapping, for every mode, pausing and resuming.
TEST_F(ObjectCommands, PauseAndResumeMapMoveModes) {
  const int32_t paused[12] = {11, 4, 2, 5, 4, 5, 7, 7, 9, 9, 10, 11};
  const int32_t resumed[12] = {0, 1, 2, 3, 1, 3, 6, 6, 8, 8, 10, 0};
  for (int32_t kind : {kKindPlain, kKindLayer, kKindYSortedLayer}) {
    for (int32_t mode = 0; mode < 12; ++mode) {
      LoadAll(kStateRunning);
      h.At(4).set_kind(kind);
      h.At(4).set_moveMode(mode);
      Run(78, 4, 0, 0, 0);
      EXPECT_EQ(h.At(4).moveMode(), paused[mode]) << kind << " pause " << mode;
      Run(78, 4, 0, 0, 0);
      EXPECT_EQ(h.At(4).moveMode(), paused[mode]) << "twice";
      h.At(4).set_moveMode(mode);
      Self().set_b(0, 4);
      Run(79, 0, kB0, 0, 0);
      EXPECT_EQ(h.At(4).moveMode(), resumed[mode]) << kind << " resume " << mode;
    }
  }
  LoadAll(kStateRunning);
  h.At(4).set_kind(kKindEmitterRunning);
  h.At(5).set_kind(kKindProgram);
  h.At(5).set_moveMode(0);
  Run(78, 4, 0, 0, 0);
  Run(78, 5, 0, 0, 0);
  EXPECT_EQ(h.At(4).kind(), kKindEmitterPaused);
  EXPECT_EQ(h.At(5).moveMode(), 0);  // other kinds are left alone
  Run(79, 4, 0, 0, 0);
  EXPECT_EQ(h.At(4).kind(), kKindEmitterRunning);
}

TEST_F(ObjectCommands, PauseAllButTheRunningObject) {
  LoadAll(kStateRunning);
  for (int i = 0; i <= 6; ++i) h.At(i).set_moveMode(1);
  h.At(1).set_state(kStateRemoved);
  h.At(3).set_state(kStateStopped);
  h.At(6).set_state(kStateRunning);
  Run(78, 0, 0, 0, 0);
  std::vector<int32_t> modes;
  for (int i = 0; i <= 6; ++i) modes.push_back(h.At(i).moveMode());
  // Removed records, the running object and the spare record stay.
  EXPECT_EQ(modes, (std::vector<int32_t>{4, 1, 1, 4, 4, 4, 1}));
  Run(79, 0, 0, 0, 0);
  modes.clear();
  for (int i = 0; i <= 6; ++i) modes.push_back(h.At(i).moveMode());
  EXPECT_EQ(modes, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1}));
  Run(78, 9, 0, 0, 0);  // a record outside the table: nothing
  Run(78, -1, 0, 0, 0);
}

TEST_F(ObjectCommands, PauseRangeSkipsTheObjectAndRecordsBelowStopped) {
  LoadAll(kStateRunning);
  for (int i = 0; i <= 6; ++i) h.At(i).set_moveMode(3);
  h.At(4).set_state(kStateRemoved);
  Self().set_b(1, 100);
  Run(264, 1, 0, 0, kB1);  // 1..var(b1): runs past the table
  std::vector<int32_t> modes;
  for (int i = 0; i <= 6; ++i) modes.push_back(h.At(i).moveMode());
  EXPECT_EQ(modes, (std::vector<int32_t>{3, 5, 3, 5, 3, 5, 3}));  // the spare is a zero record below 300
  Run(265, 0, 5, 0, 0);  // range rule B has no rule for 0
  modes.clear();
  for (int i = 0; i <= 6; ++i) modes.push_back(h.At(i).moveMode());
  EXPECT_EQ(modes, (std::vector<int32_t>{3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(ObjectCommands, FindByStateAndCountActive) {
  LoadAll(kStateRunning);
  h.At(1).set_state(kStateStopped);
  h.At(3).set_state(kStateRemoved);
  h.At(3).set_kind(kKindProgram);
  h.At(4).set_state(kStateRemoved);
  h.At(5).set_state(kStateStopped);
  Run(24, 0, 10, 0, 0);
  EXPECT_EQ(Self().cRetVal(), 4);  // the first plain removed record
  Run(25, 2, 5, 0, 0);
  EXPECT_EQ(Self().cRetVal(), 5);
  Run(25, 2, 4, 0, 0);
  EXPECT_EQ(Self().cRetVal(), 0);
  Run(89, 0, 100, kF0, 0);
  EXPECT_EQ(Self().cRetVal(), 2);  // 0 and 2, the object itself included
  EXPECT_EQ(Self().fUser(0), 2.0f);
  Run(89, 3, 1, 0, 0);
  EXPECT_EQ(Self().cRetVal(), 0);
}

TEST_F(ObjectCommands, StopActiveObjectsUpToACount) {
  for (int32_t max : {0, 2, -1}) {
    LoadAll(kStateRunning);
    h.At(1).set_kind(kKindLayer);
    for (int i = 0; i <= 5; ++i) h.At(i).set_cScrCnt(7);
    Run(82, 0, 5, max, 1);
    std::set<int32_t> stopped = InState(kStateStopped);
    if (max == 2) {
      EXPECT_EQ(stopped, (std::set<int32_t>{0, 2}));
    } else {
      EXPECT_EQ(stopped, (std::set<int32_t>{0, 2, 3, 4, 5})) << max;
    }
    EXPECT_EQ(h.At(0).cScrCnt(), 0);
    EXPECT_EQ(h.At(1).cScrCnt(), 7);
  }
}

// Nearest search: centres at the next positions, strict improvement only.
TEST_F(ObjectCommands, NearestSearch) {
  auto place = [&](int i, float x, float y, int32_t layer) {
    h.At(i).set_cXnpos(x);
    h.At(i).set_cYnpos(y);
    h.At(i).set_dLayer(layer);
  };
  LoadAll(kStateRunning);
  place(2, 0, 0, 1);   // the running object
  place(0, 3, 4, 1);   // distance 5
  place(1, -4, 3, 1);  // distance 5 too: index 0 wins the tie
  place(3, 1, 1, 2);   // nearest, on layer 2
  place(4, 0, -5, 1);
  place(5, 0, 0, 1);
  h.At(5).set_state(kStateStopped);  // not active
  h.At(1).set_centreX(1);            // centre (-3, 3): nearer than record 0
  Run(116, 0, 5, 1, 0);
  EXPECT_EQ(Self().cRetVal(), 1);
  h.At(1).set_centreX(0);
  Run(116, 0, 5, 1, 0);
  EXPECT_EQ(Self().cRetVal(), 0);
  Self().set_b(0, 2);
  Run(116, 0, 5, 1, kB0);  // layer from var(b0) = 2
  EXPECT_EQ(Self().cRetVal(), 3);
  Run(116, 2, 2, 1, 0);  // only the object itself: none
  EXPECT_EQ(Self().cRetVal(), 0);
  Self().set_cRetVal(7);
  Run(116, 0, 5, 9, 0);  // nobody on layer 9
  EXPECT_EQ(Self().cRetVal(), 0);

  // Slot 50 ignores layers and skips record int(var(a3)); with a3 = 0 that
  // is record 0.
  Run(50, 0, 5, 0, 0);
  EXPECT_EQ(Self().cRetVal(), 3);
  Self().set_b(0, 3);
  Run(50, 0, 5, kB0, 0);
  EXPECT_EQ(Self().cRetVal(), 0);
  place(3, 100, 100, 2);
  Run(50, 0, 5, 0, 0);
  EXPECT_EQ(Self().cRetVal(), 1);  // record 0 excluded
  Run(50, -10, 1000, 0, 0);        // ranges past the table are clipped
  EXPECT_EQ(Self().cRetVal(), 1);
}

TEST_F(ObjectCommands, DisplayScaleInSinglePrecision) {
  LoadAll(kStateRunning);
  Self().set_cellWidth(30);
  Self().set_cellHeight(7);
  Run(112, 33, 0, 0, 0);
  EXPECT_EQ(Self().dSXsize(), 30.0f * 33.0f * 0.01f);
  EXPECT_EQ(Self().dSYsize(), 7.0f * 33.0f * 0.01f);
  Self().setf(rf::f0, 150.5f);
  Run(112, 33, kF0, 0, 0);
  EXPECT_EQ(Self().dSXsize(), 30.0f * 150.5f * 0.01f);
  Run(112, -20, 0, 0, 0);
  EXPECT_EQ(Self().dSXsize(), 0.0f);
  EXPECT_EQ(Self().dSYsize(), 0.0f);
}

TEST_F(ObjectCommands, SourceRectangle) {
  LoadAll(kStateRunning);
  ObjectRecord& t = h.At(4);
  t.set_initSrcLeft(10);
  t.set_cAnimY(20);
  t.set_initSrcRight(40);
  t.set_initSrcBottom(60);
  Run(197, 4, 0, 0, 0);
  EXPECT_EQ((std::vector<int32_t>{t.dDrawX1(), t.dDrawY1(), t.dDrawX2(), t.dDrawY2()}),
            (std::vector<int32_t>{10, 20, 40, 60}));
  Self().setf(rf::f0, 5.9f);    // left
  Self().setf(rf::f0 + 1, -2);  // top
  Self().set_b(0, 8);           // width
  Run(197, 4, kF0, kB0, 0);
  EXPECT_EQ((std::vector<int32_t>{t.dDrawX1(), t.dDrawY1(), t.dDrawX2(), t.dDrawY2()}),
            (std::vector<int32_t>{5, -2, 13, 38}));
  // An emitter: from its clip rectangle into the one in use.
  ObjectRecord& e = h.At(5);
  e.set_kind(kKindEmitterRunning);
  for (int k = 0; k < 4; ++k) e.seti(emitterf::clipLeft + k, 100 + k);
  Run(197, 5, 0, kB0, kB0);
  EXPECT_EQ((std::vector<int32_t>{e.i(emitterf::clipUseLeft), e.i(emitterf::clipUseTop),
                                  e.i(emitterf::clipUseRight), e.i(emitterf::clipUseBottom)}),
            (std::vector<int32_t>{100, 101, 108, 109}));
  EXPECT_EQ(e.dDrawX2(), 0);
  // 0 is the running object; a record past the table is nothing.
  Run(197, 0, 0, kB0, kB0);
  EXPECT_EQ(Self().dDrawX2(), 8);
  Run(197, 7, 0, kB0, kB0);
}

TEST_F(ObjectCommands, ZoomFromDepth) {
  LoadAll(kStateRunning);
  Self().set_cZnpos(600.0f);
  Run(201, 0, 0, 0, 0);
  EXPECT_EQ(Self().dZoom(), static_cast<float>(-1000.0 / 500.0));
  Run(201, 25000, 10000, 0, 0);  // F 250, D 100
  EXPECT_EQ(Self().dZoom(), static_cast<float>(-250.0 / 500.0));
  Self().set_cZnpos(100.0f);  // at the eye: the zoom stays
  Run(201, 0, 0, 0, 0);
  EXPECT_EQ(Self().dZoom(), -0.5f);
}

TEST_F(ObjectCommands, TextCharacters) {
  LoadAll(kStateRunning);
  Run(237, 0, 0, 'A', 0);
  Run(237, 11, 0, 0x142, 0);  // low 8 bits
  Self().set_b(0, 'z');
  Run(237, 1, kB0, 'q', 4);  // record 4, value from var(b0)
  Run(237, 12, 0, 'X', 0);
  Run(237, -1, 0, 'X', 0);
  Run(237, 2, 0, 'X', 7);  // no such record
  EXPECT_EQ(Self().text()[0], 'A');
  EXPECT_EQ(static_cast<uint8_t>(Self().text()[11]), 0x42);
  EXPECT_EQ(h.At(4).text()[1], 'z');
  for (int k = 1; k < 11; ++k) EXPECT_EQ(Self().text()[k], 0) << k;
  EXPECT_EQ(h.At(2).w[rf::text + 3], 0);  // the word after the text is untouched
}

// A program that walks a large table over and over spends the frame's work
// by the records it looks at, not by its commands alone.
TEST_F(ObjectCommands, RangeWalksChargeTheFramesWork) {
  g_commandsPerRun = 1'000'000;
  g_frameWorkPerFrame = 10'000;
  std::vector<ObjectRecord> recs = {test::Program({{89, 0, 100000, 0, 0}, {14, kB0, 0, 100, 0}, {5, 0, 0, 0, 0}}),
                                    test::ProgramObject(0)};
  recs.resize(1000, test::PlainObject(kStateStopped));
  h.Load(recs);
  h.At(1).set_cScrCnt(1);
  h.RunFrames(1);
  // Each pass looks at 1001 records (the spare too) and runs 3 commands.
  EXPECT_EQ(h.At(1).b(0), 10'000 / 1004);  // the walk that overspends ends the run
}

}  // namespace
}  // namespace hv
