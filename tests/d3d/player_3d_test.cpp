// The whole player in 3D mode ("-3d"), headless, on a small game: started
// in a child process of the test (so that its process-wide state stays
// there), run for some frames, and its back buffer read after the last one.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "d3d/device.h"
#include "draw/screen.h"
#include "engine/engine_state.h"
#include "gamedata/scene_file.h"
#include "platform/paths.h"
#include "shell/player.h"
#include "shell/run_state.h"
#include "core/runtime_options.h"
#include "support/event_writer.h"
#include "support/image_writers.h"
#include "support/records.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// An 8 x 4 image in four 4 x 2 quadrants: red, green / blue, white.
std::vector<uint32_t> Quadrants() {
  std::vector<uint32_t> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) px.push_back(y < 2 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
  return px;
}

// One object of draw kind 6 at (20, 20), turned a quarter turn clockwise.
void WriteGame(const test::TempDir& dir) {
  ASSERT_TRUE(test::WriteSceneFile(dir.file("scene.scn"), {{0, 10100, "64"},
                                                            {0, 10110, "48"},
                                                            {0, 10200, "2"},
                                                            {0, 10300, "1"},
                                                            {1, kResImageSystem, "quad.bmp"},
                                                            {1, kResEventData, "one.evt"}}));
  dir.write("quad.bmp", test::WriteBmp24(8, 4, Quadrants()));
  ObjectRecord r = test::PlainObject(kStateRunning);
  r.set_dLayer(-1);
  r.set_dDrawFn(6);
  r.set_dBMPID(0);
  r.set_initSrcRight(8);  // the source rectangle the object starts with
  r.set_initSrcBottom(4);
  r.set_cellWidth(8);
  r.set_cellHeight(4);
  r.set_cellsPerRow(1);
  r.set_dZoom(100.0f);
  r.set_dAngle(64);  // of 256 units per turn
  r.set_cInitX(20);
  r.set_cInitY(20);
  r.set_cXpos(20.0f);
  r.set_cYpos(20.0f);
  r.set_cXnpos(20.0f);
  r.set_cYnpos(20.0f);
  test::EventFile f = test::MakeEventFile({r});
  f.trailer.areaRight = 64;  // the scene area: the whole game
  f.trailer.areaBottom = 48;
  ASSERT_TRUE(test::WriteEventFile(dir.file("one.evt"), f));
}

// Runs in the child: the player for 12 frames, then the checks; the exit
// code says whether they held, stderr what failed.
[[noreturn]] void PlayAndCheck(const std::string& dir) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetExecutableDirectoryForTests(dir);
  if (chdir(dir.c_str()) != 0) std::_Exit(4);  // game files are also opened relative to the working folder
  const char* argv[] = {"halvorine", "-3d", "-fps", "240"};
  if (!StartPlayer(4, argv)) {
    std::fprintf(stderr, "start-up failed\n");
    std::_Exit(2);
  }
  for (int i = 0; i < 12; ++i) RunFrameStep();
  int failures = 0;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "%s\n", what);
      ++failures;
    }
  };
  check(g_engine.usable3D == 1, "3D is not usable");
  check(g_options.mode3D == 1, "not in 3D mode");
  const platform::Surface* b = g_screen.backBuffer;
  if (!b) {
    std::fprintf(stderr, "no back buffer\n");
    std::_Exit(3);
  }
  // The 8 x 4 quad turned about its centre (24, 22) covers x 22..25 and
  // y 18..25; its top-left corner (red) lands at the top right, its
  // top-right (green) at the bottom right, its bottom-left (blue) at the
  // top left, its bottom-right (white) at the bottom left.
  int lit = 0, outside = 0;
  for (int y = 0; y < b->height(); ++y)
    for (int x = 0; x < b->width(); ++x) {
      if (b->getPixel(x, y) == 0) continue;
      ++lit;
      if (x < 22 || x >= 26 || y < 18 || y >= 26) ++outside;
    }
  if (lit != 32 || outside != 0) std::fprintf(stderr, "lit %d, outside the turned box %d\n", lit, outside);
  check(lit == 32 && outside == 0, "the turned quad's box");
  check(b->getPixel(25, 18) == kRed, "red corner");
  check(b->getPixel(25, 25) == kGreen, "green corner");
  check(b->getPixel(23, 18) == kBlue, "blue corner");
  check(b->getPixel(23, 25) == kWhite, "white corner");
  check(b->getPixel(24, 17) == 0 && b->getPixel(26, 22) == 0, "beyond the corners");
  if (failures)
    for (int y = 18; y < 26; ++y) {
      for (int x = 22; x < 26; ++x) std::fprintf(stderr, " %06x", b->getPixel(x, y));
      std::fprintf(stderr, "\n");
    }
  std::fflush(stderr);
  std::_Exit(failures == 0 ? 0 : 1);
}

TEST(Player3DDeathTest, ARotatedFlatsCornersLandOnTheirPixels) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  WriteGame(dir);
  EXPECT_EXIT(PlayAndCheck(dir.path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace hv
