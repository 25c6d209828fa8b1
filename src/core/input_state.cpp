/*
 * Turns the frame's queued input events into the key flags, pad records and hold counters that
 * programs read, and packs part of that state into a 16-bit mask. The drain applies the events
 * first and counts afterwards, so a counter sees only the state left by the last event. Mouse
 * events change nothing here: mouse flags arrive through the merge and, like the replay flags,
 * last until they are cleared. The resets and the release each clear a different part of the
 * state.
 */
#include "core/input_state.h"

#include "platform/input.h"
#include "core/input_queue.h"
#include "core/pad_record.h"

namespace hv {

KeyFlags g_keys{};
int32_t g_holdCounters[kHoldCounterCount]{};
MouseFlags g_mouseFlags{};
int32_t g_mouseX = 0, g_mouseY = 0;
int32_t g_replayFlags[kReplayFlagCount]{};
uint16_t g_previousInputMask = 0;

namespace {

// The key flag a keyboard code drives (left Shift, Z, X, C, space, arrows).
int32_t* KeyFlagOf(uint16_t code) {
  // Null makes the drain ignore the key.
  switch (code) {
    case 42: return &g_keys.shift;
    case 44: return &g_keys.z;
    case 45: return &g_keys.x;
    case 46: return &g_keys.c;
    case 57: return &g_keys.space;
    case 200: return &g_keys.up;
    case 203: return &g_keys.left;
    case 205: return &g_keys.right;
    case 208: return &g_keys.down;
    default: return nullptr;
  }
}

void ApplyJoystickEvent(const InputEvent& ev) {
  // Joysticks 7..16 have no pad record.
  if (ev.device < kFirstPad || ev.device > kLastPad) return;
  PadRecord& pad = g_pads[ev.device];
  // Axis codes step by 4, so 8196 is axis 1 (Y). The record ends at axis 9, so the codes of hats 3
  // and 4 (8232 and 8236) are dropped.
  if (ev.code >= kCodeJoyAxis0 && ev.code < kCodeJoyAxis0 + 4 * kPadAxes && (ev.code & 3) == 0) {
    PadAxis(pad, (ev.code - kCodeJoyAxis0) / 4) = ev.value;
  } else if (ev.code >= kCodeJoyButton0 && ev.code < kCodeJoyButton0 + kPadButtons) {
    const int b = ev.code - kCodeJoyButton0;
    // The physical state is kept beside the logical one so that ReleaseHeldInput can find what is
    // down.
    pad.physical[b] = ev.value;
    elSystem::SetJoyButtonsByMask(ev.device, ev.value, b);
  }
}

void Count(int32_t& counter, bool held) {
  // The unsigned sum wraps at the top instead of overflowing.
  counter = held ? static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u) : 0;
}

}  // namespace

uint16_t BuildInputMask() {
  const PadRecord& p = g_pads[1];
  const int32_t* r = g_replayFlags;
  uint16_t m = 0;
  if (r[kReplayUp] || g_keys.up || p.y < 0) m |= 0x1;
  if (r[kReplayRight] || g_keys.right || p.x > 0) m |= 0x2;
  if (r[kReplayDown] || g_keys.down || p.y > 0) m |= 0x4;
  if (r[kReplayLeft] || g_keys.left || p.x < 0) m |= 0x8;
  const int32_t keys[4] = {g_keys.shift, g_keys.z, g_keys.x, g_keys.c};
  for (int b = 0; b < kPadButtons; ++b) {
    const bool key = b < 4 && keys[b];
    // For button 12, b is 11: the replay index is 15, the last flag, and the bit is 0x8000.
    if (r[kReplayButton1 + b] || key || p.logical[b]) m = static_cast<uint16_t>(m | (0x10u << b));
  }
  return m;
}

void MergeWindowMouseFlags(int32_t leftClick, int32_t rightClick, int32_t leftHeld, int32_t rightHeld,
                           int32_t leftDouble, int32_t rightDouble) {
  g_mouseFlags.leftClick |= leftClick;
  g_mouseFlags.rightClick |= rightClick;
  g_mouseFlags.leftHeld |= leftHeld;
  g_mouseFlags.rightHeld |= rightHeld;
  g_mouseFlags.leftDouble |= leftDouble;
  g_mouseFlags.rightDouble |= rightDouble;
}

void DrainInputEvents() {
  // If a key goes down and up within one frame, the release wins and its counter gets 0.
  while (elSystem::NextInputEvent()) {
    const InputEvent& ev = g_inputEvent;
    if (ev.kind == kEventKeyboard) {
      if (int32_t* flag = KeyFlagOf(ev.code)) *flag = ev.value;
    } else if (ev.kind == kEventJoystick) {
      ApplyJoystickEvent(ev);
    }
  }
  const PadRecord& p = g_pads[1];
  int32_t* c = g_holdCounters;
  Count(c[kHoldUp], g_keys.up || p.y < 0);
  Count(c[kHoldRight], g_keys.right || p.x > 0);
  Count(c[kHoldDown], g_keys.down || p.y > 0);
  Count(c[kHoldLeft], g_keys.left || p.x < 0);
  Count(c[kHoldSpace], g_keys.space != 0);
  Count(c[kHoldButton1], g_keys.shift || p.logical[0]);
  Count(c[kHoldButton2], g_keys.z || p.logical[1]);
  Count(c[kHoldButton3], g_keys.x || p.logical[2]);
  Count(c[kHoldButton4], g_keys.c || p.logical[3]);
}

void ClearFrameInputFlags() {
  g_mouseFlags = MouseFlags{};
  for (int32_t& f : g_replayFlags) f = 0;
}

void ResetInputForGameStart() {
  g_mouseFlags = MouseFlags{};
  for (int32_t& f : g_replayFlags) f = 0;
  ResetPadsForGameStart();
}

void ResetInputForSceneUnload() {
  g_previousInputMask = 0;
  g_keys = KeyFlags{};
  ResetPadsForSceneUnload();
}

void ReleaseHeldInput() {
  g_keys = KeyFlags{};
  for (int p = kFirstPad; p <= kLastPad; ++p) {
    PadRecord& pad = g_pads[p];
    for (int b = 0; b < kPadButtons; ++b) {
      // Logical buttons are cleared through the mask of each pressed physical button; the axes
      // keep their values.
      if (!pad.physical[b]) continue;
      pad.physical[b] = 0;
      elSystem::SetJoyButtonsByMask(p, 0, b);
    }
  }
}

namespace elSystem {

void UpdateKeyState(int64_t virtualKey, int32_t& state) {
  // A key down for two calls and then up for two goes 1, 3, 2, 0.
  if (platform::IsVirtualKeyDown(virtualKey)) state = state == 0 ? 1 : 3;
  else state = (state == 1 || state == 3) ? 2 : 0;
}

}  // namespace elSystem
}  // namespace hv
