// Input commands: pad directions and buttons, virtual keys, the combined
// input mask, and the remapping of physical pad buttons onto logical ones.
// The conditionals here always write cRetVal, then jump to their true or
// false target when it is not 0.
#include "commands/handlers.h"
#include "commands/operands.h"
#include "engine/interpreter.h"
#include "platform/input.h"
#include "core/input_state.h"
#include "core/pad_record.h"

namespace hv {
namespace {

bool PadInRange(int32_t pad) { return pad >= kFirstPad && pad <= kLastPad; }
bool ButtonInRange(int32_t b) { return b >= 1 && b <= kPadButtons; }

int32_t Direction(const PadRecord& p) {
  return (p.y < 0 ? 1 : 0) + (p.x > 0 ? 2 : 0) + (p.y > 0 ? 4 : 0) + (p.x < 0 ? 8 : 0);
}

// cRetVal := truth, then the jump of that outcome when its target is not 0.
void Branch(int32_t obj, bool truth, int32_t ifTrue, int32_t ifFalse) {
  SetRetVal(obj, truth ? 1 : 0);
  const int32_t target = truth ? ifTrue : ifFalse;
  if (target != 0) Jump(obj, target);
}

// Physical button b (1..12) of the pad drives only logical button c (1..12),
// or nothing when c is 0; what it drove so far is released first.
void MapOnly(int32_t pad, int32_t b, int32_t c) {
  elSystem::SetJoyButtonsByMask(pad, 0, b - 1);
  g_pads[pad].mapMask[b - 1] = c ? (1 << (c - 1)) : 0;
}

}  // namespace

void CmdIfInputChanged(int32_t obj, int32_t, int32_t, int32_t, int32_t) {
  SetRetVal(obj, 0);
  const uint16_t mask = BuildInputMask();
  if (mask != g_previousInputMask) {
    SetRetVal(obj, 1);
    g_previousInputMask = mask;
  }
}

void CmdIfAnyInput(int32_t obj, int32_t, int32_t, int32_t, int32_t) { SetRetVal(obj, BuildInputMask() != 0 ? 1 : 0); }

void CmdGetJoyDirection(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  if (!PadInRange(a2)) return;
  SetVar(obj, a1, Direction(g_pads[a2]));
}

void CmdIfJoyDirection(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  if (!PadInRange(a1)) return;
  const PadRecord& p = g_pads[a1];
  bool truth = false;
  switch (a2) {
    case 1: truth = p.y < 0; break;
    case 2: truth = p.x > 0; break;
    case 4: truth = p.y > 0; break;
    case 8: truth = p.x < 0; break;
    default: break;
  }
  Branch(obj, truth, a3, a4);
}

void CmdIfJoyButton(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SetRetVal(obj, 0);
  if (!PadInRange(a1) || !ButtonInRange(a2)) return;
  Branch(obj, g_pads[a1].logical[a2 - 1] != 0, a3, a4);
}

void CmdScanKeys(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  constexpr int32_t kLastKey = 165;
  SetRetVal(obj, 0);
  SetVar(obj, a1, 0);
  const int32_t first = (a2 >= 1 && a2 <= kLastKey) ? a2 : 1;
  const int32_t last = (a3 == 0 || a3 < first || a3 > kLastKey) ? kLastKey : a3;
  ChargeWork(2 * (last - first + 1));  // a look at each key's state
  int32_t count = 0, highest = 0;
  for (int32_t k = first; k <= last; ++k) {
    if (!platform::IsVirtualKeyDown(k)) continue;
    SetVar(obj, a1, k);
    highest = k;
    ++count;
  }
  if (a4 == 0) {
    SetRetVal(obj, count);
  } else if (static_cast<float>(highest) == Var(obj, a4)) {
    // The same key as last time is not reported again.
    SetVar(obj, a1, 0);
    SetRetVal(obj, 0);
  } else {
    SetVar(obj, a4, highest);
    SetRetVal(obj, count);
  }
}

void CmdIfKeyPressed(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t state = 0;
  elSystem::UpdateKeyState(OpInt(obj, a4, a1), state);
  Branch(obj, state == 1, a2, a3);
}

void CmdMapPadButton(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!PadInRange(a1) || !ButtonInRange(a2)) return;
  const int32_t c = OpInt(obj, a4, a3);
  if (!ButtonInRange(c)) return;
  MapOnly(a1, a2, c);
}

void CmdCapturePadButton(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!PadInRange(a1)) return;
  const int32_t c = OpInt(obj, a3, a2);
  if (!ButtonInRange(c)) return;
  SetRetVal(obj, 0);
  PadRecord& p = g_pads[a1];
  int32_t i = 0;
  for (int32_t b = 1; b <= kPadButtons && i == 0; ++b)
    if (p.physical[b - 1]) i = b;
  if (i == 0) return;
  if (a4 != 0) p.mapMask[i - 1] |= 1 << (c - 1);
  else MapOnly(a1, i, c);
  SetRetVal(obj, i);
}

void CmdMapPadButtonVar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (!PadInRange(a1) || a2 < 0 || a2 > kPadButtons) return;
  const int32_t b = OpInt(obj, a4, a3);
  if (!ButtonInRange(b)) return;
  MapOnly(a1, b, a2);
}

void CmdClearInput(int32_t, int32_t, int32_t, int32_t, int32_t) {
  const int32_t space = g_keys.space;
  g_keys = KeyFlags{};
  g_keys.space = space;
  PadRecord& p = g_pads[1];
  p.x = p.y = 0;
  for (int32_t& l : p.logical) l = 0;
}

}  // namespace hv
