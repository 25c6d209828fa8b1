// The demo game as the build writes it (tools/make_demo_game), played by
// the real player, headless, from a temporary folder holding a link to it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/object_record.h"
#include "gamedata/event_data.h"
#include "gamedata/text_file.h"
#include "support/player_process.h"
#include "support/temp_files.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

std::string DemoWriter() { return HV_DEMO_WRITER_PATH; }

// The ids of every command of every event program in an event data file.
std::vector<int32_t> ProgramCommandIds(const std::string& path) {
  std::vector<uint8_t> decoded;
  int32_t count = 0;
  std::vector<int32_t> ids;
  if (!DecodeEventData(test::ReadFileBytes(path), decoded, count)) return ids;
  constexpr size_t kHeaderBytes = 24;
  for (int32_t k = 0; k < count; ++k) {
    ObjectRecord r;
    std::memcpy(&r, decoded.data() + kHeaderBytes + static_cast<size_t>(k) * kRecordBytes, kRecordBytes);
    if (r.kind() != kKindProgram) continue;
    for (int c = 0; c < kProgramCommands; ++c) ids.push_back(r.command(c).id);
  }
  return ids;
}

size_t Count(const std::vector<int32_t>& ids, int32_t id) {
  size_t n = 0;
  for (int32_t v : ids) n += v == id;
  return n;
}

constexpr int32_t kQuit = 37, kChangeScene = 36;

class DemoGameTest : public ::testing::Test {
 protected:
  void Write(std::vector<std::string> options) {
    options.insert(options.begin(), {DemoWriter(), dir_.path()});
    const test::ProcessResult w = test::RunProcess(dir_.path(), options);
    ASSERT_TRUE(w.exited && w.exitCode == 0) << "writer: " << DemoWriter() << "\n" << w.err;
    ASSERT_EQ(symlink(HV_PLAYER_PATH, dir_.file("halvorine").c_str()), 0);
  }
  test::ProcessResult Play(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"./halvorine", "-wm", "window", "-fps", "240"};
    args.insert(args.end(), extra.begin(), extra.end());
    return test::RunProcess(dir_.path(), args);
  }
  test::TempDir dir_;
};

// Both scenes load every image they name (a failed load is reported on
// stderr, as a headless player shows its message boxes) and every draw kind
// they use runs, with 32- and 16-bit pixels, until the frame limit quits
// (in the effects scene, the last of the cycle).
TEST_F(DemoGameTest, PlaysBothScenesAtBothDepthsWithNothingReported) {
  Write({"--scene-frames", "60", "--quit-after-frames", "580"});
  for (const char* depth : {"32", "16"}) {
    SCOPED_TRACE(depth);
    const test::ProcessResult r = Play({"-color", depth});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
  }
}

// With images missing, the player's reports show the scene timer at work:
// scene 1 (gem) loads, then scene 2 (flare), scene 3 (sheet), the later
// scenes up to the particle scene 8 (spark) and the effects scene 9, and scene 1 (gem) again.
TEST_F(DemoGameTest, TheSceneTimerAlternatesTheScenes) {
  Write({"--scene-frames", "60", "--quit-after-frames", "760"});  // scenes 1 to 9, then 1
  ASSERT_TRUE(fs::remove(dir_.file("gem.bmp")));    // drawn in scenes 1, 3 and 7
  ASSERT_TRUE(fs::remove(dir_.file("flare.png")));  // drawn in scenes 2 and 7
  ASSERT_TRUE(fs::remove(dir_.file("sheet.bmp")));  // drawn in scene 3 only
  ASSERT_TRUE(fs::remove(dir_.file("spark.png")));  // drawn in scene 8 only
  const test::ProcessResult r = Play();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  auto report = [](const char* name) { return std::string("BMPファイルを読み込めません。:") + name; };
  const size_t firstGem = r.err.find(report("gem.bmp")), firstFlare = r.err.find(report("flare.png")),
               firstSheet = r.err.find(report("sheet.bmp")), firstSpark = r.err.find(report("spark.png"));
  ASSERT_NE(firstGem, std::string::npos) << r.err;
  ASSERT_NE(firstFlare, std::string::npos) << r.err;
  ASSERT_NE(firstSheet, std::string::npos) << r.err;
  ASSERT_NE(firstSpark, std::string::npos) << r.err;
  EXPECT_LT(firstGem, firstFlare) << r.err;
  EXPECT_LT(firstFlare, firstSheet) << r.err;
  EXPECT_LT(firstSheet, firstSpark) << r.err;
  EXPECT_NE(r.err.find(report("gem.bmp"), firstSpark), std::string::npos) << r.err;  // scene 1 again
}

// The game as `scripts/run` plays it has no quit command: it runs until the
// player presses Esc.  A frame limit adds one to each scene's clock; the
// scenes hand over to each other either way.
TEST_F(DemoGameTest, OnlyAFrameLimitMakesTheGameQuitByItself) {
  struct Case {
    std::vector<std::string> options;
    size_t quits;
  };
  const Case cases[] = {{{}, 0}, {{"--quit-after-frames", "90"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quits);
    test::TempDir dir;
    std::vector<std::string> args = {DemoWriter(), dir.path()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::ProcessResult w = test::RunProcess(dir.path(), args);
    ASSERT_TRUE(w.exited && w.exitCode == 0) << w.err;
    for (const char* scene : {"scene1.evt", "scene2.evt", "scene3.evt", "scene4.evt", "scene5.evt", "scene6.evt",
                              "scene7.evt", "scene8.evt", "scene9.evt"}) {
      const std::vector<int32_t> ids = ProgramCommandIds(dir.file(scene));
      ASSERT_FALSE(ids.empty()) << scene;
      EXPECT_EQ(Count(ids, kQuit), c.quits) << scene;
      EXPECT_EQ(Count(ids, kChangeScene), 1u) << scene;
    }
  }
}

// Scene 5 holds a message window and a text box over the entries of its
// text file.
TEST_F(DemoGameTest, TheTextSceneTypesEntriesOfItsTextFile) {
  Write({});
  const std::vector<int32_t> ids = ProgramCommandIds(dir_.file("scene5.evt"));
  EXPECT_EQ(Count(ids, 167), 1u);  // the message window
  EXPECT_EQ(Count(ids, 140), 1u);  // the text box with its shadow
  const std::vector<std::string> texts = SplitTextFile(test::ReadFileBytes(dir_.file("scene5.txt")));
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_NE(texts[0].find("%0:1"), std::string::npos);
  EXPECT_NE(texts[0].find("%?"), std::string::npos);
  EXPECT_NE(texts[3].find("%p"), std::string::npos);
}

// Arguments the writer does not understand make it stop with its usage
// line instead of writing a game that does something else.
TEST_F(DemoGameTest, TheWriterRefusesBadOptions) {
  const std::vector<std::vector<std::string>> cases = {
      {"--quit-after-frames"}, {"--quit-after-frames", "0"}, {"--scene-frames", "ten"}, {"--fast", "1"}};
  for (const auto& options : cases) {
    std::vector<std::string> args = {DemoWriter(), dir_.path()};
    args.insert(args.end(), options.begin(), options.end());
    const test::ProcessResult w = test::RunProcess(dir_.path(), args);
    EXPECT_TRUE(w.exited);
    EXPECT_EQ(w.exitCode, 2) << options.front();
    EXPECT_NE(w.err.find("usage"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_.file("scene.scn")));
  }
}

}  // namespace
}  // namespace hv
