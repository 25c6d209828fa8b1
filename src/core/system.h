// Shell services every subsystem leans on: the error box, the fatal flag,
// the executable's directory, the desktop's size and depth, the frame clock.
#pragma once

#include <cstdint>
#include <string>

namespace hv {

// The caption of every message box the player shows.
inline constexpr const char* kCaption = "Halvorine v2.6.3";

// Set by every failure that ends the application; the frame loop runs the
// orderly shutdown when it finds it.
extern bool g_fatal;

namespace elSystem {

// Shows message (UTF-8; game-data texts are converted from CP932 first) in a
// warning box captioned kCaption; where names the reporting operation and is
// not shown.  Returns 0, which the reporting operation returns as its own
// failure.
int ShowError(const char* message, const char* where);

// The executable's directory with a trailing '/' (see
// platform::ExecutableDirectory); worked out on every call.
const std::string& GetExeDirectory();

// The desktop's resolution and bits per pixel.
void GetDesktopSize(int& width, int& height);
int GetDesktopBitDepth();

// Frame time := 0, frame clock := now.
void ResetFrameClock();

}  // namespace elSystem
}  // namespace hv
