// The game window on SDL, and the translation of SDL's events into the
// window messages the shell handles.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/window_events.h"

namespace hv::platform {

namespace {

SDL_Window* g_window = nullptr;
// Stays set when the window is destroyed, so a later window reuses the running video subsystem.
bool g_videoStarted = false;
// 0 until SDL has assigned a type. Atomic, so that PostMediaNotify can read it on a different
// thread from the one that starts video.
std::atomic<uint32_t> g_mediaEventType{0};
// A flag and not a queue: several PostQuit calls before the next poll give one Quit event.
bool g_quitPosted = false;
std::vector<RawEventObserver> g_observers;

// Does its work once; a failed start leaves g_videoStarted clear, so the next call tries again.
bool StartVideo() {
  if (g_videoStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "halvorine: no display: %s\n", SDL_GetError());
    return false;
  }
  g_videoStarted = true;
  const uint32_t type = SDL_RegisterEvents(1);
  // SDL returns (uint32_t)-1 when no event number is left. The window still works then, but
  // PostMediaNotify refuses every notice.
  if (type != static_cast<uint32_t>(-1)) g_mediaEventType = type;
  return true;
}

void SetModifiers(WindowEvent& ev, uint16_t mod) {
  ev.alt = (mod & KMOD_ALT) != 0;
  ev.shift = (mod & KMOD_SHIFT) != 0;
  ev.ctrl = (mod & KMOD_CTRL) != 0;
}

MouseButton ButtonOf(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_X1: return MouseButton::X1;
    case SDL_BUTTON_X2: return MouseButton::X2;
    default: return MouseButton::None;
  }
}

// Translates one SDL event; false for events the shell has no message for.
bool Translate(const SDL_Event& e, WindowEvent& ev) {
  // Fields that a case below does not set keep their defaults instead of values from the previous
  // event.
  ev = WindowEvent{};
  ev.timestamp = e.common.timestamp;
  switch (e.type) {
    case SDL_QUIT:
      ev.kind = WindowEventKind::Close;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: ev.kind = WindowEventKind::Close; return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: ev.kind = WindowEventKind::Minimised; return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: ev.kind = WindowEventKind::Restored; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.kind = WindowEventKind::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: ev.kind = WindowEventKind::FocusLost; return true;
        case SDL_WINDOWEVENT_EXPOSED: ev.kind = WindowEventKind::Expose; return true;
        case SDL_WINDOWEVENT_MOVED:
          ev.kind = WindowEventKind::Moved;
          ev.x = e.window.data1;
          ev.y = e.window.data2;
          return true;
        // Sent for size changes made by the program as well as by the user. x and y carry the new
        // width and height here.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          ev.kind = WindowEventKind::Resized;
          ev.x = e.window.data1;
          ev.y = e.window.data2;
          return true;
        default: return false;
      }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ev.kind = e.type == SDL_KEYDOWN ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
      ev.scancode = e.key.keysym.scancode;
      ev.keycode = e.key.keysym.sym;
      ev.repeat = e.key.repeat != 0;
      SetModifiers(ev, e.key.keysym.mod);
      return true;
    case SDL_MOUSEMOTION:
      ev.kind = WindowEventKind::MouseMove;
      ev.x = e.motion.x;
      ev.y = e.motion.y;
      // SDL's mouse events carry no modifiers, so the keyboard state is read now, at translation
      // time, for this case and for the buttons.
      SetModifiers(ev, static_cast<uint16_t>(SDL_GetModState()));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::MouseButtonDown : WindowEventKind::MouseButtonUp;
      ev.button = ButtonOf(e.button.button);
      ev.clicks = e.button.clicks;
      ev.x = e.button.x;
      ev.y = e.button.y;
      SetModifiers(ev, static_cast<uint16_t>(SDL_GetModState()));
      return true;
    case SDL_MOUSEWHEEL:
      ev.kind = WindowEventKind::MouseWheel;
      // A flipped wheel reports the opposite sign: y = -1 with FLIPPED becomes 1.
      ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      return true;
    default:
      // The type is known only at run time, so it cannot be a case label.
      if (g_mediaEventType != 0 && e.type == g_mediaEventType) {
        ev.kind = WindowEventKind::MediaNotify;
        ev.code = e.user.code;
        // Undoes the casts of PostMediaNotify; a negative value such as -5 survives the trip
        // through the pointer.
        ev.data1 = static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data1));
        ev.data2 = static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data2));
        return true;
      }
      return false;
  }
}

}  // namespace

bool CreateGameWindow(const WindowSpec& spec) {
  // An existing window is kept as it is and spec is ignored.
  if (g_window) return true;
  if (!StartVideo()) return false;
  uint32_t flags = SDL_WINDOW_SHOWN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // Full screen wins when both options are set.
  if (spec.fullScreenDesktop) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else if (spec.borderless) {
    flags |= SDL_WINDOW_BORDERLESS;
    x = 0;
    y = 0;
  }
  // Sizes of zero or less become 1, so SDL is never asked for an empty window.
  const int w = std::max(spec.clientWidth, 1), h = std::max(spec.clientHeight, 1);
  g_window = SDL_CreateWindow(spec.titleUtf8.c_str(), x, y, w, h, flags);
  if (!g_window) {
    std::fprintf(stderr, "halvorine: cannot create the window: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

void DestroyGameWindow() {
  if (g_window) SDL_DestroyWindow(g_window);
  // Cleared so that the functions testing g_window see no window and CreateGameWindow can open a
  // new one.
  g_window = nullptr;
}

bool HasGameWindow() { return g_window != nullptr; }

WindowHandle GameWindowHandle() { return g_window; }

void SetGameWindowTitle(const std::string& utf8) {
  if (g_window) SDL_SetWindowTitle(g_window, utf8.c_str());
}

bool GameWindowMinimised() {
  if (!g_window) return false;
  // A hidden window counts as minimised, matching how Translate reports HIDDEN.
  return (SDL_GetWindowFlags(g_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

bool GameWindowHasFocus() {
  if (!g_window) return false;
  return (SDL_GetWindowFlags(g_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void GetClientOrigin(int& x, int& y) {
  x = y = 0;
  if (g_window) SDL_GetWindowPosition(g_window, &x, &y);
}

bool CursorInsideClient() {
  // SDL_GetMouseState gives coordinates relative to the window with mouse focus, so they mean
  // something here only when that is the game window.
  if (!g_window || SDL_GetMouseFocus() != g_window) return false;
  int mx = 0, my = 0, w = 0, h = 0;
  SDL_GetMouseState(&mx, &my);
  SDL_GetWindowSize(g_window, &w, &h);
  return mx >= 0 && my >= 0 && mx < w && my < h;
}

void SetCursorVisible(bool visible) {
  // A request made before video has started is dropped, not remembered.
  if (g_videoStarted) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WarpCursorInClient(int x, int y) {
  if (g_window) SDL_WarpMouseInWindow(g_window, x, y);
}

void AddRawEventObserver(RawEventObserver observer) {
  // Ignores null and duplicates, so an observer is called once per event and one removal is
  // enough.
  if (observer && std::find(g_observers.begin(), g_observers.end(), observer) == g_observers.end())
    g_observers.push_back(observer);
}

void RemoveRawEventObserver(RawEventObserver observer) {
  g_observers.erase(std::remove(g_observers.begin(), g_observers.end(), observer), g_observers.end());
}

bool PollWindowEvent(WindowEvent& ev) {
  // Quit overtakes everything still in SDL's queue and is delivered even if video never started.
  if (g_quitPosted) {
    g_quitPosted = false;
    ev = WindowEvent{};
    ev.kind = WindowEventKind::Quit;
    return true;
  }
  if (!g_videoStarted) return false;
  SDL_Event e;
  // Events without a translation are consumed and the loop goes on, so false means the queue ran
  // empty, not that one event was skipped.
  while (SDL_PollEvent(&e)) {
    if (!g_observers.empty()) {
      const RawEvent raw{e.type, e.common.timestamp};
      // An observer must not add or remove observers from inside this call, as that would
      // invalidate the loop's iterators.
      for (RawEventObserver o : g_observers) o(raw);
    }
    if (Translate(e, ev)) return true;
  }
  return false;
}

void WaitWindowEvent() {
  // A posted quit lives outside SDL's queue and would not wake the wait, so return at once and let
  // PollWindowEvent deliver it.
  if (!g_videoStarted || g_quitPosted) return;
  // A bounded wait: the loop re-checks its state even when nothing arrives.
  SDL_WaitEventTimeout(nullptr, 100);
}

bool PostMediaNotify(int32_t code, int32_t data1, int32_t data2) {
  const uint32_t type = g_mediaEventType;
  if (type == 0) return false;
  SDL_Event e{};
  e.type = type;
  e.user.code = code;
  e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(data1));
  e.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(data2));
  // SDL returns 0 for a filtered event and a negative value on error; both count as not posted.
  return SDL_PushEvent(&e) == 1;
}

// Goes through SDL's queue, so events already waiting come first, observers see it, and Translate
// turns it into Close like a click on the close button.
void PostWindowClose() {
  if (!g_videoStarted) return;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = g_window ? SDL_GetWindowID(g_window) : 0;
  SDL_PushEvent(&e);
}

// Takes effect at the next PollWindowEvent.
void PostQuit() { g_quitPosted = true; }

}  // namespace hv::platform
