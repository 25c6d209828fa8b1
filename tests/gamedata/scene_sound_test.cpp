// The scene loader and unload with the real sound layer (no device): the
// sound records fill slots, Ogg music entries stream, other music opens
// media groups, and the unload gives everything back.
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_loader.h"
#include "engine/scene_resources.h"
#include "gamedata/scene_unload.h"
#include "platform/paths.h"
#include "core/runtime_options.h"
#include "core/running_state.h"
#include "core/system.h"
#include "sound/media_groups.h"
#include "sound/sound_effects.h"
#include "support/audio_writers.h"
#include "support/event_writer.h"
#include "support/message_capture.h"
#include "support/records.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"
#include "shell/process_state.h"

namespace hv {
namespace {

// Fixture that runs the loader in a temporary directory with the sound layer enabled but no
// device. dir_ is declared before cwd_ because cwd_ is built from its path, and reverse
// destruction ends the directory scope before the directory itself goes away.
class SceneSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the reset and put back after the last one in TearDown, so nothing done to the
    // options in between reaches another test.
    savedOptions_ = g_options;
    ResetProcessState();
    g_running.scene = 1;
    elSound::EnableWithoutDeviceForTests(true);
    platform::SetExecutableDirectoryForTests(dir_.path());
    test::WavSpec s;
    s.data = test::Pcm16({1, 2, 3, 4});
    dir_.write("hit.wav", test::WavFile(s));
    dir_.write("song.ogg", test::OggFile(test::Sine(200, 22050, 8000, 1, 4000), 1, 22050));
    ASSERT_TRUE(test::WriteEventFile(dir_.file("scene1.evt"), test::MakeEventFile({test::PlainObject()})));
  }
  void TearDown() override {
    // Unloads while the sound layer is still enabled, so slots and streams are released in the
    // mode that filled them.
    UnloadSceneData();
    g_sceneTable.clear();
    elSound::EnableWithoutDeviceForTests(false);
    platform::SetExecutableDirectoryForTests("");
    ResetProcessState();
    g_options = savedOptions_;
  }
  // Writes the entries as a scene file and steps the loader until it returns something other than
  // 0, which becomes the result. A 0 from here means 100 steps were not enough, so a stalled load
  // fails the test instead of hanging it.
  int32_t Load(const std::vector<test::SceneEntry>& entries) {
    EXPECT_TRUE(test::WriteSceneFile(dir_.file("scene.scn"), entries));
    LoadSceneFile(dir_.file("scene.scn"));
    for (int guard = 0; guard < 100; ++guard)
      if (const int32_t r = LoadSceneStep(); r != 0) return r;
    return 0;
  }
  test::TempDir dir_;
  test::CurrentDirScope cwd_{dir_.path()};
  test::MessageCapture messages_;
  RuntimeOptions savedOptions_;
};

TEST_F(SceneSound, SoundAndMusicRecordsLoadAndTheUnloadFreesThem) {
  ASSERT_EQ(Load({{1, 600, "scene1.evt"}, {1, 200, "hit.wav"}, {1, 300, "song.ogg"}, {1, 300, "hit.wav"},
                  {1, 200, "hit.wav"}}),
            1);
  const SceneResources& r = g_sceneResources;
  ASSERT_EQ(r.sounds.size(), 2u);
  EXPECT_EQ(r.sounds[0], 0);
  ASSERT_EQ(r.music.size(), 2u);
  EXPECT_EQ(r.music[0].type, kMusicOgg);
  EXPECT_EQ(r.music[0].soundSlot, 1);  // slots in file order
  EXPECT_NE(r.music[0].stream, nullptr);
  EXPECT_EQ(r.music[1].type, kMusicMedia);
  EXPECT_EQ(r.music[1].mediaGroup, 0);
  // The media file between them takes no slot: the first hit.wav has 0, song.ogg 1, and the last
  // hit.wav therefore 2.
  EXPECT_EQ(r.sounds[1], 2);
  EXPECT_TRUE(MediaGroups[0].open);
  UnloadSceneData();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(SoundSlots[i].loaded) << i;
  EXPECT_FALSE(MediaGroups[0].open);
  EXPECT_FALSE(g_fatal);
}

TEST_F(SceneSound, AFailedSoundLoadIsFatalOnlyWithSound) {
  // The load still returns 1 with the file missing; the failure shows only in g_fatal and the
  // single message.
  EXPECT_EQ(Load({{1, 600, "scene1.evt"}, {1, 200, "gone.wav"}}), 1);
  EXPECT_TRUE(g_fatal);
  EXPECT_EQ(messages_.texts().size(), 1u);
  UnloadSceneData();
  // Cleared with the messages so that the checks below can only see what the second load did.
  g_fatal = false;
  messages_.clear();
  elSound::EnableWithoutDeviceForTests(false);
  EXPECT_EQ(Load({{1, 600, "scene1.evt"}, {1, 200, "gone.wav"}, {1, 300, "song.ogg"}}), 1);
  EXPECT_FALSE(g_fatal);
  // Without sound the records still get their entries, with -1 for no slot, even for song.ogg,
  // which does exist.
  EXPECT_EQ(g_sceneResources.sounds[0], -1);
  EXPECT_EQ(g_sceneResources.music[0].soundSlot, -1);
  EXPECT_TRUE(messages_.texts().empty());
}

}  // namespace
}  // namespace hv
