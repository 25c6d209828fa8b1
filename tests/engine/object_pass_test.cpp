/*
 * Runs frames over small hand-built object tables and checks how often each record's program runs,
 * which records are drawn, how next positions become current ones, and when a frame counts as
 * late. A test loads records into the harness, adjusts globals such as the event header or running
 * state, runs frames, then reads both back. Drawing is observed through a recording function
 * placed in the draw table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "draw/draw_kinds.h"
#include "core/running_state.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "core/runtime_options.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Program commands used below (id, a1, a2, a3, a4).
constexpr EventCommand AddB0(int hundredths) { return {14, 100, 0, hundredths, 0}; }  // b0 += c/100
constexpr EventCommand SetRaw(int var, int value) { return {294, var, value, 0, 0}; }

// A renderer that records which object it drew and its draw position.
struct Drawn {
  int32_t obj;
  float x, y;
};
std::vector<Drawn> g_drawn;
// The position is read at the moment of the call, because the view offset comes off again after
// drawing: a record drawn at 9.5 can end the frame at -0.5.
void RecordDraw(int32_t obj) {
  const ObjectRecord* r = g_objects.at(obj);
  g_drawn.push_back({obj, r->dXdwpos(), r->dYdwpos()});
}

class ObjectPass : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drawn.clear();
    DrawKindTable[1] = RecordDraw;
  }
  // A plain object drawn by draw kind 1, paused (mode 4) so nothing moves it.
  static ObjectRecord Still(int32_t state = kStateRunning) {
    ObjectRecord r = test::ProgramObject(0, 4, state);
    r.set_dDrawFn(1);
    return r;
  }
  test::Harness h;
};

TEST_F(ObjectPass, LayerMembersBelowTheMainCountRunTwice) {
  h.Load({test::Program({AddB0(100)}), test::ProgramObject(0), test::ProgramObject(0)});
  g_eventHeader.layerFirst = 1;
  g_eventHeader.layerCount = 1;
  h.RunFrames(1);
  // Record 1 runs in the main pass and again as the single member of the layer range, while record
  // 2 gets the main pass alone.
  EXPECT_EQ(h.At(1).b(0), 2);
  EXPECT_EQ(h.At(2).b(0), 1);
}

TEST_F(ObjectPass, HeaderCountsBeyondTheTableAreClamped) {
  h.Load({test::Program({AddB0(100)}), test::ProgramObject(0), test::ProgramObject(0)});
  g_eventHeader.mainPassCount = 1000;
  g_eventHeader.layerFirst = -5;
  g_eventHeader.layerCount = 1000;
  h.RunFrames(1);
  // Main count 1000 becomes 3, and the layer range starting at -5 becomes records 0 to 2, so both
  // objects run once in each pass.
  EXPECT_EQ(h.At(1).b(0), 2);
  EXPECT_EQ(h.At(2).b(0), 2);
  EXPECT_EQ(h.At(3).b(0), 0);  // the spare record is never visited
  g_eventHeader.layerFirst = 2;
  g_eventHeader.layerCount = INT32_MAX;  // first + count overflows 32 bits
  g_eventHeader.mainPassCount = -3;
  h.RunFrames(1);
  // A negative main count gives no main pass. The layer range from 2 ends with the table, so
  // record 2 rises to 3; a sum wrapped to a negative end would leave it unvisited.
  EXPECT_EQ(h.At(1).b(0), 2);
  EXPECT_EQ(h.At(2).b(0), 3);
}

TEST_F(ObjectPass, DrawnAfterItsOwnUpdateOnlyWhenRunningAtTheEnd) {
  // Record 1 stops itself, record 2 starts itself, record 3 stays running.
  ObjectRecord stops = test::ProgramObject(0);
  stops.set_dDrawFn(1);
  ObjectRecord starts = test::ProgramObject(5, 3, kStateStopped);
  starts.set_dDrawFn(1);
  std::vector<ObjectRecord> recs = {test::Program({SetRaw(8, 300)}), stops, starts, Still(),
                                    test::Program({}), test::Program({SetRaw(8, 400)})};
  h.Load(recs);
  h.RunFrames(1);
  // The draw decision uses the state after the update: record 1 began running and is missing,
  // record 2 began stopped and is present.
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].obj, 2);
  EXPECT_EQ(g_drawn[1].obj, 3);
}

TEST_F(ObjectPass, OnlyPlainRunningObjectsOutsideLayersAreDrawn) {
  ObjectRecord inLayer = Still();
  inLayer.set_dLayer(0);
  ObjectRecord layerKind = Still();
  layerKind.set_kind(kKindLayer);
  ObjectRecord badKind = Still();
  badKind.set_kind(99);
  ObjectRecord negativeKind = Still();
  negativeKind.set_kind(-3);
  ObjectRecord badDraw = Still();
  // The count is the first index past the draw kinds, so this and the -1 below probe both ends of
  // the range.
  badDraw.set_dDrawFn(kDrawKindCount);
  ObjectRecord negativeDraw = Still();
  negativeDraw.set_dDrawFn(-1);
  h.Load({Still(kStateStopped), inLayer, layerKind, badKind, negativeKind, badDraw, negativeDraw, Still()});
  h.RunFrames(1);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].obj, 7);
}

TEST_F(ObjectPass, DrawPositionIsShiftedAndRoundedDownwardWhenNegative) {
  struct Case {
    float x;
    int32_t offset;
    float during, after;
  };
  // The offset is added first and the sign is tested on the sum: -0.5 + 10 gives 9.5 and is left
  // alone, while 5 - 10 gives -5 and loses another 0.999. Truncating -1.499 to an integer yields
  // -1, the floor of -0.5. Afterwards the offset comes off but the 0.999 stays, so the fourth case
  // ends near 4.001.
  const Case cases[] = {
      {-0.5f, 0, -0.5f - 0.999f, -0.5f - 0.999f},
      {12.25f, 0, 12.25f, 12.25f},
      {-0.5f, 10, 9.5f, -0.5f},
      {5.0f, -10, -5.0f - 0.999f, (-5.0f - 0.999f) + 10.0f},
      {0.0f, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    g_drawn.clear();
    ObjectRecord r = Still();
    r.set_cXnpos(c.x);
    r.set_cYnpos(c.x);
    h.Load({r});
    g_running.viewOffsetX = c.offset;
    g_running.viewOffsetY = c.offset;
    h.RunFrames(1);
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].x, c.during) << c.x << " " << c.offset;
    EXPECT_EQ(g_drawn[0].y, c.during);
    EXPECT_EQ(h.At(0).dXdwpos(), c.after) << c.x << " " << c.offset;
    EXPECT_EQ(h.At(0).dYdwpos(), c.after);
  }
}

TEST_F(ObjectPass, PositionsCommitForLiveRecordsThatHavePositions) {
  auto moved = [](ObjectRecord r) {
    r.set_cXpos(1.0f);
    r.set_cYpos(2.0f);
    r.set_cZpos(3.0f);
    r.set_cXnpos(11.0f);
    r.set_cYnpos(-8.0f);
    r.set_cZnpos(6.0f);
    return r;
  };
  ObjectRecord layer = moved(Still());
  layer.set_kind(kKindLayer);
  h.Load({moved(Still()), moved(Still(kStateStopped)), moved(Still(kStateRemoved)), layer});
  h.RunFrames(1);
  for (int i : {0, 1, 3}) {
    EXPECT_EQ(h.At(i).cXpos(), 11.0f) << i;
    EXPECT_EQ(h.At(i).cYpos(), -8.0f) << i;
    EXPECT_EQ(h.At(i).cZpos(), 6.0f) << i;
    // The step is new minus old position, 11 - 1 = 10 and -8 - 2 = -10; the removed record 2 gets
    // neither commit nor step.
    EXPECT_EQ(h.At(i).cXlsadd(), 10.0f) << i;
    EXPECT_EQ(h.At(i).cYlsadd(), -10.0f) << i;
  }
  EXPECT_EQ(h.At(2).cXpos(), 1.0f);
  EXPECT_EQ(h.At(2).cXlsadd(), 0.0f);
}

// Paths, data tables and programs keep their points, cells and commands in
// the position words; emitters are left to their own update.
TEST_F(ObjectPass, PassiveRecordsKeepTheirWords) {
  std::vector<PathPoint> points(kPathPoints);
  for (int k = 0; k < kPathPoints; ++k) points[static_cast<size_t>(k)] = {1, 2, static_cast<int16_t>(k), 7};
  ObjectRecord path = test::Path(1.0f, 0, 0, false, points);
  path.set_state(kStateRunning);
  std::vector<float> cells(kDataTableCells);
  for (int c = 0; c < kDataTableCells; ++c) cells[static_cast<size_t>(c)] = 0.5f + c;
  ObjectRecord table = test::DataTable(cells, kStateStopped);
  std::vector<EventCommand> rows;
  for (int k = 0; k < kProgramCommands; ++k) rows.push_back({0, k, 1, 2, 3});
  ObjectRecord program = test::Program(rows);
  program.set_state(kStateRunning);
  const std::vector<ObjectRecord> recs = {path, table, program};
  h.Load(recs);
  h.RunFrames(3);
  // In a data table, byte 72 (cXpos) is cell 17 and byte 84 (cXnpos) is cell 20, so a position
  // commit would replace 17.5 by 20.5. Comparing whole records catches such a write.
  for (int i = 0; i < static_cast<int>(recs.size()); ++i)
    EXPECT_EQ(std::memcmp(&h.At(i), &recs[static_cast<size_t>(i)], sizeof(ObjectRecord)), 0) << i;
}

TEST_F(ObjectPass, CurrentObjectIsTheRecordRunningAndNAfterThePass) {
  // b0 := cEvtID through "b0 += var(9)".
  h.Load({test::Program({{14, 100, 9, 0, 0}}), test::PlainObject(), test::ProgramObject(0),
          test::ProgramObject(0)});
  h.RunFrames(1);
  EXPECT_EQ(h.At(2).b(0), 2);
  EXPECT_EQ(h.At(3).b(0), 3);
  EXPECT_EQ(g_currentObject, 4);
}

TEST_F(ObjectPass, ParityTogglesEveryFrameWithoutMeasuring) {
  h.Load({Still()});
  std::vector<int32_t> seen;
  for (int f = 0; f < 4; ++f) {
    h.RunFrames(1);
    seen.push_back(g_halfAB);
    EXPECT_FALSE(g_frameSkip);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0}));
  h.msPerFrame = 500;  // lateness is not measured while sFrmSkp is 0
  h.RunFrames(1);
  EXPECT_FALSE(g_frameSkip);
  EXPECT_EQ(g_halfAB, 1);
}

TEST_F(ObjectPass, LateFramesKeepTheParityAndSetTheSkipFlag) {
  h.Load({Still()});
  g_frameSkipMode = 1;
  struct Step {
    uint32_t ms;
    int32_t vsync;
    bool late;
  };
  // Limits: 18 ms with vertical sync, 32 ms without; more than the limit is late.
  const Step steps[] = {{16, 1, false}, {18, 1, false}, {19, 1, true}, {5, 1, false},
                        {32, 0, false}, {33, 0, true},  {20, 0, false}};
  int32_t parity = g_halfAB;
  for (const Step& s : steps) {
    g_running.vsyncMode = s.vsync;
    h.msPerFrame = s.ms;
    h.RunFrames(1);
    EXPECT_EQ(g_frameSkip, s.late) << s.ms;
    // A late frame still moves the time stamp: the 5 ms frame after the 19 ms one is on time,
    // whereas 24 ms since an older stamp would exceed 18.
    if (!s.late) parity = 1 - parity;
    EXPECT_EQ(g_halfAB, parity) << s.ms;
  }
}

TEST_F(ObjectPass, FirstMeasuredFrameComparesWithTheLastMeasuredStamp) {
  h.Load({Still()});
  h.msPerFrame = 16;
  h.RunFrames(10);  // measuring off: now = 160, stamps still 0
  g_frameSkipMode = 1;
  h.RunFrames(1);   // 176 - 0 > 18
  EXPECT_TRUE(g_frameSkip);
  h.RunFrames(1);
  EXPECT_FALSE(g_frameSkip);
  g_frameSkipMode = 0;
  h.RunFrames(5);
  g_frameSkipMode = 1;
  h.RunFrames(1);  // 6 frames after the last measured one
  EXPECT_TRUE(g_frameSkip);
  // The clock wraps around 2^32: differences are unsigned.
  test::Harness::now = 0xFFFFFFE0u;
  // This frame's own flag is not checked; it leaves the stamp at 0xFFFFFFF0, so the next
  // difference is 0 - 0xFFFFFFF0 = 16 modulo 2^32, within the limit.
  h.RunFrames(1);  // 0xFFFFFFF0
  h.RunFrames(1);  // 0x00000000, 16 ms later
  EXPECT_FALSE(g_frameSkip);
}

}  // namespace
}  // namespace hv
