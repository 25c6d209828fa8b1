/*
 * Tests the commands that request saves and loads, read or patch single globals and records in
 * save files, and access cells of data tables. A test loads a small object table, runs commands
 * mostly as record 0, then inspects its cRetVal, the live records, global state or the bytes on
 * disk. Expected files are built in memory and compared whole, so a change outside the intended
 * field fails too. Steps within a test build on each other: files, variables and g_saveSlot carry
 * over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "commands/command_table.h"
#include "core/running_state.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/save_file.h"
#include "particles/emitter_arrays.h"
#include "core/runtime_options.h"
#include "support/harness.h"
#include "support/records.h"
#include "support/save_writer.h"

namespace hv {
namespace {

// Variable numbers used below.
constexpr int32_t vRet = 1, vB0 = 100, vB1 = 101, vF0 = 400, vF1 = 401;

// Operand orders differ between related commands. kLoadObject takes the live record before the
// stored one, kSaveObject the stored record before the live one. kLoadGlobal takes the destination
// variable before the global's number, kSaveGlobal the global's number before the source variable.
enum : int32_t {
  kSaveSlot = 137,
  kLoadSlot = 138,
  kLoadGlobal = 139,
  kSaveGlobal = 176,
  kLoadObject = 182,
  kSaveObject = 183,
  kWriteCell = 184,
  kWriteCellVar = 185,
  kReadCell = 186,
};

class SaveSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The harness has reset the process state: save slot 0, no requests.
    g_running.loading = false;
    // The save that kLoadSlot accepts holds scene 5, so starting from 2 makes the switch visible.
    g_running.scene = 2;
  }
  // The emitter arrays are reached through free functions, not through the fixture, so rings
  // allocated by one test could otherwise outlive it.
  void TearDown() override { FreeEmitterArrays(); }

  ObjectRecord& Obj() { return h_.At(0); }
  void Run(int32_t id, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { RunCommand(id, 0, a1, a2, a3, a4); }

  // A full save of three records with blocks behind the trailer.
  std::vector<uint8_t> FullSave(int32_t scene) {
    // Contents are chosen to show which entry was read: global i holds 10 * i, and only stored
    // record 1 has b(5) = 55. The blocks behind the records matter to the patch tests, which
    // expect them to survive unchanged.
    test::SaveSpec spec;
    spec.scene = scene;
    for (int i = 0; i < 100; ++i) spec.globals[static_cast<size_t>(i)] = 10 * i;
    ObjectRecord stored = test::PlainObject();
    stored.set_b(5, 55);
    spec.records = {test::PlainObject(), stored, test::Emitter(2, 1)};
    std::vector<uint8_t> bytes = test::SaveImage(spec);
    ParticleRecord p{};
    p.life = 3;
    test::AppendParticleBlock(bytes, 2, {p, p});
    PadRecord pads[kPadRecords]{};
    pads[1].x = 77;
    test::AppendPadBlock(bytes, pads);
    return bytes;
  }

  test::Harness h_;
  // Save files are named relative to the current directory, and the missing-file cases need one
  // without leftovers.
  test::TempCwd dir_;
};

// Records 1, 10, 11 and 13 are data tables; 12 is not; the table ends at 14.
class DataTableTest : public SaveSlotsTest {
 protected:
  void SetUp() override {
    SaveSlotsTest::SetUp();
    std::vector<ObjectRecord> records(14, test::PlainObject(kStateStopped));
    records[0] = test::PlainObject();
    // Record 1 is a table for the case of table -1 with cell 512: -1 + 512 / 256 = 1, so checking
    // only the record finally reached would let that write through.
    for (int t : {1, 10, 11, 13}) records[static_cast<size_t>(t)] = test::DataTable({});
    records[11].set_cell(44, 2.75f);
    h_.Load(records);
  }
};

TEST_F(DataTableTest, WritesReachTheCellThroughFollowingRecords) {
  // With a3 = 0 the value is a4 / 100, so 150 writes 1.5; otherwise a3 names the variable to store
  // and a4 is ignored. A table spans 256 cells, so cell 300 of record 10 is cell 300 - 256 = 44 of
  // record 11. For kWriteCellVar, a2 names the variable holding the index.
  const struct {
    const char* what;
    int32_t id, a1, a2, a3, a4;
    float b1, f0;  // variables before the command
    int32_t record, cell;  // -1: nothing written
    float value;
  } cases[] = {
      {"constant in hundredths", kWriteCell, 10, 5, 0, 150, 0, 0, 10, 5, 1.5f},
      {"cell 300 is cell 44 of the next record", kWriteCell, 10, 300, 0, -25, 0, 0, 11, 44, -0.25f},
      {"variable keeps its fraction", kWriteCell, 10, 0, vF0, 999, 0, 2.125f, 10, 0, 2.125f},
      {"next record is no table", kWriteCell, 11, 256, 0, 100, 0, 0, -1, 0, 0},
      {"past the last record", kWriteCell, 13, 256, 0, 100, 0, 0, -1, 0, 0},
      {"negative cell", kWriteCell, 10, -1, 0, 100, 0, 0, -1, 0, 0},
      {"negative table", kWriteCell, -1, 512, 0, 100, 0, 0, -1, 0, 0},
      {"table out of range", kWriteCell, 0x7FFFFFFF, 0x7FFFFFFF, 0, 100, 0, 0, -1, 0, 0},
      {"index from a variable", kWriteCellVar, 10, vB1, 0, 300, 257, 0, 11, 1, 3.0f},
      {"index truncated", kWriteCellVar, 10, vF0, 0, 50, 0, 256.9f, 11, 0, 0.5f},
      {"index read from the result register after its reset", kWriteCellVar, 10, vRet, 0, 150, 0, 0, 10, 0, 1.5f},
  };
  for (const auto& c : cases) {
    // Reloads the records so that a cell written by one case can't satisfy or disturb the next.
    DataTableTest::SetUp();
    Obj().set_b(1, static_cast<int32_t>(c.b1));
    Obj().set_fUser(0, c.f0);
    const std::vector<ObjectRecord> before = g_objects.records;
    // 7 is neither possible result, so a command that left cRetVal alone would fail. In the last
    // case it would also pick cell 7 instead of 0 if the index were read before the reset.
    Obj().set_cRetVal(7);
    Run(c.id, c.a1, c.a2, c.a3, c.a4);
    if (c.record < 0) {
      EXPECT_EQ(Obj().cRetVal(), 0) << c.what;
      // Record 0 is left out because its cRetVal has changed since the snapshot.
      for (size_t i = 1; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(&before[i], &g_objects.records[i], kRecordBytes), 0) << c.what << " record " << i;
    } else {
      EXPECT_EQ(Obj().cRetVal(), 1) << c.what;
      EXPECT_EQ(h_.At(c.record).cell(c.cell), c.value) << c.what;
    }
  }
}

TEST_F(DataTableTest, ReadsReachTheDestinationThroughItsSetter) {
  Run(kReadCell, vB0, 10, 0, 300);  // cell 2.75 into an integer variable
  EXPECT_EQ(Obj().b(0), 2);
  EXPECT_EQ(Obj().cRetVal(), 1);
  Obj().set_b(1, 300);
  Run(kReadCell, vF1, 10, vB1, 0);
  EXPECT_EQ(Obj().fUser(1), 2.75f);
  Obj().set_b(0, 9);
  Run(kReadCell, vB0, 10, 0, -1);
  EXPECT_EQ(Obj().b(0), 9);
  EXPECT_EQ(Obj().cRetVal(), 0);
  Run(kReadCell, vB0, 12, 0, 0);  // not a table
  EXPECT_EQ(Obj().cRetVal(), 0);
  // Cell 44 holds 2.75, which would leave 2 in cRetVal; finding 1 shows that the result is written
  // after the cell's value.
  Run(kReadCell, vRet, 11, 0, 44);  // into the result register itself: the result wins
  EXPECT_EQ(Obj().cRetVal(), 1);
}

TEST_F(SaveSlotsTest, SaveAndLoadRequests) {
  h_.Load({test::PlainObject()});
  Obj().set_fUser(0, 4.9f);
  // The variable replaces the constant slot instead of adding to it: 4.9 is truncated to 4.
  Run(kSaveSlot, 3, vF0, 0, 0);
  EXPECT_EQ(g_saveSlot, 4);
  EXPECT_TRUE(g_saveRequest);
  Run(kSaveSlot, 3, 0, 0, 0);
  EXPECT_EQ(g_saveSlot, 3);

  // Loading switches to the saved scene only for a full save.
  test::WriteBytes("save6.dat", FullSave(5));
  test::WriteBytes("save7.dat", test::GlobalsOnlyImage(-1, {}));
  Obj().set_cRetVal(42);
  // Slot 7 holds only globals and slot 8 has no file. Neither may change g_saveSlot, which keeps
  // the 3 set above.
  for (int32_t slot : {7, 8}) {
    Run(kLoadSlot, slot, 0, 0, 0);
    EXPECT_FALSE(g_loadRequest) << slot;
    EXPECT_FALSE(g_running.scenePending) << slot;
    EXPECT_EQ(g_saveSlot, 3) << slot;
  }
  Run(kLoadSlot, 6, 0, 0, 0);
  EXPECT_TRUE(g_loadRequest);
  EXPECT_TRUE(g_running.scenePending);
  EXPECT_EQ(g_running.scene, 5);
  EXPECT_EQ(g_saveSlot, 6);
  EXPECT_EQ(Obj().cRetVal(), 42);
}

TEST_F(SaveSlotsTest, LoadGlobalReadsOneGlobalOfAnyFile) {
  h_.Load({test::PlainObject()});
  test::WriteBytes("save1.dat", FullSave(5));
  std::array<int32_t, 100> globals{};
  globals[99] = -8;
  test::WriteBytes("save2.dat", test::GlobalsOnlyImage(-1, globals));
  // Global numbers start at 500, so 503 is index 3, holding 30. cRetVal receives the file's scene
  // number, -1 for a globals-only file, and 0 when the read fails.
  Run(kLoadGlobal, 1, 0, vB0, 503);
  EXPECT_EQ(Obj().cRetVal(), 5);
  EXPECT_EQ(Obj().b(0), 30);
  Run(kLoadGlobal, 2, 0, vF0, 599);
  EXPECT_EQ(Obj().cRetVal(), -1);
  EXPECT_EQ(Obj().fUser(0), -8.0f);
  Obj().set_b(0, 1);
  Run(kLoadGlobal, 1, 0, vB0, 600);  // no such global: only the scene number
  EXPECT_EQ(Obj().cRetVal(), 5);
  EXPECT_EQ(Obj().b(0), 1);
  Run(kLoadGlobal, 3, 0, vB0, 500);  // no file
  EXPECT_EQ(Obj().cRetVal(), 0);
  EXPECT_EQ(Obj().b(0), 1);
  // Every byte is 1, so the scene field itself is nonzero; a result of 0 shows that a short file's
  // scene is not reported.
  test::WriteBytes("save4.dat", std::vector<uint8_t>(100, 1));  // too short for the globals
  Obj().set_cRetVal(9);
  Run(kLoadGlobal, 4, 0, vB0, 500);
  EXPECT_EQ(Obj().cRetVal(), 0);
}

TEST_F(SaveSlotsTest, SaveGlobalPatchesOneGlobalInPlace) {
  h_.Load({test::PlainObject()});
  const std::vector<uint8_t> full = FullSave(5);
  test::WriteBytes("save1.dat", full);
  Obj().set_fUser(0, -3.9f);
  Run(kSaveGlobal, 1, 0, 510, vF0);
  EXPECT_EQ(Obj().cRetVal(), 1);
  std::vector<uint8_t> expected = full;
  const int32_t v = -3;
  // The globals follow the 4-byte scene number, so number 510, index 10, lies at byte 44. The
  // value -3.9 is truncated toward zero to -3.
  std::memcpy(expected.data() + 4 + 4 * 10, &v, 4);
  EXPECT_EQ(test::ReadFileBytes("save1.dat"), expected);

  // A missing file becomes a globals-only file.
  Run(kSaveGlobal, 2, 0, 599, vF0);
  EXPECT_EQ(Obj().cRetVal(), 1);
  std::array<int32_t, 100> globals{};
  globals[99] = -3;
  EXPECT_EQ(test::ReadFileBytes("save2.dat"), test::GlobalsOnlyImage(-1, globals));

  // A file of scene 0 keeps only its globals.
  std::vector<uint8_t> zero = FullSave(0);
  test::WriteBytes("save3.dat", zero);
  Run(kSaveGlobal, 3, 0, 0, vF0);  // no global chosen: rewritten as it is
  // 404 bytes are the scene number plus 100 globals of 4 bytes; the records and blocks behind them
  // go, and the scene becomes -1.
  zero.resize(404);
  const int32_t none = -1;
  std::memcpy(zero.data(), &none, 4);
  EXPECT_EQ(test::ReadFileBytes("save3.dat"), zero);

  // A file too short to hold the globals is left alone.
  test::WriteBytes("save4.dat", {5, 0, 0, 0, 1});
  Run(kSaveGlobal, 4, 0, 500, vF0);
  EXPECT_EQ(Obj().cRetVal(), 0);
  EXPECT_EQ(test::ReadFileBytes("save4.dat"), (std::vector<uint8_t>{5, 0, 0, 0, 1}));
}

TEST_F(SaveSlotsTest, SaveObjectPatchesOneRecordInPlace) {
  ObjectRecord live = test::PlainObject();
  live.set_cXpos(8.5f);
  live.set_b(63, -1);
  h_.Load({test::PlainObject(), live});
  const std::vector<uint8_t> full = FullSave(5);
  test::WriteBytes("save1.dat", full);

  Run(kSaveObject, 1, 0, 2, 1);
  EXPECT_EQ(Obj().cRetVal(), 1);
  std::vector<uint8_t> expected = full;
  // Stored records start at byte 428 and are 1032 bytes apart, which puts record 2 at byte 2492.
  std::memcpy(expected.data() + 428 + 2 * 1032, &g_objects.records[1], kRecordBytes);
  EXPECT_EQ(test::ReadFileBytes("save1.dat"), expected);

  Run(kSaveObject, 1, 0, 3, 1);  // no such stored record: written back unchanged
  EXPECT_EQ(Obj().cRetVal(), 1);
  EXPECT_EQ(test::ReadFileBytes("save1.dat"), expected);

  const struct {
    const char* what;
    int32_t slot, stored, live;
  } refused[] = {{"live record past the table", 1, 0, 2}, {"negative live record", 1, 0, -1},
                 {"no file", 9, 0, 1}, {"globals only", 2, 0, 1}, {"damaged count", 3, 0, 1}};
  test::WriteBytes("save2.dat", test::GlobalsOnlyImage(-1, {}));
  std::vector<uint8_t> damaged = full;
  // The count at byte 404 now claims 50 records, though the image was built with three.
  const int32_t count = 50;
  std::memcpy(damaged.data() + 404, &count, 4);
  test::WriteBytes("save3.dat", damaged);
  for (const auto& c : refused) {
    Obj().set_cRetVal(7);
    Run(kSaveObject, c.slot, 0, c.stored, c.live);
    EXPECT_EQ(Obj().cRetVal(), 0) << c.what;
  }
  EXPECT_EQ(test::ReadFileBytes("save1.dat"), expected);
  EXPECT_EQ(test::ReadFileBytes("save3.dat"), damaged);
  // Unlike kSaveGlobal, kSaveObject must not create a missing file.
  EXPECT_FALSE(std::filesystem::exists("save9.dat"));
}

TEST_F(SaveSlotsTest, LoadObjectCopiesOneStoredRecord) {
  h_.Load({test::PlainObject(), test::PlainObject(), test::Emitter(3, 2)});
  AllocEmitterArrays();
  // A nonzero life marks the live particles, so the checks below can tell kept rings from rebuilt
  // ones.
  EmitterRing(2)[0].life = 5;
  test::WriteBytes("save1.dat", FullSave(5));

  Run(kLoadObject, 1, 0, 1, 1);
  EXPECT_EQ(Obj().cRetVal(), 5);
  EXPECT_EQ(h_.At(1).b(5), 55);
  EXPECT_EQ(EmitterRing(2)[0].life, 5);  // a plain record leaves the particles alone

  // A stored emitter: every emitter's particles are rebuilt empty, and the
  // copied record gets arrays of its own.
  Run(kLoadObject, 1, 0, 0, 2);
  EXPECT_EQ(Obj().kind(), kKindEmitterRunning);
  EXPECT_EQ(EmitterRing(0).size(), 2u);
  EXPECT_EQ(ParticleTrail(0, 1).size(), 2u);
  EXPECT_EQ(EmitterRing(2).size(), 3u);
  EXPECT_EQ(EmitterRing(2)[0].life, 0);

  // A plain record over an emitter takes its arrays away.
  h_.At(0).set_cRetVal(0);
  // Record 1 runs the command here, so the overwritten record 0 is not also the one receiving the
  // result.
  RunCommand(kLoadObject, 1, 1, 0, 0, 1);
  EXPECT_EQ(h_.At(0).kind(), kKindPlain);
  EXPECT_TRUE(EmitterRing(0).empty());

  std::vector<uint8_t> cut = FullSave(5);
  // Keeps stored record 0 whole but only 500 of the 1032 bytes of record 1, which must not be
  // copied in part.
  cut.resize(428 + 1032 + 500);
  test::WriteBytes("save2.dat", cut);
  test::WriteBytes("save3.dat", FullSave(-1));
  const struct {
    const char* what;
    int32_t slot, live, stored;
  } refused[] = {{"live past the table", 1, 3, 0}, {"negative live", 1, -1, 0}, {"stored past the file's count", 1, 1, 3},
                 {"negative stored", 1, 1, -1}, {"record cut off", 2, 1, 1}, {"scene -1", 3, 1, 1},
                 {"no file", 4, 1, 1}};
  for (const auto& c : refused) {
    const ObjectRecord before = h_.At(1);
    Obj().set_cRetVal(7);
    Run(kLoadObject, c.slot, 0, c.live, c.stored);
    EXPECT_EQ(Obj().cRetVal(), 0) << c.what;
    EXPECT_EQ(std::memcmp(&before, &h_.At(1), kRecordBytes), 0) << c.what;
  }
}

}  // namespace
}  // namespace hv
