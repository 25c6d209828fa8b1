// Writes the demo game into the folder given as the first argument: the
// project file and one event data file per scene.  Scene 1 and scene 2 take
// turns on a timer (three seconds each) and the game ends by itself after
// three rounds.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/object_record.h"
#include "platform/cp932.h"
#include "support/event_writer.h"
#include "support/records.h"
#include "support/scene_writer.h"

namespace {

using hv::EventCommand;
using hv::ObjectRecord;

// Command ids and variable numbers the programs use.
enum : int32_t {
  kAdd = 14, kSetRaw = 294, kSubtract = 32, kIfLess = 42, kChangeScene = 36, kQuit = 37, kEnd = 8,
};
enum : int32_t { kLoadingLine = 96, kG0 = 500, kG1 = 501, kG2 = 502 };
constexpr int32_t kFramesPerScene = 180;
constexpr int32_t kRounds = 3;

// A plain object running program record `program` every frame.
ObjectRecord Runner(int32_t program) {
  ObjectRecord r = hv::test::PlainObject(hv::kStateRunning);
  r.set_program(program);
  r.set_moveMode(3);  // program only
  r.set_dLayer(-1);
  return r;
}

// Scene 1: count frames in g0; after kFramesPerScene, on to scene 2.
std::vector<EventCommand> SceneOneProgram() {
  return {
      {kSetRaw, kLoadingLine, 1, 0, 0},               // sLoadIf := 1: show the loading line
      {kAdd, kG0, 0, 100, 0},                         // g0 += 1
      {kIfLess, kG0, 0, kFramesPerScene * 100, 50},   // g0 < limit: end this frame's run
      {kSubtract, kG0, 0, kFramesPerScene * 100, 0},  // g0 -= limit
      {kChangeScene, 2, 0, 0, 0},
      {kEnd, 0, 0, 0, 0},
  };
}

// Scene 2: count frames in g1; after kFramesPerScene count a round in g2 and
// go back to scene 1, or quit after the last round.
std::vector<EventCommand> SceneTwoProgram() {
  return {
      {kAdd, kG1, 0, 100, 0},
      {kIfLess, kG1, 0, kFramesPerScene * 100, 50},
      {kSubtract, kG1, 0, kFramesPerScene * 100, 0},
      {kAdd, kG2, 0, 100, 0},
      {kIfLess, kG2, 0, kRounds * 100, 7},  // more rounds to go: command 7
      {kQuit, 0, 0, 0, 0},
      {kEnd, 0, 0, 0, 0},
      {kChangeScene, 1, 0, 0, 0},
      {kEnd, 0, 0, 0, 0},
  };
}

bool WriteScene(const std::string& path, const std::vector<EventCommand>& program) {
  hv::test::EventFile file = hv::test::MakeEventFile({hv::test::Program(program), Runner(0)});
  file.trailer = hv::EventDataTrailer{0, 0, 640, 480, 0};
  return hv::test::WriteEventFile(path, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_demo_game <game folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::vector<hv::test::SceneEntry> entries = {
      {0, 10000, hv::platform::Utf8ToCp932("Halvorine デモ")},
      {0, 10100, "640"},
      {0, 10110, "480"},
      {0, 10200, "2"},  // start in a window
      {1, 600, "scene1.evt"},
      {2, 600, "scene2.evt"},
  };
  const bool ok = hv::test::WriteSceneFile(dir + "scene.scn", entries) &&
                  WriteScene(dir + "scene1.evt", SceneOneProgram()) &&
                  WriteScene(dir + "scene2.evt", SceneTwoProgram());
  if (!ok) {
    std::fprintf(stderr, "make_demo_game: cannot write the game into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
