/*
 * Feeds hand-made events to the window procedure and checks what they change: shutdown and
 * restart, the mouse position in game pixels, click flags, the window rectangle, cursor hiding and
 * music notifications. Small builders make the events, and the seams set by the fixture send
 * release, status and notification calls to stubs that log into one list or answer with a preset
 * mode. Options, window values and seams are process-wide, so the fixture resets them on both
 * sides of a test. Posting a close and handling it are separate steps: the tests see the first in
 * the log and pass the Close event in themselves.
 */
#include "core/input_queue.h"
#include "core/running_state.h"
#include "core/input_state.h"
#include "shell/window_proc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/screen.h"
#include "engine/object_table.h"
#include "gamedata/save_file.h"
#include "platform/window_events.h"
#include "shell/player.h"
#include "shell/restart.h"
#include "shell/run_state.h"
#include "core/runtime_options.h"
#include "shell/shutdown.h"
#include "support/save_writer.h"
#include "shell/process_state.h"

namespace hv {
namespace {

using platform::MouseButton;
using platform::WindowEvent;
using platform::WindowEventKind;

std::vector<std::string> g_calls;
void Released() { g_calls.push_back("released"); }
void PostedClose() { g_calls.push_back("postClose"); }
bool MidiOpen() { return true; }
bool CdOpen() { return true; }
std::string g_midiMode, g_cdMode;
// Answers for the CD unless the command names midi. The copy stops one byte short of size and
// strncpy fills the rest of that span with zeros, so a short mode such as stopped arrives
// terminated.
bool Status(const char* command, char* answer, int size) {
  const std::string& mode = std::strstr(command, "midi") ? g_midiMode : g_cdMode;
  std::strncpy(answer, mode.c_str(), static_cast<size_t>(size) - 1);
  return true;
}
void MidiNotify() { g_calls.push_back("midi"); }
void CdNotify() { g_calls.push_back("cd"); }
void AudioEvents() { g_calls.push_back("audio"); }
bool NoExec(const std::string&, const std::vector<std::string>&) { return false; }

WindowEvent Event(WindowEventKind kind) {
  WindowEvent ev;
  ev.kind = kind;
  return ev;
}
WindowEvent Key(int32_t scancode, bool alt) {
  WindowEvent ev = Event(WindowEventKind::KeyDown);
  ev.scancode = scancode;
  ev.alt = alt;
  return ev;
}
WindowEvent Mouse(WindowEventKind kind, MouseButton button, uint8_t clicks, int32_t x = 0, int32_t y = 0) {
  WindowEvent ev = Event(kind);
  ev.button = button;
  ev.clicks = clicks;
  ev.x = x;
  ev.y = y;
  return ev;
}

class WindowProcTest : public ::testing::Test {
 protected:
  // KeyRules calls this again for each row, so it must bring back the full start state on repeated
  // calls and not rely on TearDown having run.
  void SetUp() override {
    ResetProcessState();
    g_running.loading = false;
    g_options.fullScreen = 0;
    g_running.scene = 1;
    g_window = WindowValues{};
    g_systemKeyFlag = true;
    g_calls.clear();
    g_releaseSeams = ReleaseTestSeams{};
    g_releaseSeams.releaseScreen = Released;
    g_releaseSeams.postClose = PostedClose;
    g_windowSeams = WindowTestSeams{MidiOpen, CdOpen, Status, MidiNotify, CdNotify, AudioEvents};
    // A real exec would replace the test process; the stub starts nothing and reports failure.
    g_restartExec = NoExec;
    ResetRestartState();
    SetRestartProgram("/g/halvorine");
    g_objects.allocate(1);
  }
  void TearDown() override {
    g_releaseSeams = ReleaseTestSeams{};
    g_windowSeams = WindowTestSeams{};
    ResetRestartState();
    ResetProcessState();
    WindowEvent ev;
    // A close handled after a shutdown leaves a Quit in the process-wide queue, which the next
    // test would otherwise poll. The loop ends when the queue is empty or another kind of event
    // comes out.
    while (platform::PollWindowEvent(ev) && ev.kind == WindowEventKind::Quit) {
    }
  }
  test::TempCwd dir_;
};

// The player's own keys; none of them act while a scene loads.
TEST_F(WindowProcTest, KeyRules) {
  using std::vector;
  // Named for where it starts: from a window the restart asks for full screen and gives no colour
  // depth. The two lists below go the other way and take the depth from the desktop.
  const vector<std::string> window = {"/g/halvorine", "-reload", "-wm", "full", "-vs", "90", "-va", "90"};
  const vector<std::string> toWindow16 = {"/g/halvorine", "-reload", "-wm", "window", "-color", "16",
                                          "-vs", "90", "-va", "90"};
  const vector<std::string> toWindow32 = {"/g/halvorine", "-reload", "-wm", "window", "-color", "32",
                                          "-vs", "90", "-va", "90"};
  const struct {
    const char* what;
    int32_t scancode;
    bool alt, loading, startedFull;
    int32_t desktopDepth;
    bool shutdown;
    vector<std::string> restart;  // empty: no restart
  } cases[] = {
      {"Esc", platform::kScancodeEscape, false, false, false, 16, true, {}},
      {"Esc while loading", platform::kScancodeEscape, false, true, false, 16, false, {}},
      {"F4 alone", platform::kScancodeF4, false, false, false, 16, false, {}},
      {"Alt+F4", platform::kScancodeF4, true, false, false, 16, true, {}},
      {"Alt+F4 while loading", platform::kScancodeF4, true, true, false, 16, false, {}},
      {"Enter alone", platform::kScancodeReturn, false, false, false, 16, false, {}},
      {"Alt+Enter in a window", platform::kScancodeReturn, true, false, false, 16, true, window},
      {"Alt+keypad Enter", platform::kScancodeKeypadEnter, true, false, false, 32, true, window},
      {"Alt+Enter full screen, 16-bit desktop", platform::kScancodeReturn, true, false, true, 16, true, toWindow16},
      {"Alt+Enter full screen, 32-bit desktop", platform::kScancodeReturn, true, false, true, 32, true, toWindow32},
      {"Alt+Enter while loading", platform::kScancodeReturn, true, true, false, 16, false, {}},
      {"another key", 4, true, false, false, 16, false, {}},
  };
  for (const auto& c : cases) {
    // A shutdown or restart of the previous row is still recorded in the globals, so each row
    // starts afresh.
    SetUp();
    g_running.loading = c.loading;
    // The direction of the switch follows the requested mode: fullScreen itself stays 0 in all
    // rows.
    g_options.fullScreenRequest = c.startedFull ? 1 : 0;
    g_options.desktopDepth = c.desktopDepth;
    WindowProc(Key(c.scancode, c.alt));
    EXPECT_EQ(g_shutdownDone, c.shutdown) << c.what;
    EXPECT_EQ(RestartPending(), !c.restart.empty()) << c.what;
    if (!c.restart.empty()) {
      EXPECT_EQ(PendingRestartArguments(), c.restart) << c.what;
      EXPECT_EQ(test::ReadFileBytes(kHandOverFileName), BuildSaveImage()) << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(kHandOverFileName)) << c.what;
    }
    // Otherwise the next row without a restart would find this file and fail its exists check.
    std::filesystem::remove(kHandOverFileName);
  }
}

// Keys held with Alt are system keys: before input is set up they are
// swallowed, plain keys are not.
TEST_F(WindowProcTest, SystemKeysWaitForInput) {
  g_systemKeyFlag = false;
  WindowProc(Key(platform::kScancodeReturn, true));
  WindowProc(Key(platform::kScancodeF4, true));
  EXPECT_FALSE(RestartPending());
  EXPECT_FALSE(g_shutdownDone);
  WindowProc(Key(platform::kScancodeEscape, false));
  EXPECT_TRUE(g_shutdownDone);
}

TEST_F(WindowProcTest, MouseMovesInGamePixels) {
  // The game is 640 x 480 here, and results round down: with a 1280 wide picture, 641 becomes 320.
  // In full screen the picture keeps its 4:3 shape, so 1920 x 1080 shows it 1440 wide with 240
  // pixels free on each side: 1679 gives 1439 * 640 / 1440 = 639, while 10 lies left of the
  // picture and is held at 0. With a client size of 0 there is nothing to scale by and the
  // position passes unchanged.
  const struct {
    const char* what;
    bool full;
    int32_t presentW, presentH, clientW, clientH;
    int32_t x, y, gx, gy;
  } cases[] = {
      {"unscaled", false, 0, 0, 0, 0, 123, 45, 123, 45},
      {"w2", false, 1280, 960, 0, 0, 640, 480, 320, 240},
      {"w2 odd pixel", false, 1280, 960, 0, 0, 641, 3, 320, 1},
      {"w3", false, 1920, 1440, 0, 0, 3, 1439, 1, 479},
      {"wh", false, 320, 240, 0, 0, 100, 50, 200, 100},
      {"wq", false, 160, 120, 0, 0, 159, 119, 636, 476},
      {"full screen, wide desktop, left edge", true, 0, 0, 1920, 1080, 240, 0, 0, 0},
      {"full screen, wide desktop, centre", true, 0, 0, 1920, 1080, 960, 540, 320, 240},
      {"full screen, wide desktop, last pixel", true, 0, 0, 1920, 1080, 1679, 1079, 639, 479},
      {"full screen, left of the picture", true, 0, 0, 1920, 1080, 10, 5, 0, 2},
      {"full screen, right of the picture", true, 0, 0, 1920, 1080, 1900, 5, 639, 2},
      {"full screen, tall desktop", true, 0, 0, 1280, 1024, 640, 32, 320, 0},
      {"full screen, size unknown", true, 0, 0, 0, 0, 17, 18, 17, 18},
  };
  for (const auto& c : cases) {
    g_options.fullScreen = c.full ? 1 : 0;
    g_options.presentWidth = c.presentW;
    g_options.presentHeight = c.presentH;
    // The size goes first, because the move is converted with the client size last reported.
    WindowEvent size = Event(WindowEventKind::Resized);
    size.x = c.clientW;
    size.y = c.clientH;
    WindowProc(size);
    WindowEvent move = Event(WindowEventKind::MouseMove);
    move.x = c.x;
    move.y = c.y;
    WindowProc(move);
    EXPECT_EQ(g_mouseX, c.gx) << c.what;
    EXPECT_EQ(g_mouseY, c.gy) << c.what;
  }

  // Once the screen is set up its own picture rectangle decides: an 800 x 600
  // surface letterboxed into a 1400 x 900 desktop window.
  g_options.fullScreen = 0;
  g_screen.ready = true;
  g_screen.surfaceWidth = 800;
  g_screen.surfaceHeight = 600;
  // 1200 x 900 pixels show 800 x 600, a factor of 1.5: x 700 gives (700 - 100) / 1.5 = 400, and y
  // 10 gives 6 after rounding down. Points outside are held at the nearest edge, so 1350, 2000
  // becomes 799, 599.
  g_screen.presentRect = platform::Rect{100, 0, 1300, 900};
  const struct {
    int32_t x, y, gx, gy;
  } screenCases[] = {{100, 0, 0, 0}, {1299, 899, 799, 599}, {700, 450, 400, 300}, {50, 10, 0, 6}, {1350, 2000, 799, 599}};
  for (const auto& c : screenCases) {
    int32_t gx, gy;
    ClientToGame(c.x, c.y, gx, gy);
    EXPECT_EQ(gx, c.gx) << c.x << "," << c.y;
    EXPECT_EQ(gy, c.gy) << c.x << "," << c.y;
  }
  g_screen = ScreenState{};
}

// The second press of a double click counts as a double click only; the
// third starts again as a plain click.
TEST_F(WindowProcTest, DoubleClicksAsTheSystemCountsThem) {
  WindowProc(Mouse(WindowEventKind::MouseButtonDown, MouseButton::Left, 1));
  EXPECT_TRUE(g_window.leftHeld && g_window.leftClick);
  EXPECT_FALSE(g_window.leftDoubleClick);
  WindowProc(Mouse(WindowEventKind::MouseButtonUp, MouseButton::Left, 1));
  EXPECT_FALSE(g_window.leftHeld);
  ClearMouseClicks();
  WindowProc(Mouse(WindowEventKind::MouseButtonDown, MouseButton::Left, 2));
  EXPECT_TRUE(g_window.leftDoubleClick);
  EXPECT_FALSE(g_window.leftHeld);
  EXPECT_FALSE(g_window.leftClick);
  WindowProc(Mouse(WindowEventKind::MouseButtonUp, MouseButton::Left, 2));
  ClearMouseClicks();
  EXPECT_FALSE(g_window.leftDoubleClick);
  WindowProc(Mouse(WindowEventKind::MouseButtonDown, MouseButton::Left, 3));
  EXPECT_TRUE(g_window.leftHeld && g_window.leftClick);
  EXPECT_FALSE(g_window.leftDoubleClick);
  // Odd counts are plain presses and even ones double clicks, so the fourth is a double click
  // again.
  WindowProc(Mouse(WindowEventKind::MouseButtonDown, MouseButton::Left, 4));
  EXPECT_TRUE(g_window.leftDoubleClick);

  WindowProc(Mouse(WindowEventKind::MouseButtonDown, MouseButton::Right, 1));
  // No ClearMouseClicks comes between the two presses, so the held and click flags of the first
  // stay set beside the double click.
  WindowProc(Mouse(WindowEventKind::MouseButtonDown, MouseButton::Right, 2));
  EXPECT_TRUE(g_window.rightHeld && g_window.rightClick && g_window.rightDoubleClick);
  WindowProc(Mouse(WindowEventKind::MouseButtonUp, MouseButton::Right, 1));
  EXPECT_FALSE(g_window.rightHeld);
  EXPECT_TRUE(g_window.leftHeld);  // the left button is still down

  WindowValues before = g_window;
  WindowProc(Mouse(WindowEventKind::MouseButtonDown, MouseButton::Middle, 1));
  EXPECT_EQ(std::memcmp(&before, &g_window, sizeof before), 0);
}

TEST_F(WindowProcTest, GameShutdownPostsTheCloseThatEndsTheLoop) {
  WindowProc(Key(platform::kScancodeEscape, false));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"released", "postClose"}));
  // The runtime is already shut down when the posted close arrives, so handling it logs no further
  // call and queues the Quit that ends the loop.
  DispatchWindowEvent(Event(WindowEventKind::Close));
  EXPECT_EQ(g_calls.size(), 2u);
  WindowEvent ev;
  ASSERT_TRUE(platform::PollWindowEvent(ev));
  EXPECT_EQ(ev.kind, WindowEventKind::Quit);
}

TEST_F(WindowProcTest, WindowStateMessages) {
  WindowEvent moved = Event(WindowEventKind::Moved);
  moved.x = -20;
  moved.y = 35;
  g_options.presentWidth = 1280;
  g_options.presentHeight = 960;
  WindowProc(moved);
  // The far corner is the origin plus the present size: -20 + 1280 = 1260 and 35 + 960 = 995. A
  // negative origin is kept as it is.
  EXPECT_EQ(g_window.originX, -20);
  EXPECT_EQ(g_window.presentRight, 1260);
  EXPECT_EQ(g_window.presentBottom, 995);
  int32_t l, t, r, b;
  CursorClipRect(l, t, r, b);
  EXPECT_EQ(r - l, 1280);  // a scaled window clips to its present size
  EXPECT_EQ(b - t, 960);

  // Full screen hides the cursor over the window; losing the focus shows it.
  g_options.fullScreen = 1;
  WindowProc(Event(WindowEventKind::MouseMove));
  EXPECT_TRUE(g_frameLoop.cursorHidden);
  DispatchWindowEvent(Event(WindowEventKind::FocusLost));
  EXPECT_FALSE(g_frameLoop.cursorHidden);
  g_frameLoop = FrameLoopState{};
}

TEST_F(WindowProcTest, MusicAndMediaNotifications) {
  WindowEvent mci = Event(WindowEventKind::MediaNotify);
  mci.code = platform::kMediaNotifyMci;
  // The event does not say which device ended, so both are asked for their mode and the one that
  // answers stopped is notified.
  mci.data1 = 1;
  g_midiMode = "stopped";
  g_cdMode = "playing";
  WindowProc(mci);
  EXPECT_EQ(g_calls, std::vector<std::string>{"midi"});
  g_calls.clear();
  g_midiMode = "paused";
  g_cdMode = "stopped";
  WindowProc(mci);
  EXPECT_EQ(g_calls, std::vector<std::string>{"cd"});
  g_calls.clear();
  mci.data1 = 2;  // not a successful end
  WindowProc(mci);
  EXPECT_TRUE(g_calls.empty());
  // Group events go to the audio handler; the CD still answers stopped here, yet no cd call
  // follows.
  WindowEvent group = Event(WindowEventKind::MediaNotify);
  group.code = platform::kMediaNotifyGroupEvents;
  WindowProc(group);
  EXPECT_EQ(g_calls, std::vector<std::string>{"audio"});
}

}  // namespace
}  // namespace hv
