/*
 * Turns window events into the mouse, window and media state that the game reads, and into
 * shutdowns and restarts. WindowProc dispatches each event; moves and resizes update the window
 * values, from which the picture's rectangle is derived while the screen is not set up. Mouse
 * positions are mapped through that rectangle into game pixels. Click flags stay set until
 * ClearMouseClicks, while held flags end with the button's release.
 */
#include "shell/window_proc.h"
#include "core/running_state.h"

#include <algorithm>
#include <cstring>

#include "draw/screen.h"
#include "engine/variables.h"
#include "gamedata/save_file.h"
#include "platform/window.h"
#include "core/input_queue.h"
#include "core/input_state.h"
#include "shell/restart.h"
#include "shell/run_state.h"
#include "core/runtime_options.h"
#include "shell/shutdown.h"
#include "sound/cd_midi.h"
#include "sound/media_groups.h"

namespace hv {

WindowValues g_window;

namespace {

bool MidiOpen() { return g_midi.open != 0; }
bool CdOpen() { return g_cd.open != 0; }
// A zero result from SendMci means success, so true here means the answer can be read.
bool MciStatus(const char* command, char* answer, int size) { return elSound::SendMci(command, answer, size) == 0; }

}  // namespace

// Filled by position; MediaNotify tests these pointers before use, so a test may leave them null.
WindowTestSeams g_windowSeams{MidiOpen, CdOpen, MciStatus, elSound::OnMidiNotify, elSound::OnCdNotify,
                              elSound::PollAudioEvents};

namespace {

using platform::MouseButton;
using platform::WindowEvent;
using platform::WindowEventKind;

void Call(void (*f)()) {
  if (f) f();
}

bool FullScreen() { return g_options.fullScreen == 1; }

// The picture fitted into the full-screen window, centred, keeping its shape.
void FullScreenPictureRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  const int64_t cw = g_window.clientWidth, ch = g_window.clientHeight;
  // The lower limit of 1 keeps an unresolved width of -1 or a zero out of the divisions below.
  const int64_t gw = std::max(g_options.gameWidth, 1), gh = std::max(g_options.gameHeight, 1);
  if (cw <= 0 || ch <= 0) {
    x = y = 0;
    w = static_cast<int32_t>(gw);
    h = static_cast<int32_t>(gh);
    return;
  }
  // Compares cw / gw with ch / gh by cross-multiplying in 64 bits, so nothing is rounded. For 640
  // x 480 in a 1920 x 1080 window, 921600 exceeds 691200, so the height limits: h is 1080, w is
  // 1440 and x is 240.
  if (cw * gh <= ch * gw) {
    w = static_cast<int32_t>(cw);
    h = static_cast<int32_t>(std::max<int64_t>(cw * gh / gw, 1));
  } else {
    h = static_cast<int32_t>(ch);
    w = static_cast<int32_t>(std::max<int64_t>(ch * gw / gh, 1));
  }
  x = static_cast<int32_t>((cw - w) / 2);
  y = static_cast<int32_t>((ch - h) / 2);
}

void SetPresentRect() {
  g_window.presentLeft = g_window.originX;
  g_window.presentTop = g_window.originY;
  g_window.presentRight = g_window.originX + PresentWidth();
  g_window.presentBottom = g_window.originY + PresentHeight();
}

// The music devices report a finished play; each open device is asked
// whether it has stopped.
void MediaNotify(const WindowEvent& ev) {
  if (ev.code == platform::kMediaNotifyGroupEvents) {
    Call(g_windowSeams.pollAudioEvents);
    return;
  }
  if (ev.code != platform::kMediaNotifyMci || ev.data1 != 1 || !g_windowSeams.mciStatus) return;
  char answer[32];
  auto stopped = [&answer](const char* command) {
    // Both queries share the buffer, so it is cleared to keep an earlier answer from being
    // compared again.
    std::memset(answer, 0, sizeof answer);
    return g_windowSeams.mciStatus(command, answer, sizeof answer) && std::strncmp(answer, "st", 2) == 0;
  };
  // The event is not used to tell which device finished, so both are asked. The open test comes
  // first, so a closed device gets no command.
  if (g_windowSeams.midiOpen && g_windowSeams.midiOpen() && stopped("status midi mode"))
    Call(g_windowSeams.onMidiNotify);
  if (g_windowSeams.cdOpen && g_windowSeams.cdOpen() && stopped("status cdaudio mode"))
    Call(g_windowSeams.onCdNotify);
}

void MouseButtonDown(const WindowEvent& ev) {
  // The second press of a double click is a double click only, as the
  // system counts them: the third press starts again as a plain click.
  const bool dbl = ev.clicks >= 2 && ev.clicks % 2 == 0;
  // Presses counted 1, 2, 3, 4 come out as plain, double, plain, double. A double click sets
  // neither the held nor the click flag.
  if (ev.button == MouseButton::Left) {
    if (dbl) {
      g_window.leftDoubleClick = true;
    } else {
      g_window.leftHeld = true;
      g_window.leftClick = true;
    }
  } else if (ev.button == MouseButton::Right) {
    if (dbl) {
      g_window.rightDoubleClick = true;
    } else {
      g_window.rightHeld = true;
      g_window.rightClick = true;
    }
  }
}

}  // namespace

// A present size of 0 or less means no scaling was chosen, and the picture has the game's own
// size.
int32_t PresentWidth() { return g_options.presentWidth > 0 ? g_options.presentWidth : g_options.gameWidth; }
int32_t PresentHeight() { return g_options.presentHeight > 0 ? g_options.presentHeight : g_options.gameHeight; }

// The picture's rectangle in window pixels and the surface it shows: the
// screen's own once it is set up, else worked out from the options.
void PictureRect(platform::Rect& rect, int32_t& sw, int32_t& sh) {
  sw = g_options.gameWidth;
  sh = g_options.gameHeight;
  // The surface size can differ from the game size, so it is taken along with the screen's
  // rectangle when it is valid.
  if (g_screen.ready && !g_screen.presentRect.empty()) {
    rect = g_screen.presentRect;
    if (g_screen.surfaceWidth > 0 && g_screen.surfaceHeight > 0) {
      sw = g_screen.surfaceWidth;
      sh = g_screen.surfaceHeight;
    }
    return;
  }
  if (FullScreen()) {
    int32_t px, py, pw, ph;
    FullScreenPictureRect(px, py, pw, ph);
    rect = platform::Rect{px, py, px + pw, py + ph};
    return;
  }
  rect = platform::Rect{0, 0, PresentWidth(), PresentHeight()};
}

void ClientToGame(int32_t x, int32_t y, int32_t& gx, int32_t& gy) {
  platform::Rect r;
  int32_t sw, sh;
  PictureRect(r, sw, sh);
  // The ratio first, in single precision, then the position scaled by it.
  const float rx = static_cast<float>(sw) / static_cast<float>(std::max(r.width(), 1));
  // The divisor is at least 1, so an empty rectangle cannot divide by zero. A 640 x 480 surface
  // shown at 1280 x 960 gives a ratio of 0.5, so window position (300, 100) becomes (150, 50).
  const float ry = static_cast<float>(sh) / static_cast<float>(std::max(r.height(), 1));
  gx = TruncToInt(static_cast<float>(int64_t{x} - r.left) * rx);
  gy = TruncToInt(static_cast<float>(int64_t{y} - r.top) * ry);
  // Over the bars around a letterboxed picture the mouse stays on its edge.
  if (r.left != 0 || r.top != 0 || FullScreen()) {
    // With a picture starting at x 240, a mouse at x 100 gives a negative value and ends at 0. In
    // a plain window at (0, 0) positions are not limited and may lie outside the picture.
    gx = std::clamp(gx, 0, std::max(sw - 1, 0));
    gy = std::clamp(gy, 0, std::max(sh - 1, 0));
  }
}

void CursorClipRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
  // In the same coordinates as the window's origin, and worked out anew from the current options
  // on each call.
  left = g_window.originX;
  top = g_window.originY;
  right = g_window.originX + PresentWidth();
  bottom = g_window.originY + PresentHeight();
}

void ClearMouseClicks() {
  // The held flags stay untouched, so a button kept down is still seen as held in later frames.
  g_window.leftClick = g_window.rightClick = false;
  g_window.leftDoubleClick = g_window.rightDoubleClick = false;
}

void SetCursorHidden(bool hidden) {
  // The flag mirrors the last state sent to the platform, so repeated mouse moves cause no further
  // calls.
  if (g_frameLoop.cursorHidden == hidden) return;
  g_frameLoop.cursorHidden = hidden;
  platform::SetCursorVisible(!hidden);
}

void HandleKeyDown(int32_t scancode, bool alt) {
  // While loading is set, keys are dropped here, Escape and Alt+F4 included.
  if (g_running.loading) return;
  switch (scancode) {
    case platform::kScancodeReturn:
    case platform::kScancodeKeypadEnter:
      if (!alt) return;
      // Written before the restart, whose shutdown releases the scene data.
      WriteHandOverFile();
      // Decided by the requested mode, not by fullScreen, which the window rule can also set on a
      // desktop below 16 bits. Leaving full screen passes window mode 2 with the desktop's colour
      // depth; the other way keeps the colour setting and passes mode 1.
      if (g_options.fullScreenRequest == 1) {
        RestartWithOptions(g_options.desktopDepth == 32 ? 2 : 1, 2);
      } else {
        RestartWithOptions(0, 1);
      }
      return;
    case platform::kScancodeEscape:
      ShutdownPlayer();
      return;
    case platform::kScancodeF4:
      if (alt) ShutdownPlayer();
      return;
    default:
      return;
  }
}

void WindowProc(const WindowEvent& ev) {
  switch (ev.kind) {
    case WindowEventKind::Moved:
      // For a move, x and y are the new origin; for a resize the same fields carry the client
      // size.
      g_window.originX = ev.x;
      g_window.originY = ev.y;
      SetPresentRect();
      return;
    case WindowEventKind::Resized:
      g_window.clientWidth = ev.x;
      g_window.clientHeight = ev.y;
      return;
    case WindowEventKind::KeyDown:
      // Keys held with Alt are system keys, which wait for input to be set up.
      if (ev.alt && !g_systemKeyFlag) return;
      HandleKeyDown(ev.scancode, ev.alt);
      return;
    case WindowEventKind::MouseMove:
      if (FullScreen()) SetCursorHidden(true);
      ClientToGame(ev.x, ev.y, g_mouseX, g_mouseY);
      return;
    case WindowEventKind::MouseButtonDown:
      MouseButtonDown(ev);
      return;
    case WindowEventKind::MouseButtonUp:
      // Clears the flag after a double click too, where it was not set by the second press.
      if (ev.button == MouseButton::Left) g_window.leftHeld = false;
      if (ev.button == MouseButton::Right) g_window.rightHeld = false;
      return;
    case WindowEventKind::MediaNotify:
      MediaNotify(ev);
      return;
    default:
      return;
  }
}

}  // namespace hv
