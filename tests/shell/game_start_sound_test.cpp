// Game start fills the command table by whether the sound device started:
// without sound the sound-effect play command does nothing.
#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "shell/run_state.h"
#include "core/runtime_options.h"
#include "shell/shell_seams.h"
#include "core/system.h"
#include "sound/sound_effects.h"
#include "support/message_capture.h"

namespace hv {
namespace {

void Nothing() {}

TEST(GameStartSound, TheSoundPlayCommandFollowsTheSoundDevice) {
  const ShellTestSeams saved = g_shellSeams;
  const RuntimeOptions savedOptions = g_options;
  test::MessageCapture messages;  // without a screen the work surface may fail
  g_shellSeams.pxtoneReady = Nothing;
  g_shellSeams.createOverlayFlat = Nothing;
  for (const bool sound : {false, true, false}) {
    elSound::EnableWithoutDeviceForTests(sound);
    InitGame();
    EXPECT_EQ(CommandTable[13] == &CmdNop, !sound) << sound;
    EXPECT_NE(CommandTable[192], &CmdNop);  // only id 13 depends on it
  }
  elSound::EnableWithoutDeviceForTests(false);
  g_shellSeams = saved;
  g_options = savedOptions;
  g_fatal = false;
}

}  // namespace
}  // namespace hv
