// The whole player on a small game with a message window and a choice:
// Down, held from early on, moves the choice to the second answer, and the
// game saves the text number that answer leads to.  Down comes from a
// replayed recording, or from key events pushed into the SDL queue of a
// player run in a child process, headless.
#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/object_record.h"
#include "gamedata/text_file.h"
#include "platform/paths.h"
#include "shell/player.h"
#include "support/event_writer.h"
#include "support/image_writers.h"
#include "support/player_process.h"
#include "support/records.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

// The player run inside this test program, in the game folder dir, while a
// thread presses and releases Down again and again once SDL's events exist
// (so that a press reaches the game whenever its choice is shown, however
// long it took to start).  Runs in a process of its own: the test starts
// this program again for it (see below), never in a fork of a process whose
// other tests have started threads.
[[noreturn]] void PlayPressingDown(const std::string& dir) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (chdir(dir.c_str()) != 0) _exit(90);
  const std::string self = dir + "halvorine";
  platform::SetStartPath(self.c_str());
  std::thread([] {
    for (bool down = true;; down = !down) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      if (!SDL_WasInit(SDL_INIT_VIDEO)) continue;
      SDL_Event e;
      std::memset(&e, 0, sizeof e);
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = SDL_SCANCODE_DOWN;
      e.key.keysym.sym = SDLK_DOWN;
      SDL_PushEvent(&e);
    }
  }).detach();
  const char* argv[] = {self.c_str(), "-wm", "window", "-fps", "120", nullptr};
  _exit(RunPlayer(5, argv));
}

constexpr const char* kKeyChildDir = "HV_KEY_TEST_GAME_DIR";

enum : int32_t { kFirstRun = 1, kEnd = 8, kAdd = 14, kQuit = 37, kIfEqual = 40, kIfLess = 42 };
enum : int32_t { kReplayStep = 100, kRecordLoad = 102, kSaveSlot = 137, kMessageWindow = 167, kSetFields4_5_22 = 168 };
enum : int32_t { kG0 = 500, kG1 = 501, kG2 = 502, kG3 = 503, kL0 = 300, kI0 = 200 };

// The game: a message window of three lines ending in a choice between
// text 1 and text 2, keys up/down; once variable l0 holds 2 it saves g0 :=
// l0 in slot 1 and quits ten frames later; after 600 frames it gives up.
// With `replay` it replays record1.dat, which holds Down from frame 30.
void WriteGame(const test::TempDir& dir, bool replay) {
  ASSERT_TRUE(test::WriteSceneFile(dir.file("scene.scn"),
                                   {{0, 10100, "320"}, {0, 10110, "240"}, {1, 110, "win.bmp"},
                                    {1, 700, "t.txt"}, {1, 600, "one.evt"}}));
  dir.write("win.bmp", test::WriteBmp24(200, 100, std::vector<uint32_t>(200 * 100, 0)));
  dir.write("t.txt", MakeTextFile({"Pick:\r\n%0:1One\r\n%1:2Two%?", "one", "two"}, true));
  const int32_t recording[] = {1, 3, 0, 30, 4, 100000, 255, 0};  // seed, count, (mask, frames) x 3
  dir.write("record1.dat", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(recording), sizeof recording));
  ObjectRecord window = test::PlainObject(kStateRunning);
  window.set_program(0);
  window.set_moveMode(3);
  window.set_dLayer(-1);
  window.set_dBMPID(0);
  window.set_cellWidth(200);
  window.set_cellHeight(100);
  window.set_cHitX1(0);
  window.set_cHitY1(0);
  window.set_cHitX2(190);
  window.set_cHitY2(95);
  const EventCommand nothing{kAdd, kG3, 0, 0, 0};
  const ObjectRecord program = test::Program({
      {kFirstRun, 0, 3, 0, 0},             // 0: later frames go on at 3
      {kSetFields4_5_22, kI0, 100, 0, 0},  // 1: 100 characters per step
      replay ? EventCommand{kRecordLoad, 1, 0, 0, 0} : nothing,
      replay ? EventCommand{kReplayStep, 0, 0, 0, 0} : nothing,  // 3
      {kMessageWindow, 0, kL0, kI0, 1},    // 4: text in l0, block from i0, up/down keys
      {kAdd, kG1, 0, 100, 0},              // 5: frames
      {kIfLess, kG1, 0, 60000, 9},
      {kQuit, 0, 0, 0, 0},
      {kEnd, 0, 0, 0, 0},
      {kIfEqual, kL0, 0, 200, 11},         // 9: the second answer leads to text 2
      {kEnd, 0, 0, 0, 0},
      {kIfEqual, kG2, 0, 100, 15},         // 11: saved already
      {kAdd, kG0, kL0, 0, 0},              // g0 := the chosen text number
      {kAdd, kG2, 0, 100, 0},
      {kSaveSlot, 1, 0, 0, 0},             // 14: written at the end of the frame
      {kAdd, kG3, 0, 100, 0},              // 15: ten frames more, then quit
      {kIfLess, kG3, 0, 1000, 18},
      {kQuit, 0, 0, 0, 0},
      {kEnd, 0, 0, 0, 0},
  });
  ASSERT_TRUE(test::WriteEventFile(dir.file("one.evt"), test::MakeEventFile({program, window})));
}

// g0 of save slot 1, or -1 when there is no save.
int32_t SavedG0(const test::TempDir& dir) {
  const std::vector<uint8_t> save = test::ReadFileBytes(dir.file("save1.dat"));
  if (save.size() < 8) return -1;
  int32_t g0 = 0;
  std::memcpy(&g0, save.data() + 4, 4);
  return g0;
}

TEST(MessageWindowPlayer, ReplayedDownPicksTheSecondAnswerAndTheSaveHoldsIt) {
  test::TempDir dir;
  WriteGame(dir, true);
  ASSERT_EQ(symlink(HV_PLAYER_PATH, dir.file("halvorine").c_str()), 0);
  const test::ProcessResult r = test::RunProcess(dir.path(), {"./halvorine", "-wm", "window", "-fps", "240"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(SavedG0(dir), 2);
}

// The same game answered by a real key: Down pushed into the player's own
// SDL queue reaches the message window through the input devices.  The test
// program starts itself again, with this test alone and the game folder in
// the environment, to play the game in a fresh process.
TEST(MessageWindowPlayer, AKeyPicksTheSecondAnswerAndTheSaveHoldsIt) {
  if (const char* dir = getenv(kKeyChildDir)) PlayPressingDown(dir);
  test::TempDir dir;
  WriteGame(dir, false);
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  setenv(kKeyChildDir, dir.path().c_str(), 1);
  const test::ProcessResult r = test::RunProcess(
      dir.path(), {self, "--gtest_filter=MessageWindowPlayer.AKeyPicksTheSecondAnswerAndTheSaveHoldsIt"},
      std::chrono::seconds(60));
  unsetenv(kKeyChildDir);
  EXPECT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(SavedG0(dir), 2);
}

}  // namespace
}  // namespace hv
