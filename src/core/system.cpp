#include "core/system.h"

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "core/frame_clock.h"

namespace hv {

bool g_fatal = false;

// Stamped at static start-up so that the first frame measures from there.
uint32_t g_frameClock = platform::NowMs();
float g_frameTime = 0.0f;

namespace elSystem {

// The box needs no flip here: the presented picture is a window SDL draws
// over, and the box is a window of its own above it.
int ShowError(const char* message, const char* /*where*/) {
  platform::ShowWarningBox(kCaption, message ? message : "");
  return 0;
}

const std::string& GetExeDirectory() {
  static std::string dir;
  dir = platform::ExecutableDirectory();
  return dir;
}

void GetDesktopSize(int& width, int& height) {
  const platform::DesktopMode mode = platform::GetDesktopMode();
  width = mode.width;
  height = mode.height;
}

int GetDesktopBitDepth() { return platform::GetDesktopMode().bitsPerPixel; }

void ResetFrameClock() {
  g_frameTime = 0.0f;
  g_frameClock = platform::NowMs();
}

}  // namespace elSystem
}  // namespace hv
