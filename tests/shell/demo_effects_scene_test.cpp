// Scene 9 of the demo game as the writer makes it, run frame by frame in
// the engine: the fade in ends and stops drawing, the orb's wipe goes
// through its patterns, and the next scene's sky is wiped in whole by the
// time the scene changes.
#include <gtest/gtest.h>

#include "engine/angles.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/event_data.h"
#include "support/harness.h"
#include "support/player_process.h"
#include "support/temp_files.h"

namespace hv {
namespace {

constexpr int32_t kSceneFrames = 600;

class DemoEffectsScene : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::ProcessResult w = test::RunProcess(
        dir_.path(), {HV_DEMO_WRITER_PATH, dir_.path(), "--scene-frames", std::to_string(kSceneFrames)});
    ASSERT_TRUE(w.exited && w.exitCode == 0) << w.err;
    BuildAllMathTables();
    ASSERT_TRUE(LoadEventDataFromBytes(test::ReadFileBytes(dir_.file("scene9.evt"))));
    for (int32_t i = 0; i < g_objects.count(); ++i) {
      const ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
      if (r.kind() != kKindPlain) continue;
      if (r.dDrawFn() == 27) fade_ = i;
      if (r.dDrawFn() == 24 && r.dBMPID() == 3) orb_ = i;
      if (r.dDrawFn() == 24 && r.dBMPID() == 0) sky_ = i;
    }
    ASSERT_GT(fade_, 0);
    ASSERT_GT(orb_, 0);
    ASSERT_GT(sky_, 0);
  }
  ObjectRecord& R(int32_t i) { return h_.At(i); }

  test::TempDir dir_;
  test::Harness h_;
  int32_t fade_ = 0, orb_ = 0, sky_ = 0;
};

TEST_F(DemoEffectsScene, FadeWipesAndTheSceneChangeWipe) {
  h_.RunFrames(10);
  const int32_t early = R(fade_).dBlend();
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 100);
  EXPECT_LT(R(sky_).dDwSize(), 0);  // the sky's strips are not open yet
  h_.RunFrames(10);
  EXPECT_LT(R(fade_).dBlend(), early);
  h_.RunFrames(60);
  EXPECT_EQ(R(fade_).dDrawFn(), 37);  // faded out: drawn no more
  // The orb has gone past its first pattern and keeps its amount below 64.
  EXPECT_GE(R(orb_).dDwType(), 1);
  EXPECT_LT(R(orb_).dDwSize(), 64);
  int32_t patterns = 0, last = R(orb_).dDwType();
  for (int f = 0; f < 500; ++f) {  // to frame 580
    h_.RunFrames(1);
    ASSERT_GE(R(orb_).dDwType(), 0);
    ASSERT_LE(R(orb_).dDwType(), 9);
    if (R(orb_).dDwType() != last) ++patterns, last = R(orb_).dDwType();
  }
  EXPECT_GE(patterns, 7);  // a pattern every 64 frames
  // Five frames before the scene changes the amount is past
  // S + (H div S) G = 16 + 30 x 6: the whole sky shows.
  h_.RunFrames(kSceneFrames - 5 - 580);
  EXPECT_GT(R(sky_).dDwSize(), 16 + (480 / 16) * 6);
}

}  // namespace
}  // namespace hv
