// The scene's own maps in save files: "SN" written from the map list and
// read back into it, "SM" read.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/object_table.h"
#include "gamedata/map_file.h"
#include "gamedata/save_file.h"
#include "engine/scene_resources.h"
#include "particles/emitter_arrays.h"
#include "core/pad_record.h"
#include "core/running_state.h"
#include "core/runtime_options.h"
#include "support/map_writer.h"
#include "support/message_capture.h"
#include "support/records.h"
#include "support/save_writer.h"

namespace hv {
namespace {

test::SavedMap Saved(const MapRecord& m) {
  test::SavedMap s;
  const int32_t h[8] = {m.width,       m.height,      m.cellSize,   m.imageNumber,
                        m.tilesPerRow, m.defaultTile, m.boundWidth, m.boundHeight};
  std::memcpy(s.header, h, sizeof h);
  // The block holds width x height cells (none for the empty map of a failed load).
  s.cells.assign(m.cells.begin(), m.cells.begin() + static_cast<long>(m.width) * m.height);
  s.flag = m.attributeFlag;
  s.table.assign(m.attributes, m.attributes + sizeof m.attributes);
  return s;
}

class MapSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedOptions_ = g_options;
    g_running.loading = false;
    g_running.scene = 2;
    g_objects.allocate(2);
    g_objects.records[0] = test::PlainObject();
    g_objects.records[1] = test::PlainObject();
    g_eventHeader = EventDataHeader{2, 2, 0, 0, 0, 0};
    std::memset(g_pads, 0, sizeof g_pads);

    // Three maps from files: with a table, with a flag of 2, and one that
    // failed to load (it still holds its place in the list).
    test::MapSpec a;
    a.width = 3;
    a.height = 2;
    a.cellSize = 16;
    a.image = 1;
    a.tilesPerRow = 8;
    a.defaultTile = 4;
    a.boundWidth = 3;
    a.boundHeight = 2;
    a.cells = {1, 2, 3, 4, 5, 6};
    a.flag = 1;
    a.table = test::AttributeTable({{2, kCellFloorSlope, 1, 2, 3.5f}, {6, kCellSolid, 0, 0, 0.0f}});
    test::MapSpec b;
    b.width = 1;
    b.height = 4;
    b.cellSize = 8;
    b.cells = {9, 8, 7, 6};
    b.flag = 2;
    test::WriteBytes(dir_.path() + "a.map", test::MapFileImage(a));
    test::WriteBytes(dir_.path() + "b.map", test::MapFileImage(b));
    test::MessageCapture capture;
    g_sceneResources.maps.clear();
    for (const char* name : {"a.map", "b.map", "missing.map"}) g_sceneResources.maps.push_back(LoadMapFile(name));
  }
  void TearDown() override {
    g_sceneResources.maps.clear();
    FreeEmitterArrays();
    g_objects.clear();
    g_options = savedOptions_;
  }
  MapRecord& Map(int i) { return *g_sceneResources.maps[static_cast<size_t>(i)]; }
  // The three maps as a save file holds them.
  std::vector<test::SavedMap> SavedMaps() {
    std::vector<test::SavedMap> maps;
    for (int i = 0; i < 3; ++i) maps.push_back(Saved(Map(i)));
    return maps;
  }
  // A save image of scene 2 and the table without its spare record, as far
  // as the map block.
  std::vector<uint8_t> TableImage() {
    test::SaveSpec spec;
    spec.scene = 2;
    spec.header = g_eventHeader;
    spec.records.assign(g_objects.records.begin(), g_objects.records.end() - 1);
    return test::SaveImage(spec);
  }

  test::TempCwd dir_;
  RuntimeOptions savedOptions_;
};

// The file holds the maps exactly as the documented "SN" block lays them
// out, and a load after the cells were changed brings every map back.
TEST_F(MapSaveTest, MapsAreWrittenAndReadBackByteForByte) {
  Map(0).cells[4] = 200;  // a tile changed by a program
  const std::vector<test::SavedMap> maps = SavedMaps();
  ASSERT_EQ(WriteSaveFile("m.sav"), 1);
  const std::vector<uint8_t> bytes = test::ReadFileBytes("m.sav");

  std::vector<uint8_t> want = TableImage();
  test::AppendMapBlock(want, maps, true);
  test::AppendPadBlock(want, g_pads);
  ASSERT_EQ(bytes.size(), want.size());
  for (size_t k = 0; k < bytes.size(); ++k) ASSERT_EQ(bytes[k], want[k]) << "byte " << k;

  const std::vector<MapRecord> before = {Map(0), Map(1), Map(2)};
  for (int i = 0; i < 3; ++i) {
    std::fill(Map(i).cells.begin(), Map(i).cells.end(), uint8_t{0});
    Map(i).attributeFlag = 7;
    std::memset(Map(i).attributes, 0xEE, sizeof Map(i).attributes);
  }
  ASSERT_EQ(LoadSaveFile("m.sav"), 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Map(i).cells, before[static_cast<size_t>(i)].cells);
    EXPECT_EQ(Map(i).attributeFlag, before[static_cast<size_t>(i)].attributeFlag);
    EXPECT_EQ(std::memcmp(Map(i).attributes, before[static_cast<size_t>(i)].attributes, kMapAttributeTableBytes), 0);
  }
  EXPECT_EQ(MapAttributeOf(Map(0), 2).topOffset, 3.5f);
  ASSERT_EQ(WriteSaveFile("again.sav"), 1);
  EXPECT_EQ(test::ReadFileBytes("again.sav"), bytes);
}

// The older "SM" block has cells only: the flags and tables stay.
TEST_F(MapSaveTest, OlderMapBlockRestoresCellsOnly) {
  std::vector<test::SavedMap> maps = SavedMaps();
  maps[0].cells = {6, 5, 4, 3, 2, 1};
  maps[1].cells = {1, 1, 1, 1};
  maps[1].header[3] = 5;  // another image: its cells are not taken
  std::vector<uint8_t> image = TableImage();
  test::AppendMapBlock(image, maps, false);
  ASSERT_EQ(LoadSaveImage(image), 1);
  EXPECT_EQ(Map(0).cells, (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(Map(0).attributeFlag, 1);
  EXPECT_EQ(MapAttributeOf(Map(0), 6).type, kCellSolid);
  EXPECT_EQ(Map(1).cells, (std::vector<uint8_t>{9, 8, 7, 6}));
  EXPECT_EQ(Map(1).attributeFlag, 2);
}

}  // namespace
}  // namespace hv
