// The window-mode decision at start: full screen, a window (optionally
// scaled by 2, 3, 4 or reduced to a half or a quarter) or a borderless
// desktop-sized window, and the size checks of the game area.
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "core/running_state.h"
#include "core/runtime_options.h"

namespace hv {

struct DesktopInfo {
  int32_t width = 0, height = 0, depth = 32;
};

// The question asked when the project says "ask" (start mode 1): true for
// full screen.
using AskFullScreen = bool (*)();

// The Yes/No box "フルスクリーンモードで起動しますか？".
bool AskFullScreenQuestion();

// Largest game width or height accepted from the project file or options.
inline constexpr int32_t kMaxGameSize = 8192;

// Checks the game size after the project settings and overrides: width -1
// (the desktop size) or both sides 1..kMaxGameSize.  Otherwise shows a
// message, sets the fatal flag and returns false.
bool CheckGameSize(const RuntimeOptions& o);

// Decides the window mode by the "-wm" option, or by the start mode when it
// is absent, and sets the full-screen, desktop-window, colour, client and
// present values.  A game width of -1 becomes the desktop size.
void DecideWindowMode(RuntimeOptions& o, const DesktopInfo& desktop, AskFullScreen ask);

// The rules after the decision: compositor-flush vertical sync in a window,
// no 3D without 32-bit colour, and the display depths tried by the screen.
void ApplyDisplayRules(RuntimeOptions& o, RunningState& r);

// The game window for the decided mode.
platform::WindowSpec GameWindowSpec(const RuntimeOptions& o, const DesktopInfo& desktop);

}  // namespace hv
