// The input state games read: nine key flags, the hold counters, the mouse
// flags and position, the replay flags, and the 16-bit input mask built from
// them; the frame's drain of the input event queue into that state.
#pragma once

#include <cstdint>

namespace hv {

// Held (1) or not (0), as the drain saw the keys' events.
struct KeyFlags {
  int32_t up, right, down, left;  // arrow keys
  int32_t space;
  int32_t shift;  // left Shift only
  int32_t z, x, c;
};
extern KeyFlags g_keys;

// Frames held, 0 once released.
enum HoldCounter : int {
  kHoldUp,
  kHoldRight,
  kHoldDown,
  kHoldLeft,
  kHoldSpace,
  kHoldButton1,
  kHoldButton2,
  kHoldButton3,
  kHoldButton4,
  kHoldCounterCount
};
extern int32_t g_holdCounters[kHoldCounterCount];

// The game's mouse flags: OR-ed in from the window at the start of a running
// frame, cleared after the object pass.
struct MouseFlags {
  int32_t leftClick, rightClick;    // went down this frame
  int32_t leftHeld, rightHeld;      // held
  int32_t leftDouble, rightDouble;  // double click this frame
};
extern MouseFlags g_mouseFlags;

// The mouse position in game pixels, written by the window's mouse-move
// handling and by the sMse_X / sMse_Y setters.
extern int32_t g_mouseX, g_mouseY;

// Replay flags, set by the replay command and cleared after every object
// pass: the four directions, then logical buttons 1..12.
enum ReplayFlag : int { kReplayUp, kReplayRight, kReplayDown, kReplayLeft, kReplayButton1, kReplayFlagCount = 16 };
extern int32_t g_replayFlags[kReplayFlagCount];

// The input mask of the previous CmdIfInputChanged; 0 at start and after
// every scene unload.
extern uint16_t g_previousInputMask;

// The 16-bit combination of replay flags, keys and pad 1: bits 0-3 up, right,
// down, left; bits 4-7 buttons 1-4 (with Shift, Z, X, C); bits 8-15 buttons
// 5-12.  The space bar is not part of it.
uint16_t BuildInputMask();

// Frame loop, start of a running frame: OR the window's mouse flags into the
// game's.
void MergeWindowMouseFlags(int32_t leftClick, int32_t rightClick, int32_t leftHeld, int32_t rightHeld,
                           int32_t leftDouble, int32_t rightDouble);
// Frame loop, before the object pass: drain the input events into the key
// flags and pads, then update the hold counters.
void DrainInputEvents();
// Frame loop, after the object pass: the six mouse flags and the replay
// flags := 0.
void ClearFrameInputFlags();

// Game start: the mouse flags and replay flags := 0; every pad's X and Y
// axes and logical buttons := 0 and its button b drives logical button b.
void ResetInputForGameStart();
// Scene unload: the previous input mask and the nine key flags := 0; every
// pad's X and Y axes and logical buttons := 0, its mapping kept.
void ResetInputForSceneUnload();
// The keys and pad buttons the game sees held are released (the devices stop
// reporting while the application is inactive).
void ReleaseHeldInput();

namespace elSystem {
// The four-state tracker of a virtual key: 0 up, 1 pressed now, 3 held,
// 2 released now.  Keys outside 0..255 are never down.
void UpdateKeyState(int64_t virtualKey, int32_t& state);
}  // namespace elSystem

}  // namespace hv
