// The real player, headless, on a small game whose objects come to life:
// a controller spawns a fan of four objects and removes two of them again,
// a walker follows a closed curve while it animates, and a child keeps
// to the walker.  After 18 frames the game saves slot 1; the saved records
// hold the positions and frames those frames lead to.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/object_record.h"
#include "support/event_writer.h"
#include "support/player_process.h"
#include "support/records.h"
#include "support/save_writer.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

enum : int32_t { kG0 = 500, kB0 = 100, kF0 = 400 };
enum : int32_t {
  kRecController = 1,
  kRecPath = 2,
  kRecSet = 3,
  kRecWalker = 4,
  kRecFan = 5,  // 5..8
  kRecEmpty = 9,
  kRecChild = 10,
  kRecChildProgram = 11,
  kRecords = 12,
};

std::vector<ObjectRecord> Game() {
  std::vector<ObjectRecord> recs(kRecords);
  recs[0] = test::Program({
      {14, kG0, 0, 100, 0},                // 0: g0 += 1 (the frame number)
      {39, kG0, 0, 100, 4},                // 1: not frame 1: on to 4
      {123, kRecFan, kRecFan + 3, kF0, kF0 + 4},  // 2: a fan of four
      {11, kRecChild, 1, 0, 0},            // 3: start the child, initialised
      {39, kG0, 0, 1000, 6},               // 4: not frame 10: on to 6
      {9, kRecFan, 1, 0, kB0},             // 5: remove fan records 5..b0
      {42, kG0, 0, 1800, 50},              // 6: before frame 18: done
      {40, kG0, 0, 1900, 10},              // 7: frame 19: quit
      {137, 1, 0, 0, 0},                   // 8: save slot 1 after this frame
      {8, 0, 0, 0, 0},                     // 9
      {37, 0, 0, 0, 0},                    // 10: quit
  });
  ObjectRecord controller = test::PlainObject();
  controller.set_program(0);
  controller.set_moveMode(3);
  controller.set_dLayer(-1);
  controller.set_cInitX(320);
  controller.set_cInitY(240);
  controller.set_fUser(0, 4.0f);   // count
  controller.set_fUser(1, 0.0f);   // first angle: up
  controller.set_fUser(2, 2.0f);   // speed
  controller.set_fUser(3, 64.0f);  // a quarter turn between them
  controller.set_b(0, kRecFan + 1);
  recs[kRecController] = controller;

  // A closed square of four curve points, four frames a segment.
  recs[kRecPath] = test::Path(0.0f, 0, 0, true,
                              {{13, 3, 0, 0}, {13, 3, 100, 0}, {13, 3, 100, 100}, {13, 3, 0, 100}, {0, 0, 0, 0}});
  recs[kRecSet] = test::AnimationSet(0, 16, 16, {3});

  ObjectRecord walker = test::PlainObject();
  walker.set_moveMode(8);
  walker.set_dLayer(-1);
  walker.set_cInitX(100);
  walker.set_cInitY(100);
  walker.set_cPthEvt(kRecPath);
  walker.set_animSet(kRecSet);
  walker.set_cAnimSp(1);
  walker.set_cellsPerRow(4);
  walker.set_cellWidth(16);
  walker.set_cellHeight(16);
  recs[kRecWalker] = walker;

  for (int k = 0; k < 4; ++k) {
    ObjectRecord r = test::PlainObject(kStateStopped);
    r.set_moveMode(1);
    r.set_program(kRecEmpty);
    r.set_dLayer(-1);
    recs[kRecFan + k] = r;
  }
  recs[kRecEmpty] = test::Program({});

  ObjectRecord child = test::PlainObject(kStateStopped);
  child.set_moveMode(3);
  child.set_program(kRecChildProgram);
  child.set_dLayer(-1);
  child.set_cParent(kRecWalker - kRecChild);
  child.set_cInitY(10);  // ten pixels below the walker
  recs[kRecChild] = child;
  recs[kRecChildProgram] = test::Program({{202, 0, 0, 0, 1}});
  return recs;
}

ObjectRecord SavedRecord(const std::vector<uint8_t>& save, int i) {
  ObjectRecord r{};
  std::memcpy(&r, save.data() + 428 + static_cast<size_t>(kRecordBytes) * i, kRecordBytes);
  return r;
}

TEST(ObjectsPlayer, SpawnedAnimatedAndPathFollowingObjectsAreSaved) {
  test::TempDir dir;
  std::filesystem::create_symlink(HV_PLAYER_PATH, dir.file("halvorine"));
  ASSERT_TRUE(test::WriteEventFile(dir.file("objects.evt"), test::MakeEventFile(Game())));
  ASSERT_TRUE(test::WriteSceneFile(dir.file("scene.scn"), {{0, 10200, "2"}, {1, 600, "objects.evt"}}));
  const test::ProcessResult run = test::RunProcess(dir.path(), {"./halvorine", "-wm", "window"});
  ASSERT_TRUE(run.exited) << run.err << run.out;
  EXPECT_EQ(run.exitCode, 0);

  const std::vector<uint8_t> save = test::ReadFileBytes(dir.file("save1.dat"));
  ASSERT_GE(save.size(), 428u + kRecords * kRecordBytes + 20) << run.err << run.out;
  EXPECT_EQ(test::ReadI32At(save, 0), 1);
  EXPECT_EQ(test::ReadI32At(save, 4), 18);  // g0: saved after frame 18

  // The walker: 16 frames round the square, then half a segment towards
  // point 1 (t = 0.5: 50 right, 12.5 up); frame 9 x 2 of its 4-frame loop.
  const ObjectRecord walker = SavedRecord(save, kRecWalker);
  EXPECT_EQ(walker.cXnpos(), 150.0f);
  EXPECT_EQ(walker.cYnpos(), 87.5f);
  EXPECT_EQ(walker.cXpos(), 150.0f);
  EXPECT_EQ(walker.cPtNPoi(), 0);
  EXPECT_EQ(walker.cPtNSpd(), 0.5f);
  EXPECT_EQ(walker.cNowFrm(), 1);
  EXPECT_EQ(walker.dDrawX1(), 16);
  EXPECT_EQ(walker.dDrawY2(), 16);

  // The child, ten pixels below it.
  const ObjectRecord child = SavedRecord(save, kRecChild);
  EXPECT_EQ(child.state(), kStateRunning);
  EXPECT_EQ(child.cActEvt(), kRecController);
  EXPECT_EQ(child.cXpos(), 150.0f);
  EXPECT_EQ(child.cYpos(), 97.5f);

  // The fan: up, right, down and left at 2 pixels a frame from (320, 240);
  // the first two were removed on frame 10, before their tenth move.
  struct Expect {
    int32_t state;
    float x, y;
  };
  const Expect fan[4] = {{kStateRemoved, 320, 240 - 18}, {kStateRemoved, 320 + 18, 240},
                         {kStateRunning, 320, 240 + 36}, {kStateRunning, 320 - 36, 240}};
  for (int k = 0; k < 4; ++k) {
    const ObjectRecord r = SavedRecord(save, kRecFan + k);
    EXPECT_EQ(r.state(), fan[k].state) << k;
    EXPECT_EQ(r.cActEvt(), kRecController) << k;
    EXPECT_EQ(r.cMAngle(), 64 * k) << k;
    EXPECT_EQ(r.cXnpos(), fan[k].x) << k;
    EXPECT_EQ(r.cYnpos(), fan[k].y) << k;
  }
  EXPECT_EQ(SavedRecord(save, kRecFan).cNowFlg(), 2);
  EXPECT_EQ(SavedRecord(save, kRecFan).cScrCnt(), 0);
}

}  // namespace
}  // namespace hv
