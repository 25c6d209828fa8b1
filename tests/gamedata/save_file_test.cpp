/*
 * Checks that a save file holds the live state in a fixed layout and that loading brings it back
 * or refuses it. The fixed part is the scene number, 100 globals, the event header, the object
 * records and a trailer; tagged blocks for particles, maps and pads may follow. The fixture fills
 * the global state, and the tests write it, disturb it or build files by hand, then load and
 * compare. Damage in the fixed part must change nothing, while a damaged block fails the load
 * after earlier parts have been taken. Maps come from a fake list through replaceable hooks.
 */
#include "gamedata/save_file.h"
#include "core/running_state.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/scene_file.h"
#include "particles/emitter_arrays.h"
#include "core/pad_record.h"
#include "core/runtime_options.h"
#include "shell/shutdown.h"
#include "support/records.h"
#include "support/save_writer.h"
#include "shell/process_state.h"

namespace hv {
namespace {

using test::SavedMap;

// The live map list for the save blocks, served through the hooks.
using test::FakeMap;
// A reference to the list the hooks serve, not a copy: what a test changes here is what a save
// writes, and a load changes it in turn.
std::vector<FakeMap>& g_fakeMaps = test::FakeMaps();

// The header order is width, height, cell size, image, tiles per row, default tile and the two
// bounds. The image number matters in the tests below, because it helps decide whether saved cells
// belong to a live map.
FakeMap MakeMap(int32_t w, int32_t h, int32_t image, uint8_t fill) {
  FakeMap m;
  const int32_t header[8] = {w, h, 16, image, 8, 0, w, h};
  std::memcpy(m.header, header, sizeof header);
  // Each factor is widened before multiplying, so the product is not formed in 32 bits.
  m.cells.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
  return m;
}

// Flag and table are copied for both kinds of map block; the last argument of AppendMapBlock
// decides whether they reach the file.
SavedMap Saved(const FakeMap& m) {
  SavedMap s;
  std::memcpy(s.header, m.header, sizeof s.header);
  s.cells = m.cells;
  s.flag = m.flag;
  s.table = m.table;
  return s;
}

// The fixed fields are nonzero and exact as floats, so a lost or shifted field shows and plain
// equality works after a load.
ParticleRecord Particle(int32_t life, float x, float y) {
  ParticleRecord p{};
  p.life = life;
  p.x = x;
  p.y = y;
  p.width = 1.0f;
  p.height = 1.0f;
  p.vx = 0.5f;
  p.vy = -0.25f;
  p.angle = 64.0f;
  p.speed = 2.0f;
  return p;
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    g_running.loading = false;
    g_running.scene = 3;
    g_sceneTable.clear();
    g_fakeMaps.clear();
    test::InstallFakeMaps();
    std::memset(g_pads, 0, sizeof g_pads);
    // Each global has its own value, so one that is read from a shifted offset is noticed.
    for (int i = 0; i < kGlobalCount; ++i) GlobalVariables[i] = 1000 + i;
    // A scene of five records: a plain object, a running emitter (3 particles,
    // trail length 2), a data table, a paused emitter with an empty ring, a program.
    g_objects.allocate(5);
    g_objects.records[0] = test::PlainObject();
    g_objects.records[0].set_cXpos(12.5f);
    g_objects.records[0].set_b(3, 77);
    g_objects.records[1] = test::Emitter(3, 2);
    g_objects.records[1].seti(50, 2);  // live count, kept as data
    g_objects.records[2] = test::DataTable({1.5f, 2.75f});
    g_objects.records[3] = test::Emitter(0, 0, true);
    g_objects.records[4] = test::Program({{1, 2, 3, 4, 5}});
    g_eventHeader = EventDataHeader{5, 4, 0, 0, 1, 2};
    g_eventTrailer = EventDataTrailer{0, 0, 640, 480, 0x00FF0002};
    // Has to follow the records, since the emitters among them set the ring and trail sizes. The
    // particles below are written into the arrays made here.
    AllocEmitterArrays();
    auto ring = EmitterRing(1);
    // Slot 1 stays empty between a living particle and one with a negative life, so the file must
    // keep slots in place and not just the living ones.
    ring[0] = Particle(5, 10.0f, 20.0f);
    ring[2] = Particle(-3, -4.0f, 8.0f);
    // These points differ from the particle's position (10, 20), so the test can see that a load
    // replaces them.
    for (TrailPoint& p : ParticleTrail(1, 0)) p = TrailPoint{1.0f, 2.0f};
    g_pads[1].x = 1000;
    g_pads[1].logical[3] = 1;
    g_pads[6].mapMask[11] = 0x800;
    g_fakeMaps.push_back(MakeMap(4, 3, 7, 9));
    // One cell unlike its neighbours: column 1 of row 1 in a map 4 wide. It shows whether the live
    // cells were kept or overwritten.
    g_fakeMaps[0].cells[5] = 42;
    g_fakeMaps[0].flag = 1;
    g_fakeMaps[0].table[16] = 1;
    g_fakeMaps.push_back(MakeMap(0, 0, 2, 0));  // a map of no cells
  }
  void TearDown() override {
    // The arrays are released while the records they belong to are still there, and the hooks go
    // back to the defaults for other tests.
    FreeEmitterArrays();
    ResetProcessState();
    g_saveMapSeams = defaultMapSeams_;
  }

  // The image the live state must produce, built from the layout by hand.
  std::vector<uint8_t> ExpectedImage() {
    test::SaveSpec spec;
    spec.scene = g_running.scene;
    std::copy(std::begin(GlobalVariables), std::end(GlobalVariables), spec.globals.begin());
    spec.header = g_eventHeader;
    // The table keeps one spare record behind the counted ones, and it does not belong in the
    // file.
    spec.records.assign(g_objects.records.begin(), g_objects.records.end() - 1);
    spec.trailer = g_eventTrailer;
    std::vector<uint8_t> out = test::SaveImage(spec);
    auto ring = EmitterRing(1);
    test::AppendParticleBlock(out, 1, std::vector<ParticleRecord>(ring.begin(), ring.end()));
    // An emitter with an empty ring still gets a block, with a count of 0.
    test::AppendParticleBlock(out, 3, {});
    std::vector<SavedMap> maps;
    for (const FakeMap& m : g_fakeMaps) maps.push_back(Saved(m));
    test::AppendMapBlock(out, maps, true);
    test::AppendPadBlock(out, g_pads);
    return out;
  }

  test::TempCwd dir_;
  // Initialised when the fixture is built, which is before SetUp installs the fake hooks, so it
  // holds the defaults.
  const SaveMapTestSeams defaultMapSeams_ = g_saveMapSeams;
};

TEST_F(SaveFileTest, WritesTheDocumentedBytes) {
  ASSERT_EQ(WriteSaveFile("a.sav"), 1);
  const std::vector<uint8_t> bytes = test::ReadFileBytes("a.sav");
  EXPECT_EQ(bytes, ExpectedImage());
  EXPECT_EQ(test::ReadI32At(bytes, 0), 3);
  // The globals start at byte 4, so the last one, number 99, is at 4 + 4 * 99 = 400 and holds 1000
  // + 99.
  EXPECT_EQ(test::ReadI32At(bytes, 4 + 4 * 99), 1099);
  EXPECT_EQ(test::ReadI32At(bytes, 404), 5);
  // The ring word of an emitter stays 0 in the file.
  EXPECT_EQ(test::ReadI32At(bytes, 428 + 1032 + 4), 0);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator{}), 1);
}

TEST_F(SaveFileTest, RoundTripRestoresEverythingKept) {
  ASSERT_EQ(WriteSaveFile("a.sav"), 1);
  // Copies, because the load writes into the live records they are compared with.
  const std::vector<ObjectRecord> records(g_objects.records.begin(), g_objects.records.end() - 1);
  const PadRecord pads1 = g_pads[1];
  const std::vector<uint8_t> cells = g_fakeMaps[0].cells;

  // Disturb every part of the live state.
  g_running.scene = 9;
  for (int32_t& g : GlobalVariables) g = -1;
  for (int i = 0; i < 5; ++i) g_objects.records[static_cast<size_t>(i)].set_b(0, 555);
  g_eventHeader.mainPassCount = 1;
  g_eventTrailer.areaRight = 1;
  std::memset(g_pads, 0xAB, sizeof g_pads);
  g_fakeMaps[0].cells.assign(12, 0);
  g_fakeMaps[0].flag = 0;
  g_fakeMaps[0].table.assign(kMapAttributeBytes, 0);
  // Fills the slot that was empty in the save; the load has to empty it again and not just
  // overwrite the occupied ones.
  EmitterRing(1)[1] = Particle(9, 1, 1);

  ASSERT_EQ(LoadSaveFile("a.sav"), 1);
  EXPECT_EQ(g_running.scene, 3);
  for (int i = 0; i < kGlobalCount; ++i) EXPECT_EQ(GlobalVariables[i], 1000 + i);
  EXPECT_EQ(g_eventHeader.mainPassCount, 4);
  EXPECT_EQ(g_eventTrailer.areaRight, 640);
  ASSERT_EQ(g_objects.count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(std::memcmp(&g_objects.records[static_cast<size_t>(i)], &records[static_cast<size_t>(i)], kRecordBytes), 0)
        << "record " << i;
  EXPECT_EQ(std::memcmp(&g_pads[1], &pads1, sizeof pads1), 0);
  EXPECT_EQ(g_pads[6].mapMask[11], 0x800);
  EXPECT_EQ(g_fakeMaps[0].cells, cells);
  EXPECT_EQ(g_fakeMaps[0].flag, 1);
  EXPECT_EQ(g_fakeMaps[0].table[16], 1);
  // Particles come back with their trails collapsed onto their positions.
  auto ring = EmitterRing(1);
  ASSERT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring[0].life, 5);
  EXPECT_EQ(ring[0].x, 10.0f);
  EXPECT_EQ(ring[1].life, 0);
  EXPECT_EQ(ring[2].life, -3);
  EXPECT_EQ(ring[2].speed, 2.0f);
  for (const TrailPoint& p : ParticleTrail(1, 0)) {
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 20.0f);
  }
  // A trail of length 2 has 3 points, so index 2 is the oldest slot checked for the third
  // particle.
  EXPECT_EQ(ParticleTrail(1, 2)[2].x, -4.0f);
  // A second write of the restored state gives the same file.
  ASSERT_EQ(WriteSaveFile("b.sav"), 1);
  EXPECT_EQ(test::ReadFileBytes("b.sav"), test::ReadFileBytes("a.sav"));
}

TEST_F(SaveFileTest, FileThatEndsAfterTheTrailerKeepsPadsAndMaps) {
  // Ends right behind the trailer. Blocks are optional, so the load succeeds, and what no block
  // mentions keeps its live value.
  test::SaveSpec spec;
  spec.scene = 2;
  spec.globals[5] = 5;
  spec.records = {test::PlainObject(), test::PlainObject(kStateStopped)};
  test::WriteBytes("short.sav", test::SaveImage(spec));
  const PadRecord before = g_pads[1];
  ASSERT_EQ(LoadSaveFile("short.sav"), 1);
  EXPECT_EQ(GlobalVariables[5], 5);
  EXPECT_EQ(g_objects.count(), 2);  // the file's N
  EXPECT_EQ(g_eventHeader.count, 2);
  EXPECT_EQ(g_objects.records[1].state(), kStateStopped);
  EXPECT_EQ(std::memcmp(&g_pads[1], &before, sizeof before), 0);
  EXPECT_EQ(g_fakeMaps[0].cells[5], 42);
  EXPECT_TRUE(EmitterRing(1).empty());  // record 1 is no emitter any more
}

TEST_F(SaveFileTest, GlobalsOnlyFileLoadsTheGlobalsAlone) {
  std::array<int32_t, 100> globals{};
  globals[0] = 7;
  globals[99] = -9;
  test::WriteBytes("g.sav", test::GlobalsOnlyImage(-1, globals));
  ASSERT_EQ(LoadSaveFile("g.sav"), 1);
  EXPECT_EQ(GlobalVariables[0], 7);
  EXPECT_EQ(GlobalVariables[99], -9);
  // Globals are replaced as a whole: number 1 was 1001 and becomes the 0 from the file.
  EXPECT_EQ(GlobalVariables[1], 0);
  // The object table is left alone, with its five records and their values.
  EXPECT_EQ(g_objects.count(), 5);
  EXPECT_EQ(g_objects.records[0].cXpos(), 12.5f);
}

// Files that do not fit: each is refused before anything changes.
TEST_F(SaveFileTest, DamagedFixedPartIsRefusedUnchanged) {
  test::SaveSpec spec;
  spec.scene = 2;
  // Differs from the live 1000, so a global taken from a refused file would be noticed.
  spec.globals.fill(-5);
  spec.records.assign(3, test::PlainObject());
  const std::vector<uint8_t> good = test::SaveImage(spec);
  // Patches the record count at byte 404, the first word of the event header, and leaves the
  // length as it was.
  auto withCount = [&](int32_t n) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + 404, &n, 4);
    return b;
  };
  test::SaveSpec big;
  // The file is consistent in itself; it is refused because the live table has room for five.
  big.records.assign(6, test::PlainObject());  // more records than the table holds
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"three bytes", {1, 0, 0}},
      {"cut in the globals", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 410)},
      {"cut in the records", std::vector<uint8_t>(good.begin(), good.begin() + 428 + 1500)},
      {"cut in the trailer", std::vector<uint8_t>(good.begin(), good.end() - 5)},
      {"negative count", withCount(-1)},
      {"count past the file", withCount(4)},
      {"huge count", withCount(0x7FFFFFFF)},
      {"more records than the table", test::SaveImage(big)},
  };
  // The good image is 428 + 3 * 1032 + 20 = 3544 bytes. A count of 4 would need 428 + 4 * 1032 =
  // 4556 before the trailer, and the huge count times 1032 no longer fits in 32 bits.
  for (const auto& c : cases) {
    test::WriteBytes("bad.sav", c.bytes);
    EXPECT_EQ(LoadSaveFile("bad.sav"), 0) << c.what;
    EXPECT_EQ(GlobalVariables[0], 1000) << c.what;
    EXPECT_EQ(g_running.scene, 3) << c.what;
    EXPECT_EQ(g_objects.count(), 5) << c.what;
    // The ring still holds its particle, so the emitter arrays were not rebuilt either.
    EXPECT_EQ(EmitterRing(1)[0].life, 5) << c.what;
  }
  EXPECT_EQ(LoadSaveFile("missing.sav"), 0);
  EXPECT_EQ(GlobalVariables[0], 1000);
}

TEST_F(SaveFileTest, BlockScanSkipsStrayBytesAndUnknownTags) {
  test::SaveSpec spec;
  spec.records = {test::PlainObject(), test::Emitter(2, 0)};
  std::vector<uint8_t> bytes = test::SaveImage(spec);
  // Stray bytes, an unknown tag whose letter would otherwise start a block,
  // a lone 'S' before a non-letter, then the pad block.
  for (uint8_t b : {uint8_t{0}, uint8_t{'x'}, uint8_t{'S'}, uint8_t{'X'}, uint8_t{'J'}, uint8_t{'S'}, uint8_t{0x01}})
    bytes.push_back(b);
  PadRecord pads[kPadRecords]{};
  pads[2].y = -1000;
  test::AppendPadBlock(bytes, pads);
  // Particles come after pads here, the reverse of what a save writes: blocks are found by their
  // tags, not by their place.
  test::AppendParticleBlock(bytes, 1, {Particle(3, 1, 2), Particle(0, 0, 0)});
  bytes.push_back('S');  // a tag cut off by the end of the file
  test::WriteBytes("scan.sav", bytes);
  // The lone S at the end is no error; the load still succeeds.
  ASSERT_EQ(LoadSaveFile("scan.sav"), 1);
  EXPECT_EQ(g_pads[2].y, -1000);
  // The block replaces the whole pad array, so the 1000 set up for pad 1 gives way to the file's
  // 0.
  EXPECT_EQ(g_pads[1].x, 0);
  ASSERT_EQ(EmitterRing(1).size(), 2u);
  EXPECT_EQ(EmitterRing(1)[0].life, 3);
}

TEST_F(SaveFileTest, ParticleBlocksThatDoNotMatchAreSkipped) {
  test::SaveSpec spec;
  spec.records = {test::PlainObject(), test::Emitter(2, 1), test::Emitter(1, 0, true)};
  std::vector<uint8_t> bytes = test::SaveImage(spec);
  test::AppendParticleBlock(bytes, 0, {Particle(4, 1, 1)});                       // not an emitter
  test::AppendParticleBlock(bytes, 1, {Particle(4, 1, 1)});                       // count differs
  test::AppendParticleBlock(bytes, 7, {Particle(4, 1, 1)});                       // no such record
  test::AppendParticleBlock(bytes, -2, {Particle(4, 1, 1)});                      // negative index
  test::AppendParticleBlock(bytes, 2, {Particle(6, 3, 4)});                       // matches
  test::WriteBytes("sp.sav", bytes);
  // The four blocks that do not fit neither fail the load nor hide the good one behind them.
  ASSERT_EQ(LoadSaveFile("sp.sav"), 1);
  EXPECT_EQ(EmitterRing(1)[0].life, 0);
  EXPECT_EQ(EmitterRing(2)[0].life, 6);
  // Trail length 0 still means one point, and the load sets it to the particle's position.
  EXPECT_EQ(ParticleTrail(2, 0).size(), 1u);
  EXPECT_EQ(ParticleTrail(2, 0)[0].y, 4.0f);
}

// A block cut short fails the load; the fixed part and the blocks before it
// have been taken already.
TEST_F(SaveFileTest, TruncatedBlocksFailTheLoad) {
  test::SaveSpec spec;
  spec.globals[0] = 1;
  spec.records = {test::Emitter(2, 0)};
  const std::vector<uint8_t> base = test::SaveImage(spec);
  std::vector<uint8_t> sp = base;
  // The block matches the emitter's two particles, so its cut is the reason for the failure and
  // not a wrong count.
  test::AppendParticleBlock(sp, 0, {Particle(1, 0, 0), Particle(1, 0, 0)});
  std::vector<uint8_t> negative = base;
  negative.push_back('S');
  negative.push_back('P');
  test::AppendI32(negative, 0);
  test::AppendI32(negative, -1);
  std::vector<uint8_t> pads = base;
  PadRecord p[kPadRecords]{};
  test::AppendPadBlock(pads, p);
  std::vector<uint8_t> maps = base;
  test::AppendMapBlock(maps, {Saved(g_fakeMaps[0]), Saved(g_fakeMaps[1])}, true);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"particles", std::vector<uint8_t>(sp.begin(), sp.end() - 1)},
      {"particle header", std::vector<uint8_t>(sp.begin(), sp.begin() + static_cast<long>(base.size()) + 6)},
      {"negative particle count", negative},
      {"pads", std::vector<uint8_t>(pads.begin(), pads.end() - 1)},
      {"map header", std::vector<uint8_t>(maps.begin(), maps.begin() + static_cast<long>(base.size()) + 20)},
      {"map cells", std::vector<uint8_t>(maps.begin(), maps.begin() + static_cast<long>(base.size()) + 2 + 32 + 5)},
      {"map flag", std::vector<uint8_t>(maps.begin(), maps.begin() + static_cast<long>(base.size()) + 2 + 32 + 12 + 2)},
  };
  // The map cuts count from the tag: 2 bytes of tag, 32 of header, 12 cells, then 4 of flag. So +
  // 20 ends inside the header, + 2 + 32 + 5 after five cells and + 2 + 32 + 12 + 2 halfway through
  // the flag.
  for (const auto& c : cases) {
    // Set again for each case, so the 1 seen afterwards was loaded from this very file.
    GlobalVariables[0] = 1000;
    test::WriteBytes("cut.sav", c.bytes);
    EXPECT_EQ(LoadSaveFile("cut.sav"), 0) << c.what;
    EXPECT_EQ(GlobalVariables[0], 1) << c.what;
  }
}

TEST_F(SaveFileTest, MapBlocksTakeCellsOnlyFromMatchingMaps) {
  test::SaveSpec spec;
  spec.records = {test::PlainObject()};
  const std::vector<uint8_t> base = test::SaveImage(spec);
  FakeMap other = MakeMap(4, 3, 8, 1);  // same size, other image
  other.flag = 1;
  other.table[0] = 3;
  FakeMap same = MakeMap(0, 0, 2, 0);
  same.flag = 5;

  std::vector<uint8_t> sn = base;
  test::AppendMapBlock(sn, {Saved(other), Saved(same)}, true);
  test::WriteBytes("sn.sav", sn);
  // A map that does not match is no error. Its cells are passed over, yet its flag and table still
  // go to the live map in that position.
  ASSERT_EQ(LoadSaveFile("sn.sav"), 1);
  EXPECT_EQ(g_fakeMaps[0].cells[5], 42);  // live cells kept
  EXPECT_EQ(g_fakeMaps[0].table[0], 3);   // saved table taken
  // The live table had 1 here; the saved one replaces it whole instead of being merged.
  EXPECT_EQ(g_fakeMaps[0].table[16], 0);
  EXPECT_EQ(g_fakeMaps[1].flag, 5);

  // The older block: cells only, flag and table untouched.
  FakeMap match = MakeMap(4, 3, 7, 6);
  std::vector<uint8_t> sm = base;
  test::AppendMapBlock(sm, {Saved(match), Saved(same)}, false);
  test::WriteBytes("sm.sav", sm);
  // The saved maps carry flags of their own, but the older block does not store them, so this 1
  // has to survive.
  g_fakeMaps[0].flag = 1;
  ASSERT_EQ(LoadSaveFile("sm.sav"), 1);
  EXPECT_EQ(g_fakeMaps[0].cells, std::vector<uint8_t>(12, 6));
  EXPECT_EQ(g_fakeMaps[0].flag, 1);

  // A table cut short clears the live flag.
  std::vector<uint8_t> cut = base;
  test::AppendMapBlock(cut, {Saved(match)}, true);
  // The table is the last 4096 bytes of a map, so dropping 100 bytes cuts into it and leaves
  // header, cells and flag whole.
  cut.resize(cut.size() - 100);
  test::WriteBytes("cut.sav", cut);
  EXPECT_EQ(LoadSaveFile("cut.sav"), 0);
  EXPECT_EQ(g_fakeMaps[0].flag, 0);

  // A saved map of absurd size fails without reading past the file.
  FakeMap huge = MakeMap(0, 0, 7, 0);
  // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would look like a map without
  // cells. The size has to be worked out in a wider type or be limited.
  huge.header[0] = 0x10000;
  huge.header[1] = 0x10000;
  std::vector<uint8_t> big = base;
  test::AppendMapBlock(big, {Saved(huge)}, true);
  test::WriteBytes("big.sav", big);
  EXPECT_EQ(LoadSaveFile("big.sav"), 0);
}

TEST_F(SaveFileTest, SmallerFileShrinksTheTable) {
  test::SaveSpec spec;
  spec.records = {test::PlainObject(), test::Emitter(4, 3)};
  test::WriteBytes("s.sav", test::SaveImage(spec));
  ASSERT_EQ(LoadSaveFile("s.sav"), 1);
  EXPECT_EQ(g_objects.count(), 2);
  // Two records and the spare one.
  EXPECT_EQ(g_objects.records.size(), 3u);
  EXPECT_EQ(EmitterRing(1).size(), 4u);
  // Particle 3 is the last of four, and a trail length of 3 gives 4 points: the arrays follow the
  // emitter in the file.
  EXPECT_EQ(ParticleTrail(1, 3).size(), 4u);
  // Record 3 was an emitter before the load. Asking for a ring past the end of the smaller table
  // gives an empty one.
  EXPECT_TRUE(EmitterRing(3).empty());
}

TEST_F(SaveFileTest, EmptyTableAndEmptyMapsSaveFine) {
  FreeEmitterArrays();
  g_objects.allocate(0);
  g_eventHeader = EventDataHeader{};
  g_fakeMaps = {MakeMap(0, 0, 1, 0)};
  ASSERT_EQ(WriteSaveFile("e.sav"), 1);
  const std::vector<uint8_t> bytes = test::ReadFileBytes("e.sav");
  // 448 is the fixed part without records: 4 + 400 + 24 + 20. The map block has a tag, then
  // header, flag and table with no cells; the pad block has a tag and seven records. Together that
  // is 5872 bytes.
  EXPECT_EQ(bytes.size(), 448u + 2 + (32 + 4 + 4096) + 2 + 7 * 184);
  ASSERT_EQ(LoadSaveFile("e.sav"), 1);
  EXPECT_EQ(g_objects.count(), 0);
}

// A write that fails midway (the file size limit cuts it) keeps the old save.
TEST_F(SaveFileTest, FailedWriteKeepsThePreviousSave) {
  ASSERT_EQ(WriteSaveFile("keep.sav"), 1);
  const std::vector<uint8_t> before = test::ReadFileBytes("keep.sav");
  // Makes the new save differ from the old one, so the comparison below can tell which of them is
  // on disk.
  GlobalVariables[0] = -1;
  // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write fails with an error instead.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // The five records alone take 5160 bytes, so the write is stopped partway. Only the soft limit
  // is lowered, which allows it to be raised again.
  small.rlim_cur = 3000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = WriteSaveFile("keep.sav");
  // Put back before the checks, because the limit holds for every file the process writes.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test::ReadFileBytes("keep.sav"), before);
  // The old save is the sole entry in the directory, so the partly written file was removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator{}), 1);
  // A directory that cannot take the file fails the same way.
  std::filesystem::create_directory("taken");
  EXPECT_EQ(WriteSaveFile("taken"), 0);
  EXPECT_TRUE(std::filesystem::is_directory("taken"));
}

TEST_F(SaveFileTest, SlotNamesComeFromTheScenesSaveNameRecords) {
  auto rec = [](uint32_t scene, int32_t code, const char* text) {
    SceneRecord r{};
    r.scene = scene;
    r.code = code;
    // The record starts zeroed and the last byte is never written, so the text stays terminated.
    std::strncpy(r.value, text, sizeof r.value - 1);
    return r;
  };
  g_sceneTable = {rec(3, 800, "first.dat"), rec(4, 800, "other.dat"), rec(3, 100, "image.bmp"),
                  rec(3, 800, "second.dat"), rec(3, 800, "third.dat")};
  const struct {
    // A slot counts the records of the running scene 3 that have code 800, in table order: slot 2
    // is "third.dat", with the records of scene 4 and code 100 skipped. A slot without such a
    // record, negative ones included, gets a name made from its number.
    int32_t slot;
    const char* name;
  } cases[] = {{0, "first.dat"}, {2, "third.dat"}, {3, "save3.dat"}, {-1, "save-1.dat"}, {12, "save12.dat"}};
  for (const auto& c : cases) EXPECT_EQ(SlotFileName(c.slot), c.name) << c.slot;
  // With no name given, the slot chosen here decides the file; a given name is used as it is.
  g_saveSlot = 1;
  EXPECT_EQ(SaveFileName(nullptr), "second.dat");
  EXPECT_EQ(SaveFileName("given.bin"), "given.bin");
  ASSERT_EQ(WriteSaveFile(), 1);
  EXPECT_FALSE(test::ReadFileBytes("second.dat").empty());
}

TEST_F(SaveFileTest, HandOverFileIsWrittenOnce) {
  // Nothing is written while a scene is loading or once the runtime has been released. The two
  // conditions are tried one at a time.
  g_running.loading = true;
  WriteHandOverFile();
  EXPECT_FALSE(std::filesystem::exists(kHandOverFileName));
  g_running.loading = false;
  g_runtimeReleased = true;
  WriteHandOverFile();
  EXPECT_FALSE(std::filesystem::exists(kHandOverFileName));
  g_runtimeReleased = false;
  WriteHandOverFile();
  EXPECT_TRUE(g_handOverWritten);
  const std::vector<uint8_t> first = test::ReadFileBytes(kHandOverFileName);
  // Compared before the global changes below, since ExpectedImage reads the live state.
  EXPECT_EQ(first, ExpectedImage());
  GlobalVariables[0] = 5;
  // The flag set by the first write makes this call do nothing, so the file keeps the earlier
  // value of global 0.
  WriteHandOverFile();
  EXPECT_EQ(test::ReadFileBytes(kHandOverFileName), first);
}

}  // namespace
}  // namespace hv
