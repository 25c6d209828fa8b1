// Scene 6 of the demo game as the writer makes it, run frame by frame in
// the engine with held arrow keys: the ship flies, stays out of the wall
// blocks and inside the scene area, and the stars it touches are removed
// and counted.
#include <gtest/gtest.h>

#include <vector>

#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/event_data.h"
#include "core/input_state.h"
#include "support/harness.h"
#include "support/player_process.h"
#include "support/temp_files.h"

namespace hv {
namespace {

struct Box {
  float l, t, r, b;
};
Box HitBox(const ObjectRecord& o) {
  return {o.cXpos() + o.cHitX1(), o.cYpos() + o.cHitY1(), o.cXpos() + o.cHitX2(), o.cYpos() + o.cHitY2()};
}
bool Overlap(const Box& a, const Box& b) { return a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b; }

class DemoMotionScene : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ProcessResult w =
        test::RunProcess(dir_.path(), {HV_DEMO_WRITER_PATH, dir_.path(), "--scene-frames", "100000"});
    ASSERT_TRUE(w.exited && w.exitCode == 0) << w.err;
    BuildAllMathTables();
    ASSERT_TRUE(LoadEventDataFromBytes(test::ReadFileBytes(dir_.file("scene6.evt"))));
    for (int32_t i = 0; i < g_objects.count(); ++i) {
      const ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
      if (r.kind() != kKindPlain) continue;
      if (r.dBMPID() == 2 && r.dDrawFn() == 0) ship_ = i;  // the ship picture
      if (r.dBMPID() == 3) walls_.push_back(i);
      if (r.dBMPID() == 4) stars_.push_back(i);
    }
    ASSERT_GT(ship_, 0);
    ASSERT_FALSE(walls_.empty());
    ASSERT_FALSE(stars_.empty());
  }
  ObjectRecord& R(int32_t i) { return h_.At(i); }

  // Runs frames with the keys held, checking after each that the ship is
  // inside the scene area and clear of every wall block.
  void Fly(int frames) {
    for (int f = 0; f < frames; ++f) {
      h_.RunFrames(1);
      const ObjectRecord& s = R(ship_);
      EXPECT_GE(s.cXpos(), 0.0f) << f;
      EXPECT_LE(s.cXpos(), 640.0f - 48) << f;
      EXPECT_GE(s.cYpos(), 0.0f) << f;
      EXPECT_LE(s.cYpos(), 480.0f - 32) << f;
      for (int32_t w : walls_) EXPECT_FALSE(Overlap(HitBox(s), HitBox(R(w)))) << "frame " << f << " wall " << w;
    }
  }
  int32_t Removed() {
    int32_t n = 0;
    for (int32_t s : stars_) n += R(s).state() == kStateRemoved;
    return n;
  }

  test::TempDir dir_;
  test::Harness h_;
  int32_t ship_ = 0;
  std::vector<int32_t> walls_, stars_;
};

TEST_F(DemoMotionScene, TheShipAcceleratesCollectsStarsAndKeepsToTheOpen) {
  h_.RunFrames(1);  // first frame: everything starts
  const float x0 = R(ship_).cXpos();
  g_keys.right = 1;
  h_.RunFrames(1);
  EXPECT_EQ(R(ship_).cXadd(), 0.5f);  // the acceleration step
  EXPECT_EQ(R(ship_).cXpos(), x0 + 0.5f);
  Fly(80);  // along the lower row of stars to the right edge
  EXPECT_EQ(R(ship_).cXpos(), 640.0f - 48);
  EXPECT_GE(Removed(), 1);
  EXPECT_EQ(GlobalVariables[5], Removed());
  g_keys.right = 0;
  g_keys.up = 1;
  g_keys.left = 1;
  Fly(150);  // up and to the left, among the wall blocks
  g_keys.left = 0;
  Fly(60);
  EXPECT_EQ(GlobalVariables[5], Removed());
}

}  // namespace
}  // namespace hv
