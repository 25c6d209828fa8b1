// The whole player on a small game with an emitter: the particles of a
// fixed seed, a particle command's count in globals, and the save file
// that holds both.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "particle_env.h"
#include "support/event_writer.h"
#include "support/player_process.h"
#include "support/records.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv::test {
namespace {

enum : int32_t { kAdd = 14, kIfLess = 42, kQuit = 37, kEnd = 8, kSaveSlot = 137, kGetEmitterCounts = 263 };
enum : int32_t { kG0 = 500, kG1 = 501, kG2 = 502, kG3 = 503 };

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Runs the game in a fresh folder; the bytes of the save it wrote.
std::vector<uint8_t> RunAndSave(std::string& output) {
  TempDir dir;
  EXPECT_EQ(symlink(HV_PLAYER_PATH, dir.file("halvorine").c_str()), 0);
  EXPECT_TRUE(WriteSceneFile(dir.file("scene.scn"), {{0, 10200, "2"}, {1, 600, "one.evt"}}));
  const ObjectRecord program = Program({
      {kAdd, kG0, 0, 100, 0},                   // 0: g0 += 1
      {kIfLess, kG0, 0, 1000, 50},              // 1: the first nine frames end here
      {kIfLess, kG0, 0, 1100, 5},               // 2: frame 10 saves
      {kQuit, 0, 0, 0, 0},                      // 3: frame 11 quits
      {kEnd, 0, 0, 0, 0},                       // 4
      {kGetEmitterCounts, 2, kG1, kG2, kG3},    // 5: live, ring size, peak
      {kSaveSlot, 1, 0, 0, 0},                  // 6: save1.dat after this frame
      {kEnd, 0, 0, 0, 0},                       // 7
  });
  ObjectRecord runner = PlainObject();
  runner.set_program(0);
  runner.set_moveMode(3);
  runner.set_dLayer(-1);
  ObjectRecord emitter = MakeEmitter(32, 2, 6);
  EmitterView e(emitter);
  e.set_emissionInterval(0);
  e.set_burstCount(2);
  e.set_areaX(100);
  e.set_areaY(80);
  e.set_areaWidth(40);
  e.set_angleRange(256);
  e.set_speed(150);
  e.set_speedRange(100);
  e.set_motionKind(2);
  e.set_gravityY(10);
  e.set_drawKind(3);
  e.set_colourAR(255);
  e.set_colourBB(255);
  EXPECT_TRUE(WriteEventFile(dir.file("one.evt"), MakeEventFile({program, runner, emitter})));
  const ProcessResult r = RunProcess(dir.path(), {"./halvorine"}, std::chrono::seconds(60));
  output = r.err + r.out;
  EXPECT_TRUE(r.exited) << output;
  EXPECT_EQ(r.exitCode, 0) << output;
  return ReadAll(dir.file("save1.dat"));
}

int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(b[at + static_cast<size_t>(k)]) << (8 * k);
  return static_cast<int32_t>(v);
}

TEST(ParticlePlayer, FixedSeedEmitterCountsAndTheSave) {
  std::string out1, out2;
  const std::vector<uint8_t> save = RunAndSave(out1);
  ASSERT_GT(save.size(), 428u + 3 * 1032u + 20u) << out1;
  // Globals g1..g3 at 4 + 4 x n, taken on frame 10 before its emission:
  // nine frames of two particles, less the four of frames 1 and 2, whose
  // life span of 6 and trail fade of 2 have ended.
  const int32_t live = I32(save, 4 + 4 * 1), ringSize = I32(save, 4 + 4 * 2), peak = I32(save, 4 + 4 * 3);
  EXPECT_EQ(ringSize, 32);
  EXPECT_EQ(live, 14);
  EXPECT_GE(peak, live);
  // The emitter's "SP" block: index 2, 32 elements whose lives count the
  // live particles the command saw.
  const size_t blocks = 428 + 3 * 1032 + 20;
  ASSERT_EQ(save[blocks], 'S');
  ASSERT_EQ(save[blocks + 1], 'P');
  EXPECT_EQ(I32(save, blocks + 2), 2);
  ASSERT_EQ(I32(save, blocks + 6), 32);
  int occupied = 0;
  for (int k = 0; k < 32; ++k) occupied += I32(save, blocks + 10 + 40 * static_cast<size_t>(k)) != 0;
  EXPECT_EQ(occupied, live);
  // The same seed makes the same particles: a second run saves the same bytes.
  EXPECT_EQ(RunAndSave(out2), save) << out2;
}

}  // namespace
}  // namespace hv::test
