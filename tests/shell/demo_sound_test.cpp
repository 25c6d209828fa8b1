// The demo game's sound: scene 1 streams its Ogg theme, scene 2 plays its
// MIDI tune, and the output of SDL's disk audio driver is never silent for
// long across both scenes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_files.h"

namespace hv {
namespace {

TEST(DemoSound, ThemeAndTuneSoundThroughBothScenes) {
  test::TempDir dir;
  std::filesystem::create_symlink(HV_PLAYER_PATH, dir.file("halvorine"));
  const std::string writer = std::string(HV_DEMO_WRITER_PATH) + " '" + dir.path() + "' --scene-frames 120 --quit-after-frames 300";
  ASSERT_EQ(std::system(writer.c_str()), 0);
  for (const char* f : {"blip.wav", "theme.ogg", "music1.mid"}) EXPECT_TRUE(std::filesystem::exists(dir.file(f))) << f;
  // Headless the window never has the focus: "-nostop" keeps the sound on.
  const std::string command = "cd '" + dir.path() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw"
                              " timeout 60 ./halvorine -nostop >player.log 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<uint8_t> raw = test::ReadFileBytes(dir.file("out.raw"));
  std::vector<int> peaks;  // per half second, left and right together
  for (size_t at = 0; at + 4 <= raw.size(); at += 4) {
    const size_t half = at / 4 / 22050;
    if (peaks.size() <= half) peaks.push_back(0);
    for (size_t c = 0; c < 4; c += 2)
      peaks[half] = std::max(peaks[half], std::abs(static_cast<int>(static_cast<int16_t>(raw[at + c] | raw[at + c + 1] << 8))));
  }
  ASSERT_GE(peaks.size(), 8u) << "the device wrote " << raw.size() << " bytes";
  // Both scenes (two seconds each) and the return to the first carry music;
  // only a scene change (the next scene loads a record a frame) may leave a
  // half second quiet, never two in a row.
  int loud = 0;
  for (size_t k = 0; k + 1 < peaks.size(); ++k) {
    if (peaks[k] > 400) ++loud;
    if (k > 0) {
      EXPECT_TRUE(peaks[k] > 400 || peaks[k - 1] > 400) << "half seconds " << k - 1 << " and " << k;
    }
  }
  EXPECT_GE(loud, 6);
}

}  // namespace
}  // namespace hv
