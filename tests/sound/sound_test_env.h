// The sound layer without a device: slots cleared, the offline mixer, and a
// temporary folder as the executable's directory.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio.h"
#include "platform/paths.h"
#include "core/runtime_options.h"
#include "core/running_state.h"
#include "sound/sound_effects.h"
#include "support/message_capture.h"
#include "support/temp_files.h"
#include "shell/process_state.h"

namespace hv::test {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    elSound::EnableWithoutDeviceForTests(true);
    platform::SetExecutableDirectoryForTests(dir_.path());
  }
  void TearDown() override {
    for (int i = 0; i < kSoundSlots; ++i) elSound::ReleaseSound(i);
    elSound::EnableWithoutDeviceForTests(false);
    platform::SetExecutableDirectoryForTests("");
  }
  // Left channel of `frames` mixed frames.
  static std::vector<int16_t> MixLeft(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2), left;
    platform::MixAudio(out.data(), frames);
    for (int i = 0; i < frames; ++i) left.push_back(out[2 * static_cast<size_t>(i)]);
    return left;
  }
  TempDir dir_;
  MessageCapture messages_;
};

}  // namespace hv::test
