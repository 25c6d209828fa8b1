// Scene 8 of the demo game as the writer makes it, run frame by frame in
// the engine on its own event data and map: the fountain's sparks fall on
// the floor, shelves and slopes of the tile map its map layer shows and
// bounce off them, never sinking into the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/system.h"
#include "draw/clip.h"
#include "draw/draw_env.h"
#include "engine/angles.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "gamedata/event_data.h"
#include "gamedata/map_file.h"
#include "particles/emitter_arrays.h"
#include "particles/emitter_record.h"
#include "support/harness.h"
#include "support/player_process.h"
#include "support/temp_files.h"

namespace hv {
namespace {

// The scene's map: 32-pixel cells whose values are floor lines across
// them: the stone's along its top edge, the slopes' rising to the right
// from the cell's bottom edge to its top and falling back, the shelf's 16
// pixels down.  The floor is the stone of the bottom row.
constexpr int32_t kCell = 32, kFloorRow = 14;
constexpr float kFloorTop = kFloorRow * kCell;
enum : uint8_t { kEmpty = 0, kStone = 1, kSlopeUp = 2, kSlopeDown = 3, kShelf = 4 };
float LineOf(uint8_t tile, float x) {
  switch (tile) {
    case kSlopeUp: return kCell - x;
    case kSlopeDown: return x;
    case kShelf: return 16.0f;
    default: return 0.0f;
  }
}

class DemoParticleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ProcessResult w = test::RunProcess(dir_.path(), {HV_DEMO_WRITER_PATH, dir_.path()});
    ASSERT_TRUE(w.exited && w.exitCode == 0) << w.err;
    BuildAllMathTables();
    test::CurrentDirScope in(dir_.path());
    g_fatal = false;
    LoadEventDataFile("scene8.evt");
    ASSERT_FALSE(g_fatal);
    LoadIncludeEvents();
    AllocEmitterArrays();
    g_sceneResources.maps.clear();
    g_sceneResources.maps.push_back(LoadMapFile("spark_floor.map"));
    ASSERT_FALSE(g_fatal);
    ASSERT_TRUE(g_sceneResources.maps[0]);
    // The sparks: the only emitter drawing added trail lines (kind 26).
    for (int32_t i = 0; i < g_objects.count(); ++i) {
      ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
      if (r.kind() == kKindEmitterRunning && EmitterView(r).drawKind() == 26) sparks_ = i;
    }
    ASSERT_GT(sparks_, 0);
    elDraw::SetSceneAreaClip();
  }
  void TearDown() override { g_sceneResources.maps.clear(); }

  const MapRecord& Map() const { return *g_sceneResources.maps[0]; }
  std::vector<ParticleRecord> Ring() const {
    const std::span<ParticleRecord> ring = EmitterRing(sparks_);
    return {ring.begin(), ring.end()};
  }

  test::TempDir dir_;
  test::Harness h_;
  test::DrawEnv screen_{640, 480};  // the game's screen: emitters draw, clip and cull on it
  int32_t sparks_ = 0;
};

// Every frame, each live spark that was falling in the last frame and now
// rises has bounced off the floor line of the map under its centre:
// it lies 1.5 pixels (its half size and half a pixel) above the line, at
// its centre.  Level lines reverse 55% of the vertical speed and keep 80%
// of the sideways speed; slopes mirror the velocity across their line with
// the same factors.  Sparks bounce on the floor, on the level tops above it
// (the shelves, the mound's top, the step) and on the slopes, and none ever
// reaches into the floor.
TEST_F(DemoParticleScene, SparksBounceOnTheTileMap) {
  int floorBounces = 0, topBounces = 0, slopeBounces = 0, live = 0;
  float lowest = 0.0f;
  std::vector<ParticleRecord> before = Ring();
  for (int frame = 0; frame < 300; ++frame) {
    h_.RunFrames(1);
    const std::vector<ParticleRecord> now = Ring();
    ASSERT_EQ(now.size(), before.size());
    for (size_t k = 0; k < now.size(); ++k) {
      const ParticleRecord& p = now[k];
      const ParticleRecord& q = before[k];
      if (p.life <= 0) continue;
      ++live;
      lowest = std::max(lowest, p.y);
      if (q.life <= 0 || p.life != q.life + 1 || !(q.vy > 0.0f && p.vy < 0.0f)) continue;
      SCOPED_TRACE(testing::Message() << "frame " << frame << " slot " << k << " at " << p.x << ", " << p.y);
      const int64_t col = static_cast<int64_t>(p.x) / kCell, row = static_cast<int64_t>(p.y + 1.5f) / kCell;
      const uint8_t tile = MapCellAt(Map(), col, row);
      ASSERT_NE(tile, kEmpty);
      EXPECT_NEAR(p.y + 1.5f, static_cast<float>(row * kCell) + LineOf(tile, p.x - static_cast<float>(col * kCell)),
                  1e-3f);
      const float vx = q.vx, vy = q.vy + 0.16f;  // after this frame's gravity
      if (tile == kSlopeUp || tile == kSlopeDown) {
        ++slopeBounces;
        const float s = tile == kSlopeUp ? -1.0f : 1.0f;  // (vx, vy) mirrored: (s vy, s vx)
        EXPECT_NEAR(p.vx, 0.8f * s * vy, 1e-3f);
        EXPECT_NEAR(p.vy, 0.55f * s * vx, 1e-3f);
      } else {
        ++(row == kFloorRow ? floorBounces : topBounces);
        EXPECT_NEAR(p.vx, 0.8f * vx, 1e-4f);
        EXPECT_NEAR(p.vy, -0.55f * vy, 1e-4f);
      }
    }
    before = now;
  }
  EXPECT_GT(live, 10000);  // some 200 sparks alive in most frames
  EXPECT_LT(lowest + 1.0f, kFloorTop);  // no box ever reaches into the floor
  EXPECT_GT(floorBounces, 100);
  EXPECT_GT(topBounces, 10);
  EXPECT_GT(slopeBounces, 10);
}

}  // namespace
}  // namespace hv
