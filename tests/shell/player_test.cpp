// The whole player, run as its own process on small games written to a
// temporary folder beside a link to the player, headless.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/object_record.h"
#include "platform/cp932.h"
#include "support/event_writer.h"
#include "support/player_process.h"
#include "support/records.h"
#include "support/scene_writer.h"
#include "support/temp_files.h"

namespace hv {
namespace {

struct RunResult {
  bool exited = false;  // ended by itself (not by a signal, not killed by the watchdog)
  int exitCode = -1;
  std::string output;   // stderr, then stdout
};

// Runs dir/halvorine with args in dir; a watchdog kills it after limit.
RunResult RunGame(const std::string& dir, const std::vector<std::string>& args,
                  std::chrono::seconds limit = std::chrono::seconds(60)) {
  std::vector<std::string> argv = {"./halvorine"};
  argv.insert(argv.end(), args.begin(), args.end());
  const test::ProcessResult p = test::RunProcess(dir, argv, limit);
  return RunResult{p.exited, p.exitCode, p.err + p.out};
}

// Command ids and variable numbers of the fixture programs.
enum : int32_t { kAdd = 14, kSubtract = 32, kIfLess = 42, kChangeScene = 36, kQuit = 37, kEnd = 8 };
enum : int32_t { kG0 = 500, kG1 = 501, kG2 = 502 };

ObjectRecord Runner(int32_t program) {
  ObjectRecord r = test::PlainObject(kStateRunning);
  r.set_program(program);
  r.set_moveMode(3);
  r.set_dLayer(-1);
  return r;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(symlink(HV_PLAYER_PATH, dir_.file("halvorine").c_str()), 0);
  }
  void Scene(const std::vector<test::SceneEntry>& entries) {
    ASSERT_TRUE(test::WriteSceneFile(dir_.file("scene.scn"), entries));
  }
  void Events(const std::string& name, const std::vector<EventCommand>& program) {
    ASSERT_TRUE(test::WriteEventFile(dir_.file(name), test::MakeEventFile({test::Program(program), Runner(0)})));
  }
  static bool Has(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }
  test::TempDir dir_;
};

// A game folder copied from a disc that ignores case: the project file and
// the event file it names are found whatever their case.
TEST_F(PlayerTest, ProjectFileSpelledInCapitalsIsFound) {
  ASSERT_TRUE(test::WriteSceneFile(dir_.file("SCENE.SCN"), {{0, 10200, "2"}, {1, 600, "one.evt"}}));
  ASSERT_TRUE(test::WriteEventFile(dir_.file("ONE.EVT"),
                                   test::MakeEventFile({test::Program({{kChangeScene, 5, 0, 0, 0}, {kEnd, 0, 0, 0, 0}}),
                                                        Runner(0)})));
  const RunResult r = RunGame(dir_.path(), {});
  EXPECT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  // The first scene ran: its program asked for scene 5, which the project lacks.
  EXPECT_TRUE(Has(r, "シーン:#5 のイベントファイルの呼び出しに失敗しました。")) << r.output;
}

TEST_F(PlayerTest, ProgramsRunFrameByFrameAndPickTheNextScene) {
  // 30 frames of counting, then a scene change to g0 + 7 = 37, which the
  // project does not have: the player names the scene it could not load.
  Scene({{0, 10200, "2"}, {1, 600, "one.evt"}});
  Events("one.evt", {
                        {kAdd, kG0, 0, 100, 0},
                        {kIfLess, kG0, 0, 3000, 50},
                        {kAdd, kG0, 0, 700, kG1},  // g1 := g0 + 7
                        {kChangeScene, 0, kG1, 0, 0},
                        {kEnd, 0, 0, 0, 0},
                    });
  const RunResult r = RunGame(dir_.path(), {});
  EXPECT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r, "シーン:#37 のイベントファイルの呼び出しに失敗しました。")) << r.output;
}

TEST_F(PlayerTest, ScenesTakeTurnsAndTheGameQuitsCleanly) {
  Scene({{0, 10000, platform::Utf8ToCp932("テスト")}, {0, 10100, "320"}, {0, 10110, "240"},
         {1, 600, "one.evt"}, {2, 600, "two.evt"}, {2, 999, "an unlisted code takes a step"}});
  Events("one.evt", {{kAdd, kG0, 0, 100, 0},
                     {kIfLess, kG0, 0, 1000, 50},
                     {kSubtract, kG0, 0, 1000, 0},
                     {kChangeScene, 2, 0, 0, 0}});
  Events("two.evt", {{kAdd, kG1, 0, 100, 0},
                     {kIfLess, kG1, 0, 1000, 50},
                     {kSubtract, kG1, 0, 1000, 0},
                     {kAdd, kG2, 0, 100, 0},
                     {kIfLess, kG2, 0, 300, 7},
                     {kQuit, 0, 0, 0, 0},
                     {kEnd, 0, 0, 0, 0},
                     {kChangeScene, 1, 0, 0, 0}});
  const RunResult r = RunGame(dir_.path(), {"-wm", "window", "-fps", "120"});
  EXPECT_TRUE(r.exited) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(Has(r, "[Halvorine")) << r.output;  // no box was needed
}

TEST_F(PlayerTest, TheFullScreenQuestionIsAskedOnlyWithoutAWindowOption) {
  Scene({{1, 600, "one.evt"}});
  Events("one.evt", {{kQuit, 0, 0, 0, 0}});
  RunResult r = RunGame(dir_.path(), {});
  EXPECT_TRUE(r.exited);
  EXPECT_TRUE(Has(r, "フルスクリーンモードで起動しますか？")) << r.output;  // headless: answered no
  r = RunGame(dir_.path(), {"-wm", "window"});
  EXPECT_TRUE(r.exited);
  EXPECT_FALSE(Has(r, "フルスクリーンモードで起動しますか？")) << r.output;
  EXPECT_FALSE(Has(r, "[Halvorine")) << r.output;
}

TEST_F(PlayerTest, BadGameDataEndsTheRunWithItsMessage) {
  struct Case {
    const char* what;
    std::vector<uint8_t> scene;  // empty: no project file at all
    std::vector<uint8_t> events;
    std::string message;
  };
  const std::vector<uint8_t> good = test::SceneFileBytes({{0, 10200, "2"}, {1, 600, "one.evt"}});
  std::vector<uint8_t> cut = good;
  cut.resize(good.size() - 10);
  const std::vector<uint8_t> events =
      test::EventFileBytes(test::MakeEventFile({test::Program({{kQuit, 0, 0, 0, 0}}), Runner(0)}));
  const Case cases[] = {
      {"no project file", {}, events, "シーンファイルが開けませんでした。"},
      {"project file cut short", cut, events, "シーンファイルが開けませんでした。"},
      {"width 0", test::SceneFileBytes({{0, 10100, "0"}, {1, 600, "one.evt"}}), events, "画面サイズ (0 x 480)"},
      {"negative height", test::SceneFileBytes({{0, 10110, "-1"}, {1, 600, "one.evt"}}), events,
       "画面サイズ (640 x -1)"},
      {"huge width", test::SceneFileBytes({{0, 10100, "100000"}, {1, 600, "one.evt"}}), events,
       "画面サイズ (100000 x 480)"},
      {"angle units", test::SceneFileBytes({{0, 11000, "360"}, {1, 600, "one.evt"}}), events, "角度の分解能"},
      {"missing event data", good, {}, "イベントデータファイルが開けませんでした。"},
      {"event data of garbage", good, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}, "シーン:#1 のイベントファイル"},
      {"no event data record", test::SceneFileBytes({{0, 10200, "2"}, {1, 100, "a.bmp"}}), events,
       "シーン:#1 のイベントファイルの呼び出しに失敗しました。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir_.file("scene.scn").c_str());
    std::remove(dir_.file("one.evt").c_str());
    if (!c.scene.empty()) dir_.write("scene.scn", c.scene);
    if (!c.events.empty()) dir_.write("one.evt", c.events);
    const RunResult r = RunGame(dir_.path(), {"-wm", "window"});
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r, "[Halvorine v2.6.3]")) << r.output;
    EXPECT_TRUE(Has(r, "アプリケーションを終了します。")) << r.output;
    EXPECT_TRUE(Has(r, c.message)) << r.output;
  }
}

}  // namespace
}  // namespace hv
