// The demo's tile-map scene as the writer makes it, run in-process on its
// own event data and map: the walker stands on the ground, climbs the hill
// when walked right, collects coins from the map and is stopped by the
// blinking block only while it is solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/object_table.h"
#include "gamedata/event_data.h"
#include "gamedata/map_file.h"
#include "engine/scene_resources.h"
#include "core/input_state.h"
#include "core/system.h"
#include "support/harness.h"
#include "support/player_process.h"
#include "support/temp_files.h"

namespace hv {
namespace {

class DemoMapScene : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ProcessResult w = test::RunProcess(dir_.path(), {HV_DEMO_WRITER_PATH, dir_.path()});
    ASSERT_TRUE(w.exited && w.exitCode == 0) << w.err;
    test::CurrentDirScope in(dir_.path());
    LoadEventDataFile("scene4.evt");
    ASSERT_FALSE(g_fatal);
    LoadIncludeEvents();
    g_sceneResources.maps.clear();
    g_sceneResources.maps.push_back(LoadMapFile("maps_level.map"));
    ASSERT_FALSE(g_fatal);
    for (int32_t i = 0; i < g_objects.count(); ++i)
      if (g_objects.records[static_cast<size_t>(i)].moveMode() == 1) walker_ = i;
    ASSERT_GT(walker_, 0);
  }
  void TearDown() override {
    g_sceneResources.maps.clear();
  }
  // Frames with the right arrow held (through the replay flags, which the
  // combined input variables read first); they are cleared by each frame's end.
  void Walk(int frames, int32_t flag) {
    for (int k = 0; k < frames; ++k) {
      g_replayFlags[flag] = 1;
      h_.RunFrames(1);
    }
    g_replayFlags[flag] = 0;
  }
  ObjectRecord& Walker() { return h_.At(walker_); }
  MapRecord& Map() { return *g_sceneResources.maps[0]; }

  test::TempDir dir_;
  test::Harness h_;
  int32_t walker_ = 0;
};

TEST_F(DemoMapScene, TheWalkerLandsClimbsAndCollects) {
  // Standing still until the block is about to turn solid (its program
  // counts frames from the scene's start: solid on 0-89 of every 180).
  h_.RunFrames(110);
  const float ground = Walker().cYnpos();
  EXPECT_EQ(ground + 29.0f, 14 * 32 - 0.5f);  // 0.5 pixel above the earth
  EXPECT_EQ(Walker().b(5), 4);  // standing: pushed up by the floor

  // Walking right: the blinking block at column 10 stops the walker while
  // solid, and the hill's slope lifts it to the top one cell up.
  float highest = ground;
  bool stoppedByBlock = false;
  for (int k = 0; k < 600 && Walker().cXnpos() < 27 * 32; ++k) {
    const float before = Walker().cXnpos();
    Walk(1, kReplayRight);
    if (Walker().cXnpos() == before && before < 10 * 32) stoppedByBlock = true;
    highest = std::min(highest, Walker().cYnpos());
  }
  EXPECT_TRUE(stoppedByBlock);
  EXPECT_GE(Walker().cXnpos(), 27 * 32);  // it got past the block and over the hill
  EXPECT_EQ(highest + 29.0f, 13 * 32 - 0.5f);  // the hill top
  EXPECT_EQ(Walker().cYnpos(), ground);  // back down on the ground
  // The coin at row 13, column 17 was collected from the map.
  EXPECT_EQ(MapCellAt(Map(), 17, 13), 0);
  EXPECT_GE(Walker().b(11), 1);
}

}  // namespace
}  // namespace hv
