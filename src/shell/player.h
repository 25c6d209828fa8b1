// The player's start-up and message loop.
#pragma once

#include "platform/window_events.h"

namespace hv {

// The whole run: options, the project file and its settings, the window
// mode, the window, the screen, then the message loop, one frame per idle
// pass.  Returns 0 when the loop ends or start-up fails.
int RunPlayer(int argc, const char* const* argv);

// Start-up up to the window and screen; false when the run ends here.
bool StartPlayer(int argc, const char* const* argv);

// The message loop: messages first; with none waiting, a frame step unless
// the window is minimised or the application inactive (and "-nostop" is not
// given).  Returns 0 on the quit message.
int RunMessageLoop();

// The shell's handling of one window message (closing, minimising, focus,
// exposure), then the window procedure's.
void DispatchWindowEvent(const platform::WindowEvent& event);

}  // namespace hv
