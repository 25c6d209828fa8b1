// The input-state variables: mouse (70-78), combined input (80-88), keys,
// joysticks 1 and 2 and the hold counters (600-678).  All ignore the record
// they are handed.
#include <utility>

#include "engine/variables.h"
#include "platform/input.h"
#include "core/input_queue.h"
#include "core/input_state.h"
#include "core/pad_record.h"
#include "core/runtime_options.h"

namespace hv {
namespace {

inline float Flag(int32_t v) { return v != 0 ? 1.0f : 0.0f; }

// Variable sources by number, as templates so that each becomes one small
// accessor of its own in the tables.
template <int Pad>
float PadUp(ObjectRecord&) { return Flag(g_pads[Pad].y < 0); }
template <int Pad>
float PadRight(ObjectRecord&) { return Flag(g_pads[Pad].x > 0); }
template <int Pad>
float PadDown(ObjectRecord&) { return Flag(g_pads[Pad].y > 0); }
template <int Pad>
float PadLeft(ObjectRecord&) { return Flag(g_pads[Pad].x < 0); }
// Reads the logical button state, while PadButtonNumber below reads the physical one, so the two
// need not agree on numbering.
template <int Pad, int Button>
float PadButton(ObjectRecord&) { return Flag(g_pads[Pad].logical[Button]); }
template <int Pad, int Axis>
float PadAxisValue(ObjectRecord&) { return static_cast<float>(PadAxis(g_pads[Pad], Axis)); }
// The number 1..12 of the one physical button held, or 0 when none or several are.
template <int Pad>
float PadButtonNumber(ObjectRecord&) {
  // The whole row is counted before answering, since number keeps just the last button found: 3
  // and 7 held together leave number = 7 but held = 2, so the result is 0.
  int held = 0, number = 0;
  for (int b = 0; b < kPadButtons; ++b)
    if (g_pads[Pad].physical[b]) {
      ++held;
      number = b + 1;
    }
  return held == 1 ? static_cast<float>(number) : 0.0f;
}
template <int Counter>
float HoldCount(ObjectRecord&) { return static_cast<float>(g_holdCounters[Counter]); }
// Reads 1 while the counter is exactly 1; counts of 0 and 2 both read as 0.
template <int Counter>
float PressedNow(ObjectRecord&) { return Flag(g_holdCounters[Counter] == 1); }
// Fills the fifth place of a joystick block, where the key block has the space key.
float Zero(ObjectRecord&) { return 0.0f; }

// Combined input: replay flag, then key, then joystick 1.
template <int Replay>
float Combined(ObjectRecord&) {
  const PadRecord& p = g_pads[1];
  // A set replay flag answers before live input is looked at; a clear one does not block the keys
  // or the joystick.
  if (g_replayFlags[Replay]) return 1.0f;
  // Replay is a compile-time constant, so each instance answers for one input. The default stands
  // for kReplayButton1 + 3, the last of the eight used below.
  switch (Replay) {
    case kReplayUp: return Flag(g_keys.up || p.y < 0);
    case kReplayRight: return Flag(g_keys.right || p.x > 0);
    case kReplayDown: return Flag(g_keys.down || p.y > 0);
    case kReplayLeft: return Flag(g_keys.left || p.x < 0);
    case kReplayButton1: return Flag(g_keys.shift || p.logical[0]);
    case kReplayButton1 + 1: return Flag(g_keys.z || p.logical[1]);
    case kReplayButton1 + 2: return Flag(g_keys.x || p.logical[2]);
    default: return Flag(g_keys.c || p.logical[3]);
  }
}

// Moves the cursor to the game pixel the mouse variables now name.
void WarpToMouse() {
  platform::WarpCursorToGamePixel(g_mouseX, g_mouseY, g_options.gameWidth, g_options.gameHeight);
}

// Offsets 0 to 8 follow the order of the key variables 600-608, so First = 610 puts up at 610 and
// the first button at 615. Offset 9 has no keyboard counterpart.
template <int Pad, int First>
void FillPad(VariableGetter* g) {
  g[First + 0] = PadUp<Pad>;
  g[First + 1] = PadRight<Pad>;
  g[First + 2] = PadDown<Pad>;
  g[First + 3] = PadLeft<Pad>;
  g[First + 4] = Zero;
  g[First + 5] = PadButton<Pad, 0>;
  g[First + 6] = PadButton<Pad, 1>;
  g[First + 7] = PadButton<Pad, 2>;
  g[First + 8] = PadButton<Pad, 3>;
  g[First + 9] = PadButtonNumber<Pad>;
}

// The axis blocks start ten apart, at 640 and 650, so kPadAxes must not exceed 10 or one block
// would overwrite the next.
template <int Pad, int First, int... Axis>
void FillPadAxes(VariableGetter* g, std::integer_sequence<int, Axis...>) {
  ((g[First + Axis] = PadAxisValue<Pad, Axis>), ...);
}

// Each counter appears twice, C = 3 as 663 and 673, so kHoldCounterCount must not exceed 10.
template <int... C>
void FillCounters(VariableGetter* g, std::integer_sequence<int, C...>) {
  ((g[660 + C] = PressedNow<C>), ...);
  ((g[670 + C] = HoldCount<C>), ...);
}

}  // namespace

// Setters are stored for 76, 77 and 78 alone; the other input numbers leave s untouched.
void FillInputVariables(VariableGetter* g, VariableSetter* s) {
  g[70] = [](ObjectRecord&) { return Flag(g_mouseFlags.leftClick); };
  g[71] = [](ObjectRecord&) { return Flag(g_mouseFlags.rightClick); };
  g[72] = [](ObjectRecord&) { return Flag(g_mouseFlags.leftHeld); };
  g[73] = [](ObjectRecord&) { return Flag(g_mouseFlags.rightHeld); };
  g[74] = [](ObjectRecord&) { return Flag(g_mouseFlags.leftDouble); };
  g[75] = [](ObjectRecord&) { return Flag(g_mouseFlags.rightDouble); };
  g[76] = [](ObjectRecord&) { return static_cast<float>(g_mouseX); };
  g[77] = [](ObjectRecord&) { return static_cast<float>(g_mouseY); };
  g[78] = [](ObjectRecord&) { return Flag(elSystem::CursorClipped()); };
  s[76] = [](ObjectRecord&, float v) {
    // The new coordinate is stored first because WarpToMouse reads both globals; the cursor is
    // moved at once, with y as it stood.
    g_mouseX = TruncToInt(v);
    WarpToMouse();
  };
  s[77] = [](ObjectRecord&, float v) {
    g_mouseY = TruncToInt(v);
    WarpToMouse();
  };
  s[78] = [](ObjectRecord&, float v) { SetVarMouseClip(v); };

  g[80] = Combined<kReplayUp>;
  g[81] = Combined<kReplayRight>;
  g[82] = Combined<kReplayDown>;
  g[83] = Combined<kReplayLeft>;
  // Space comes from the keyboard alone, with neither a replay flag nor a joystick button behind
  // it.
  g[84] = [](ObjectRecord&) { return Flag(g_keys.space); };
  g[85] = Combined<kReplayButton1>;
  g[86] = Combined<kReplayButton1 + 1>;
  g[87] = Combined<kReplayButton1 + 2>;
  g[88] = Combined<kReplayButton1 + 3>;

  // These read g_keys alone, so a replay flag that shows in 80-88 does not by itself show here.
  g[600] = [](ObjectRecord&) { return Flag(g_keys.up); };
  g[601] = [](ObjectRecord&) { return Flag(g_keys.right); };
  g[602] = [](ObjectRecord&) { return Flag(g_keys.down); };
  g[603] = [](ObjectRecord&) { return Flag(g_keys.left); };
  g[604] = [](ObjectRecord&) { return Flag(g_keys.space); };
  g[605] = [](ObjectRecord&) { return Flag(g_keys.shift); };
  g[606] = [](ObjectRecord&) { return Flag(g_keys.z); };
  g[607] = [](ObjectRecord&) { return Flag(g_keys.x); };
  g[608] = [](ObjectRecord&) { return Flag(g_keys.c); };

  FillPad<1, 610>(g);
  FillPad<2, 620>(g);
  FillPadAxes<1, 640>(g, std::make_integer_sequence<int, kPadAxes>{});
  FillPadAxes<2, 650>(g, std::make_integer_sequence<int, kPadAxes>{});
  FillCounters(g, std::make_integer_sequence<int, kHoldCounterCount>{});
}

}  // namespace hv
