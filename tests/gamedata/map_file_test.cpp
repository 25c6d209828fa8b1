/*
 * Checks how map file bytes become a MapRecord, from whole files down to ones that are cut short,
 * refused or missing. A MapSpec describes a map, MapFileImage turns it into bytes, and these go
 * either straight into ReadMapImage or through a real file into LoadMapFile. The second way also
 * covers the message box and the fatal flag, so those tests hold a MessageCapture while they load.
 * A refused file still yields a record, so its fields are checked and not just the pointer.
 */
#include "gamedata/map_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/system.h"
#include "support/map_writer.h"
#include "support/message_capture.h"
#include "support/save_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

using test::AttributeTable;
using test::MapFileImage;
using test::MapSpec;

// Says that the map file could not be opened and that the application will end. The tests compare
// the whole text, line break included.
constexpr const char* kMapOpenFailed = "マップファイルが開けませんでした。\nアプリケーションを終了します。";

// The eight header values all differ, so a field read from the wrong place shows up. The six cells
// fill 2 x 3 exactly.
MapSpec TwoByThree() {
  MapSpec s;
  s.width = 2;
  s.height = 3;
  s.cellSize = 32;
  s.image = 4;
  s.tilesPerRow = 8;
  s.defaultTile = 9;
  s.boundWidth = 5;
  s.boundHeight = 6;
  s.cells = {1, 2, 3, 4, 5, 6};
  return s;
}

// The file is written by full path but loaded by its bare name, which resolves because TempCwd is
// the current directory until the return.
std::unique_ptr<MapRecord> LoadFromFile(const std::vector<uint8_t>& bytes) {
  test::TempCwd cwd;
  test::WriteBytes(cwd.path() + "m.map", bytes);
  return LoadMapFile("m.map");
}

TEST(MapFileTest, HeaderCellsFlagAndTable) {
  test::MessageCapture capture;
  MapSpec s = TwoByThree();
  s.flag = 1;
  s.table = AttributeTable({{5, 2, -1, 4, 7.5f}});
  const auto m = LoadFromFile(MapFileImage(s));
  EXPECT_EQ(m->width, 2);
  EXPECT_EQ(m->height, 3);
  EXPECT_EQ(m->cellSize, 32);
  EXPECT_EQ(m->imageNumber, 4);
  EXPECT_EQ(m->tilesPerRow, 8);
  EXPECT_EQ(m->defaultTile, 9);
  EXPECT_EQ(m->boundWidth, 5);
  EXPECT_EQ(m->boundHeight, 6);
  EXPECT_EQ(m->cells, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  // Cells are stored row by row: column 1 of row 2 is index 2 * 2 + 1 = 5, which holds 6.
  EXPECT_EQ(MapCellAt(*m, 1, 2), 6);
  // Without a column check, index 0 * 2 + 2 would give the 3 that starts the next row.
  EXPECT_EQ(MapCellAt(*m, 2, 0), 0);  // outside
  EXPECT_EQ(MapTileAt(*m, -1, 0), 9);  // outside: the default tile
  EXPECT_EQ(m->attributeFlag, 1);
  const MapAttribute a = MapAttributeOf(*m, 5);
  EXPECT_EQ(a.type, 2);
  EXPECT_EQ(a.rise, -1);
  EXPECT_EQ(a.run, 4);
  EXPECT_EQ(a.topOffset, 7.5f);
  EXPECT_EQ(MapAttributeOf(*m, 6).type, 0);
  EXPECT_TRUE(capture.shown().empty());
  EXPECT_FALSE(g_fatal);
}

// The flag and table after the cells are optional.
TEST(MapFileTest, AttributeFlagCases) {
  struct Case {
    const char* name;
    std::optional<int32_t> flag;
    size_t tableBytes;
    int32_t wantFlag;
    bool wantTable;
  } cases[] = {
      {"no flag", std::nullopt, 0, 0, false},
      {"flag 0", 0, 0, 0, false},
      {"flag 1, whole table", 1, 4096, 1, true},
      {"flag 1, short table", 1, 4000, 0, false},
      {"flag 2 keeps 2 and no table", 2, 4096, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapSpec s = TwoByThree();
    s.flag = c.flag;
    std::vector<uint8_t> table = AttributeTable({{255, 1, 0, 0, 0.0f}, {7, 3, 1, 1, 0.0f}});
    // Cuts the table to the case's length; at 0 bytes the image ends after the flag, or after the
    // cells if there is no flag.
    table.resize(c.tableBytes);
    s.table = table;
    MapRecord m;
    ASSERT_TRUE(ReadMapImage(MapFileImage(s), m));
    EXPECT_EQ(m.attributeFlag, c.wantFlag);
    if (c.wantTable) {
      EXPECT_EQ(MapAttributeOf(m, 255).type, 1);
      EXPECT_EQ(MapAttributeOf(m, 7).type, 3);
    } else if (c.tableBytes < 16 * 255) {
      EXPECT_EQ(MapAttributeOf(m, 255).type, 0);
    }
    if (c.flag != 1) {
      EXPECT_EQ(MapAttributeOf(m, 7).type, 0);
      EXPECT_EQ(MapAttributeOf(m, 255).type, 0);
    }
  }
}

// Cells the file lacks are 0, never left undefined; a header cut short
// keeps the fields it has.
TEST(MapFileTest, ShortFilesReadZeros) {
  MapSpec s = TwoByThree();
  s.cells = {7, 8};
  MapRecord m;
  ASSERT_TRUE(ReadMapImage(MapFileImage(s), m));
  EXPECT_EQ(m.cells, (std::vector<uint8_t>{7, 8, 0, 0, 0, 0}));
  EXPECT_EQ(m.attributeFlag, 0);

  std::vector<uint8_t> headerOnly = MapFileImage(TwoByThree());
  headerOnly.resize(10);  // width, height, half of the cell size
  MapRecord h;
  ASSERT_TRUE(ReadMapImage(headerOnly, h));
  EXPECT_EQ(h.width, 2);
  EXPECT_EQ(h.height, 3);
  // Two of the field's four bytes are present, and such a field reads as 0 instead of being pieced
  // together.
  EXPECT_EQ(h.cellSize, 0);
  EXPECT_EQ(h.cells, std::vector<uint8_t>(6, 0));
}

// Sizes that cannot be a map are refused like a missing file: message box,
// fatal flag, an empty map of one cell byte.
TEST(MapFileTest, RefusedSizesAndMissingFilesYieldAnEmptyMap) {
  struct Case {
    const char* name;
    int32_t width, height;
  } cases[] = {
      {"negative width", -1, 4},
      {"negative height", 4, -2},
      {"product overflows 32 bits", 65536, 65536},
      {"huge", 0x7fffffff, 2},
      {"beyond the cell limit", 1 << 14, (1 << 12) + 1},
  };
  // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits and would pass for an empty map. The last
  // case, 16384 x 4097 = 67,125,248, fits in 32 bits, so it needs a limit on cells and not just an
  // overflow check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MessageCapture capture;
    MapSpec s = TwoByThree();
    s.width = c.width;
    s.height = c.height;
    const auto m = LoadFromFile(MapFileImage(s));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 0);
    EXPECT_EQ(m->height, 0);
    EXPECT_EQ(m->cellSize, 0);
    EXPECT_EQ(m->imageNumber, 0);
    // The one byte tells a refused map from a loaded map of zero size, whose cells are empty.
    EXPECT_EQ(m->cells.size(), 1u);
    EXPECT_EQ(capture.texts(), std::vector<std::string>{kMapOpenFailed});
    EXPECT_TRUE(g_fatal);
  }
  test::MessageCapture capture;
  test::TempCwd cwd;
  const auto missing = LoadMapFile("nothing.map");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->width, 0);
  EXPECT_EQ(missing->attributeFlag, 0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{kMapOpenFailed});
  EXPECT_TRUE(g_fatal);
}

// Degenerate sizes load: a map of no cells is a map.
TEST(MapFileTest, ZeroSizedMapLoads) {
  test::MessageCapture capture;
  MapSpec s;
  s.width = 0;
  s.height = 7;
  const auto m = LoadFromFile(MapFileImage(s));
  // The height survives although there are no cells; a refused map would show 0 here.
  EXPECT_EQ(m->height, 7);
  EXPECT_TRUE(m->cells.empty());
  EXPECT_FALSE(MapCellInside(*m, 0, 0));
  EXPECT_FALSE(g_fatal);
}

}  // namespace
}  // namespace hv
