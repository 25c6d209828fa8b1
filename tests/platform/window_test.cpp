/*
 * Tests the window's event queue against a real SDL window, made afresh for each test and
 * destroyed after it. Tests post messages or push SDL events, then poll until nothing is left and
 * check the kinds, order and data that come out. Raw observers report into a file-wide list, which
 * outlives a single test.
 */
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/window_events.h"

namespace hv::platform {
namespace {

std::vector<uint32_t> g_seen;
void Observe(const RawEvent& e) { g_seen.push_back(e.type); }

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment; it must be set before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    WindowSpec spec;
    spec.titleUtf8 = "テスト";
    spec.clientWidth = 320;
    spec.clientHeight = 240;
    ASSERT_TRUE(CreateGameWindow(spec));
    WindowEvent ev;
    // Discards whatever creating the window queued, so that a test sees only later events.
    while (PollWindowEvent(ev)) {
    }
  }
  void TearDown() override { DestroyGameWindow(); }

  std::vector<WindowEvent> Drain() {
    std::vector<WindowEvent> out;
    WindowEvent ev;
    while (PollWindowEvent(ev)) out.push_back(ev);
    return out;
  }
};

TEST_F(WindowTest, MediaNotificationsArriveInOrderWithTheirData) {
  ASSERT_TRUE(PostMediaNotify(kMediaNotifyMci, 1, -7));
  ASSERT_TRUE(PostMediaNotify(kMediaNotifyGroupEvents, 0, 0));
  std::vector<WindowEvent> evs;
  // Other kinds may be mixed in, so only media messages are counted and compared.
  for (const WindowEvent& e : Drain())
    if (e.kind == WindowEventKind::MediaNotify) evs.push_back(e);
  ASSERT_EQ(evs.size(), 2u);
  EXPECT_EQ(evs[0].code, kMediaNotifyMci);
  EXPECT_EQ(evs[0].data1, 1);
  EXPECT_EQ(evs[0].data2, -7);
  EXPECT_EQ(evs[1].code, kMediaNotifyGroupEvents);
}

TEST_F(WindowTest, CloseAndQuitMessages) {
  PostWindowClose();
  bool sawClose = false;
  for (const WindowEvent& e : Drain()) sawClose |= e.kind == WindowEventKind::Close;
  EXPECT_TRUE(sawClose);

  // Quit comes first, once, even with other messages waiting.
  PostMediaNotify(kMediaNotifyMci, 0, 0);
  PostQuit();
  WindowEvent ev;
  ASSERT_TRUE(PollWindowEvent(ev));
  EXPECT_EQ(ev.kind, WindowEventKind::Quit);
  for (const WindowEvent& e : Drain()) EXPECT_NE(e.kind, WindowEventKind::Quit);
}

TEST_F(WindowTest, RawObserversSeeEveryEventTheQueueHandsOut) {
  g_seen.clear();
  AddRawEventObserver(Observe);
  AddRawEventObserver(Observe);  // registered once only
  SDL_Event e{};
  e.type = SDL_JOYBUTTONDOWN;  // no window message of its own
  SDL_PushEvent(&e);
  PostMediaNotify(kMediaNotifyMci, 0, 0);
  std::vector<WindowEvent> evs = Drain();
  // Removed before the assertions, since a failing ASSERT returns at once and would leave the
  // observer registered for later tests.
  RemoveRawEventObserver(Observe);
  // Two events went in; a double registration would have recorded four.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0], static_cast<uint32_t>(SDL_JOYBUTTONDOWN));
  ASSERT_EQ(evs.size(), 1u);
  EXPECT_EQ(evs[0].kind, WindowEventKind::MediaNotify);
}

}  // namespace
}  // namespace hv::platform
