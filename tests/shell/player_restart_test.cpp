// The real player, headless: a game that sets a global and asks for another
// screen mode restarts itself; the restarted process finds the global again,
// saves a slot and quits, and "hvrtemp.bin" stays behind in the save layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/object_record.h"
#include "gamedata/save_file.h"
#include "support/event_writer.h"
#include "support/records.h"
#include "support/save_writer.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

constexpr int32_t vG5 = 505, vG6 = 506, vScreen = 630, vReload = 631;

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

TEST(PlayerRestart, StateSurvivesARestartThroughTheHandOverFile) {
  test::TempDir dir;
  const std::string player = dir.file("halvorine");
  std::filesystem::create_symlink(HV_PLAYER_PATH, player);

  // Record 0: the program; record 1: the object that runs it every frame.
  const ObjectRecord program = test::Program({
      {4, vReload, 4, 0, 0},        // 0: restarted? go to 4
      {6, vG5, 0, 123400, 0},       // 1: g5 := 1234
      {6, vScreen, 0, 200, 0},      // 2: sScreen := 2, a window at twice the size
      {8, 0, 0, 0, 0},              // 3: end
      {6, vG6, vG5, 0, 0},          // 4: g6 := g5
      {137, 1, 0, 0, 0},            // 5: save slot 1 at the end of this frame
      {37, 0, 0, 0, 0},             // 6: quit
  });
  ObjectRecord object = test::PlainObject();
  object.set_program(0);
  object.set_moveMode(3);
  object.set_dLayer(-1);
  ASSERT_TRUE(test::WriteEventFile(dir.file("scene1.evt"), test::MakeEventFile({program, object})));
  ASSERT_TRUE(test::WriteSceneFile(dir.file("scene.scn"), {{0, 10000, "restart"}, {1, 600, "scene1.evt"}}));

  const std::string command = "cd " + Quoted(dir.path()) +
                              " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 ./halvorine -wm window"
                              " >player.log 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<uint8_t> log = test::ReadFileBytes(dir.file("player.log"));
  const std::string logText(log.begin(), log.end());

  // The restarted process found g5 and saved it as g6 too.
  const std::vector<uint8_t> save = test::ReadFileBytes(dir.file("save1.dat"));
  ASSERT_GE(save.size(), kGlobalsOnlyBytes) << logText;
  EXPECT_EQ(test::ReadI32At(save, 0), 1);
  EXPECT_EQ(test::ReadI32At(save, 4 + 4 * 5), 1234);
  EXPECT_EQ(test::ReadI32At(save, 4 + 4 * 6), 1234);

  // The hand-over file of the first process is left in place, in the save
  // layout: scene, globals, header, both records, trailer, then the map
  // block (no maps) and the pad block.
  const std::vector<uint8_t> handOver = test::ReadFileBytes(dir.file(kHandOverFileName));
  ASSERT_EQ(handOver.size(), 448u + 2 * 1032 + 2 + 2 + 7 * 184) << logText;
  EXPECT_EQ(test::ReadI32At(handOver, 0), 1);
  EXPECT_EQ(test::ReadI32At(handOver, 4 + 4 * 5), 1234);
  EXPECT_EQ(test::ReadI32At(handOver, 4 + 4 * 6), 0);
  EXPECT_EQ(test::ReadI32At(handOver, 404), 2);
  EXPECT_EQ(std::memcmp(handOver.data() + 428, &program, kRecordBytes), 0);
  EXPECT_EQ(test::ReadI32At(handOver, 428 + 1032 + 1028), kKindPlain);
  const size_t blocks = 448 + 2 * 1032;
  EXPECT_EQ(std::string(handOver.begin() + blocks, handOver.begin() + blocks + 2), "SN");
  EXPECT_EQ(std::string(handOver.begin() + blocks + 2, handOver.begin() + blocks + 4), "SJ");
  // No temporary file of the atomic writes is left.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace hv
