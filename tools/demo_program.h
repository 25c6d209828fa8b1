// A small assembler for the demo's event programs: rows of (id, a1..a4)
// with named jump targets, so that a program can grow without renumbering
// its jumps by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/object_record.h"

namespace hv::demo {

// Variable numbers the programs use.
namespace var {
enum : int32_t {
  cRetVal = 1,
  cScrCnt = 6,  // frames the object has run
  cXnpos = 13,
  cYnpos = 14,
  dSXsize = 16,
  dSYsize = 17,
  dAngle = 24,
  dBlend = 36,
  dZoom = 37,
  up = 80,  // arrow keys, pad 1 and replay, combined
  right = 81,
  down = 82,
  left = 83,
  sLoadIf = 96,  // shows the loading line
  l0 = 300,
};
constexpr int32_t b(int32_t n) { return 100 + n; }
constexpr int32_t i(int32_t n) { return 200 + n; }
constexpr int32_t f(int32_t n) { return 400 + n; }
constexpr int32_t g(int32_t n) { return 500 + n; }
}  // namespace var

// Command ids.
namespace cmd {
enum : int32_t {
  getVarOfObject = 7,
  end = 8,
  add = 14,
  multiply = 15,
  loopUntil = 16,
  addClamped = 26,
  subtract = 32,
  subtractClamped = 33,
  changeScene = 36,
  quit = 37,
  ifNotEqual = 39,
  ifLess = 42,
  divide = 98,
  saveSlot = 137,
  loadSlot = 138,
  ifKeyPressed = 165,
  sin256 = 194,
  cos256 = 195,
  setDrawColor = 218,
  drawLine = 219,
  drawBox = 220,
  fillBox = 221,
  drawEllipse = 222,
  drawBlendLine = 241,
  setRaw = 294,
};
}  // namespace cmd

// Virtual-key codes.
enum : int32_t { kKeyL = 0x4C, kKeyS = 0x53 };

class ProgramBuilder {
 public:
  // An operand that stands for the row of label `name` (see Mark); "end" is
  // row 50, which ends the program's run for the frame.
  int32_t To(const std::string& name) {
    auto it = ids_.find(name);
    if (it == ids_.end()) it = ids_.emplace(name, static_cast<int32_t>(ids_.size())).first;
    return kLabelBase + it->second;
  }
  // Names the row that the next Row call adds.
  void Mark(const std::string& name) { rows_[name] = static_cast<int32_t>(rows.size()); }
  void Row(int32_t id, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    rows.push_back({id, a1, a2, a3, a4});
  }

  // The rows with every label resolved.  A program longer than 50 rows or a
  // label never marked is a mistake in the demo's source: it stops the
  // build rather than write a game that does something else.
  std::vector<EventCommand> Build(const char* what) {
    rows_["end"] = kProgramCommands;
    if (rows.size() > static_cast<size_t>(kProgramCommands)) Fail(what, "more than 50 rows");
    std::vector<EventCommand> out = rows;
    for (EventCommand& c : out)
      for (int32_t* a : {&c.a1, &c.a2, &c.a3, &c.a4}) {
        if (*a < kLabelBase || *a >= kLabelBase + static_cast<int32_t>(ids_.size())) continue;
        const int32_t id = *a - kLabelBase;
        bool found = false;
        for (const auto& [name, n] : ids_)
          if (n == id) {
            auto row = rows_.find(name);
            if (row == rows_.end()) Fail(what, ("label " + name + " is never marked").c_str());
            *a = row->second;
            found = true;
          }
        if (!found) Fail(what, "unknown label");
      }
    return out;
  }

  std::vector<EventCommand> rows;

 private:
  static constexpr int32_t kLabelBase = INT32_MIN + 4096;
  [[noreturn]] static void Fail(const char* what, const char* why) {
    std::fprintf(stderr, "make_demo_game: program %s: %s\n", what, why);
    std::exit(1);
  }
  std::map<std::string, int32_t> ids_;
  std::map<std::string, int32_t> rows_;
};

}  // namespace hv::demo
