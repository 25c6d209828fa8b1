// The whole player with SDL's "disk" audio driver: a game that plays a
// 440 Hz WAV loop; the device output must hold that tone at its level.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/audio_writers.h"
#include "support/event_writer.h"
#include "support/records.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

constexpr int32_t vG5 = 505;

TEST(PlayerSound, DiskDriverHoldsTheGamesTone) {
  test::TempDir dir;
  std::filesystem::create_symlink(HV_PLAYER_PATH, dir.file("halvorine"));
  // One second of 440 Hz at 44.1 kHz: a whole number of cycles, so the
  // loop is seamless.
  test::WavSpec wav;
  wav.rate = 44100;
  wav.data = test::Pcm16(test::Sine(440, 44100, 44100, 1, 10000));
  dir.write("tone.wav", test::WavFile(wav));

  const ObjectRecord program = test::Program({
      {1, 2, 4, 0, 0},         // 0: first run -> 2, later runs -> 4
      {8, 0, 0, 0, 0},         // 1
      {13, 0, 0, 1, 0},        // 2: play sound 0, looping
      {8, 0, 0, 0, 0},         // 3
      {14, vG5, 0, 100, 0},    // 4: g5 += 1
      {126, vG5, 0, 90, 7},    // 5: for 90 frames: end the run
      {37, 0, 0, 0, 0},        // 6: quit
      {8, 0, 0, 0, 0},         // 7
  });
  ObjectRecord object = test::PlainObject();
  object.set_program(0);
  object.set_moveMode(3);
  object.set_dLayer(-1);
  ASSERT_TRUE(test::WriteEventFile(dir.file("scene1.evt"), test::MakeEventFile({program, object})));
  ASSERT_TRUE(test::WriteSceneFile(dir.file("scene.scn"),
                                   {{0, 10000, "tone"}, {1, 600, "scene1.evt"}, {1, 200, "tone.wav"}}));

  // Headless the window never gains the focus, so the game runs with
  // "-nostop": its sounds keep playing without it.
  const std::string command = "cd '" + dir.path() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw"
                              " timeout 60 ./halvorine -wm window -vs 100 -nostop >player.log 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::vector<uint8_t> raw = test::ReadFileBytes(dir.file("out.raw"));
  std::vector<int16_t> left;
  for (size_t i = 0; i + 3 < raw.size(); i += 4) left.push_back(static_cast<int16_t>(raw[i] | raw[i + 1] << 8));
  // Find the tone's start, then look at the next half second.
  size_t start = 0;
  while (start < left.size() && std::abs(left[start]) < 100) ++start;
  ASSERT_GE(left.size(), start + 22050) << "the device wrote " << raw.size() << " bytes";
  int peak = 0, crossings = 0;
  for (size_t i = start + 1000; i < start + 1000 + 22050; ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(left[i])));
    if ((left[i - 1] < 0) != (left[i] < 0)) ++crossings;
  }
  // Full volume ("-vs 100"): the samples as the file holds them.
  EXPECT_NEAR(peak, 10000, 20);
  // 440 cycles a second: 440 crossings in half a second.
  EXPECT_NEAR(crossings, 440, 4);
}

}  // namespace
}  // namespace hv
