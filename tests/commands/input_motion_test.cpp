#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_table.h"
#include "engine/angles.h"
#include "core/input_state.h"
#include "core/pad_record.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

constexpr int kVarF0 = 400;

// Held input, spelled as letters: U D L R arrow keys, u d l r replay flags,
// and the axes of joystick 1 as "j" + direction letters.
struct Held {
  std::string keys, replay, pad1;
};

class InputMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildAllMathTables();
    h.Load({test::PlainObject()});
    Clear();
  }
  static void Clear() {
    g_keys = KeyFlags{};
    for (int32_t& f : g_replayFlags) f = 0;
    for (PadRecord& p : g_pads) p = PadRecord{};
  }
  static void Axes(PadRecord& p, const std::string& dirs) {
    p.x = dirs.find('L') != std::string::npos ? -1000 : dirs.find('R') != std::string::npos ? 1000 : 0;
    p.y = dirs.find('U') != std::string::npos ? -1000 : dirs.find('D') != std::string::npos ? 1000 : 0;
  }
  static void Hold(const Held& held) {
    Clear();
    for (char c : held.keys) {
      if (c == 'U') g_keys.up = 1;
      if (c == 'D') g_keys.down = 1;
      if (c == 'L') g_keys.left = 1;
      if (c == 'R') g_keys.right = 1;
    }
    for (char c : held.replay) {
      if (c == 'U') g_replayFlags[kReplayUp] = 1;
      if (c == 'D') g_replayFlags[kReplayDown] = 1;
      if (c == 'L') g_replayFlags[kReplayLeft] = 1;
      if (c == 'R') g_replayFlags[kReplayRight] = 1;
    }
    Axes(g_pads[1], held.pad1);
  }
  void Run(int id, int a1 = 0, int a2 = 0, int a3 = 0, int a4 = 0) { RunCommand(id, 0, a1, a2, a3, a4); }
  ObjectRecord& R() { return h.At(0); }

  test::Harness h;
};

// Expected velocity at speed 2: one of 8 directions, or still.
struct Move {
  float x, y;
};
constexpr float kD = 1.4142f;  // 7071 x 2 / 10000
const Move kStill{0, 0}, kUp{0, -2}, kDown{0, 2}, kLeft{-2, 0}, kRight{2, 0};
const Move kUpRight{kD, -kD}, kUpLeft{-kD, -kD}, kDownRight{kD, kD}, kDownLeft{-kD, kD};

TEST_F(InputMotionTest, FourDirectionsFromTheCombinedInputAndTheKeys) {
  struct Case {
    int id;
    Held held;
    Move move;
  } cases[] = {
      {21, {"UDL", "", ""}, kLeft},   // the vertical conflict lets left decide
      {21, {"ULR", "", ""}, kUp},     // up wins; the horizontal conflict does not matter
      {21, {"U", "", "D"}, kUp},      // key against joystick: no conflict, up wins
      {21, {"D", "", ""}, kDown},
      {21, {"LR", "", ""}, kStill},   // conflict and nothing else
      {21, {"", "UD", "L"}, kLeft},   // replay flags in conflict
      {21, {"", "U", ""}, kUp},
      {21, {"", "", "R"}, kRight},
      {21, {"", "", ""}, kStill},
      {146, {"UDL", "", ""}, kLeft},  // the keys alone
      {146, {"R", "", "U"}, kRight},  // the joystick is not read
      {146, {"", "U", ""}, kStill},   // nor the replay flags
  };
  for (const Case& c : cases) {
    Hold(c.held);
    R().set_cXadd(9), R().set_cYadd(9);
    Run(c.id, 200);
    EXPECT_FLOAT_EQ(R().cXadd(), c.move.x) << c.id << " " << c.held.keys << "/" << c.held.replay << "/" << c.held.pad1;
    EXPECT_FLOAT_EQ(R().cYadd(), c.move.y) << c.id << " " << c.held.keys << "/" << c.held.replay << "/" << c.held.pad1;
  }
}

TEST_F(InputMotionTest, EightDirectionsAndTheKeypadCodes) {
  struct Case {
    Held held;
    Move move;
    int code;
  } cases[] = {
      {{"UR", "", ""}, kUpRight, 9}, {{"UL", "", ""}, kUpLeft, 7},   {{"DR", "", ""}, kDownRight, 3},
      {{"DL", "", ""}, kDownLeft, 1}, {{"U", "", ""}, kUp, 8},       {{"D", "", ""}, kDown, 2},
      {{"L", "", ""}, kLeft, 4},      {{"R", "", ""}, kRight, 6},    {{"", "", ""}, kStill, 5},
      {{"UDR", "", ""}, kRight, 6},   {{"ULR", "", ""}, kUp, 8},     {{"UDLR", "", ""}, kStill, 5},
      {{"", "L", "U"}, kUpLeft, 7},   {{"L", "", "R"}, kLeft, 4},
  };
  for (const Case& c : cases) {
    Hold(c.held);
    R().set_cNowAnm(0);
    Run(86, 200);
    EXPECT_FLOAT_EQ(R().cXadd(), c.move.x) << c.held.keys << "/" << c.held.replay << "/" << c.held.pad1;
    EXPECT_FLOAT_EQ(R().cYadd(), c.move.y) << c.held.keys << "/" << c.held.replay << "/" << c.held.pad1;
    EXPECT_EQ(R().cNowAnm(), c.code) << c.held.keys;
    R().set_cXadd(5);
    Run(51, 200);  // the same move without the animation
    EXPECT_FLOAT_EQ(R().cXadd(), c.move.x) << c.held.keys;
  }
  // A diagonal is the table's 7071 components times the speed.
  Hold({"UR", "", ""});
  R().set_fUser(0, 3.0f);
  Run(149, 0, kVarF0);
  EXPECT_EQ(R().cXadd(), static_cast<float>(7071 * 3.0 / 10000));
  EXPECT_EQ(R().cYadd(), static_cast<float>(-7071 * 3.0 / 10000));
}

TEST_F(InputMotionTest, JoystickMovesReadTheirOwnPad) {
  struct Case {
    int id, a3;
    std::string pad1, pad2, pad5;
    Move move;
  } cases[] = {
      {147, 0, "UL", "", "", kUp},  // y decides first in four directions
      {147, 0, "L", "", "", kLeft},
      {150, 0, "UL", "", "", kUpLeft},
      {148, 0, "U", "R", "", kRight},
      {151, 0, "U", "DR", "", kDownRight},
      {158, 5, "U", "", "D", kDown},
      {159, 5, "U", "", "DL", kDownLeft},
  };
  for (const Case& c : cases) {
    Clear();
    Axes(g_pads[1], c.pad1), Axes(g_pads[2], c.pad2), Axes(g_pads[5], c.pad5);
    g_keys.up = 1;  // never read by the joystick forms
    Run(c.id, 200, 0, c.a3);
    EXPECT_FLOAT_EQ(R().cXadd(), c.move.x) << c.id;
    EXPECT_FLOAT_EQ(R().cYadd(), c.move.y) << c.id;
  }
  // Joystick numbers outside 1..6 leave the velocity untouched.
  for (int pad : {0, 7, -1}) {
    R().set_cXadd(4), R().set_cYadd(5);
    Run(159, 200, 0, pad);
    Run(158, 200, 0, pad);
    EXPECT_EQ(R().cXadd(), 4.0f) << pad;
    EXPECT_EQ(R().cYadd(), 5.0f) << pad;
  }
}

// cXadd over successive frames of an acceleration command.
std::vector<float> Frames(ObjectRecord& r, int id, int a1, int a2, int a3, int a4, int n) {
  std::vector<float> out;
  for (int i = 0; i < n; ++i) {
    RunCommand(id, 0, a1, a2, a3, a4);
    out.push_back(r.cXadd());
  }
  return out;
}

TEST_F(InputMotionTest, SnappedAccelerationReachesItsTopSpeedAndBrakesBeforePassingIt) {
  Hold({"R", "", ""});
  R().set_fUser(0, 0.25f);  // deceleration
  EXPECT_EQ(Frames(R(), 83, 300, 0, 50, kVarF0, 8),
            (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f}));
  // With a top speed of 3.2 a step past it brakes instead: never above 3.0.
  R().set_cXadd(0);
  EXPECT_EQ(Frames(R(), 83, 320, 0, 50, 0, 10),
            (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 2.75f, 2.5f, 3.0f, 2.75f}));
  // Above the top speed plus dec it falls by dec a frame, then snaps.
  R().set_cXadd(3.6f);
  EXPECT_EQ(Frames(R(), 83, 300, 0, 50, 0, 3), (std::vector<float>{3.35f, 3.1f, 3.0f}));
  // Left mirrors it.
  Hold({"", "L", ""});
  R().set_cXadd(0);
  EXPECT_EQ(Frames(R(), 83, 300, 0, 50, 0, 7),
            (std::vector<float>{-0.5f, -1.0f, -1.5f, -2.0f, -2.5f, -3.0f, -3.0f}));
  // Both keys: the release rule, toward 0 by dec and 0 within dec.
  Hold({"LR", "", ""});
  R().set_cXadd(0.75f);  // exactly dec is not within (-dec, dec)
  EXPECT_EQ(Frames(R(), 83, 300, 0, 50, 0, 3), (std::vector<float>{0.5f, 0.25f, 0.0f}));
  R().set_cXadd(-0.3f);
  EXPECT_EQ(Frames(R(), 83, 300, 0, 50, 0, 1), (std::vector<float>{0.0f}));
}

TEST_F(InputMotionTest, ClampedAcceleration) {
  // Keys: up to the maximum, then held there.
  Hold({"R", "", ""});
  EXPECT_EQ(Frames(R(), 152, 125, 0, 50, 0, 4), (std::vector<float>{0.5f, 1.0f, 1.25f, 1.25f}));
  // Both keys decelerate.
  Hold({"LR", "", ""});
  EXPECT_EQ(Frames(R(), 152, 125, 0, 50, 0, 3), (std::vector<float>{1.0f, 0.75f, 0.5f}));
  Hold({"L", "", "R"});  // the keys form ignores the joystick
  R().set_cXadd(0);
  EXPECT_EQ(Frames(R(), 152, 125, 0, 50, 0, 3), (std::vector<float>{-0.5f, -1.0f, -1.25f}));

  // Joysticks 1 and 2.
  Clear();
  g_pads[2].x = -300;
  R().set_cXadd(0);
  EXPECT_EQ(Frames(R(), 154, 100, 0, 50, 0, 3), (std::vector<float>{-0.5f, -1.0f, -1.0f}));
  EXPECT_EQ(Frames(R(), 153, 100, 0, 50, 0, 2), (std::vector<float>{-0.75f, -0.5f}));

  // Joystick a1 with the maximum from variable a2 only.
  g_pads[4].x = 1;
  R().set_cXadd(0);
  R().set_fUser(0, 0.75f);
  EXPECT_EQ(Frames(R(), 160, 4, kVarF0, 50, 0, 2), (std::vector<float>{0.5f, 0.75f}));
  EXPECT_EQ(Frames(R(), 160, 4, 0, 50, 0, 1), (std::vector<float>{0.0f}));  // maximum 0
  R().set_cXadd(0.3f);
  Run(160, 7, kVarF0, 50, 0);
  EXPECT_EQ(R().cXadd(), 0.3f);
}

}  // namespace
}  // namespace hv
