// The real player, headless: a ball moved by velocity commands strikes a
// second ball, which rolls on into a wall and is pushed out of it; the save
// written after 40 frames holds the positions, the hit directions and the
// counters the programs kept.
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

enum : int32_t { kG0 = 500, kG1 = 501, kG2 = 502, kRetVal = 1, kB0 = 100 };

ObjectRecord Ball(int32_t program, int32_t x) {
  ObjectRecord r = test::PlainObject();
  r.set_program(program);
  r.set_moveMode(3);
  r.set_cInitX(x);
  r.set_cXpos(static_cast<float>(x)), r.set_cXnpos(static_cast<float>(x));  // placed before the first frame's init
  r.set_cHitRan(5);
  r.set_cHitX1(-5), r.set_cHitY1(-5), r.set_cHitX2(5), r.set_cHitY2(5);
  return r;
}

TEST(MotionPlayer, BallStrikesABallThatIsPushedOutOfAWall) {
  test::TempDir dir;
  std::filesystem::create_symlink(HV_PLAYER_PATH, dir.file("halvorine"));

  // Record 1, ball A from x = 0, runs program 0: velocity (2, 0) once, then
  // every frame the move and a collision with ball B (record 3), g0 +=
  // collisions; after 40 frames it saves slot 1 and quits.
  const ObjectRecord programA = test::Program({
      {1, 1, 2, 0, 0},            // 0: first run -> 1, later -> 2
      {135, 0, 0, 200, 0},        // 1: velocity (2, 0)
      {28, 0, 0, 0, 0},           // 2: apply the velocity
      {259, 3, 3, 0, 0},          // 3: ball collision with record 3
      {14, kG0, kRetVal, 0, 0},   // 4: g0 += cRetVal
      {14, kG2, 0, 100, 0},       // 5: g2 += 1
      {42, kG2, 0, 4000, 50},     // 6: g2 < 40: end of the frame's run
      {137, 1, 0, 0, 0},          // 7: save slot 1
      {37, 0, 0, 0, 0},           // 8: quit
  });
  // Record 3, ball B at x = 30, runs program 4: its move, then a push out
  // of the wall (record 2), g1 += pushes.
  const ObjectRecord programB = test::Program({
      {28, 0, 0, 0, 0},
      {91, 2, 2, kB0, 15},
      {14, kG1, kRetVal, 0, 0},
  });
  // Record 2, the wall: a box (60, -50)-(70, 50) that never moves.
  ObjectRecord wall = test::PlainObject();
  wall.set_moveMode(5);
  wall.set_cXpos(60), wall.set_cXnpos(60);
  wall.set_cHitY1(-50), wall.set_cHitX2(10), wall.set_cHitY2(50);

  ASSERT_TRUE(test::WriteEventFile(dir.file("motion.evt"),
                                   test::MakeEventFile({programA, Ball(0, 0), wall, Ball(4, 30), programB})));
  ASSERT_TRUE(test::WriteSceneFile(dir.file("scene.scn"), {{0, 10200, "2"}, {1, 600, "motion.evt"}}));

  const test::ProcessResult run = test::RunProcess(dir.path(), {"./halvorine"});
  ASSERT_TRUE(run.exited) << run.err << run.out;
  EXPECT_EQ(run.exitCode, 0) << run.err << run.out;

  const std::vector<uint8_t> save = test::ReadFileBytes(dir.file("save1.dat"));
  constexpr size_t kRecords = 428;
  ASSERT_GE(save.size(), kRecords + 5 * kRecordBytes) << run.err;
  const auto record = [&save](int i) {
    ObjectRecord r;
    std::memcpy(&r, save.data() + kRecords + static_cast<size_t>(i) * kRecordBytes, sizeof r);
    return r;
  };
  EXPECT_EQ(test::ReadI32At(save, 4 + 4 * 0), 1);   // g0: one collision
  EXPECT_EQ(test::ReadI32At(save, 4 + 4 * 1), 1);   // g1: one push-out
  EXPECT_EQ(test::ReadI32At(save, 4 + 4 * 2), 40);  // g2: frames

  // Ball A met B on frame 11 at x = 22 (8 apart, radii 5 + 5) and stopped.
  const ObjectRecord a = record(1);
  EXPECT_EQ(a.cXpos(), 22.0f);
  EXPECT_EQ(a.cXadd(), 0.0f);
  EXPECT_EQ(a.cMSpeed(), 0.0f);
  // Ball B took A's velocity and rolled right; on frame 22 its box (next
  // position 56) reached the wall grown by 0.999, coming from the left:
  // pushed back to one pixel clear (right edge 59) and stopped.
  const ObjectRecord b = record(3);
  EXPECT_EQ(b.cXpos(), 54.0f);
  EXPECT_EQ(b.cYpos(), 0.0f);
  EXPECT_EQ(b.cXadd(), 0.0f);
  EXPECT_EQ(b.cHitDir(), 64);    // the angle of A's velocity when it struck
  EXPECT_EQ(b.cMAngle(), 64);
  EXPECT_EQ(b.cMSpeed(), 2.0f);
  const ObjectRecord w = record(2);
  EXPECT_EQ(w.cHitDir(), 2);     // entered from the left
  EXPECT_EQ(w.cHitEvt(), 3);
  EXPECT_EQ(w.cXpos(), 60.0f);
}

}  // namespace
}  // namespace hv
