// Input through the real SDL event path, headless: keyboard and mouse events
// pushed into SDL's queue, joysticks attached as SDL virtual joysticks before
// the input set-up opens them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/input_queue.h"
#include "core/input_state.h"
#include "core/pad_record.h"
#include "shell/process_state.h"

namespace hv::test {

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    ResetProcessState();
  }

  void TearDown() override {
    elSystem::SetInputActive(1);
    elSystem::SetActivationHook(nullptr);
    elSystem::ShutdownInput();
    for (SDL_Joystick* j : joysticks_) SDL_JoystickClose(j);
    joysticks_.clear();
    while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0)) SDL_JoystickDetachVirtual(0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
  }

  // Attaches n virtual joysticks (before StartInput); their handles follow in joy(i).
  void AttachJoysticks(int n, int axes = 6, int buttons = 16, int hats = 1) {
    for (int i = 0; i < n; ++i) {
      const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, hats);
      ASSERT_GE(index, 0) << SDL_GetError();
      SDL_Joystick* j = SDL_JoystickOpen(index);
      ASSERT_NE(j, nullptr) << SDL_GetError();
      joysticks_.push_back(j);
    }
  }
  SDL_Joystick* joy(int i) { return joysticks_.at(static_cast<size_t>(i)); }

  // Sets up input and runs the first poll, which acquires the devices.
  void StartInput() {
    ASSERT_EQ(elSystem::Init(), 1);
    elSystem::PollInput();
  }

  static void PushKey(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void PushMouseButton(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void PushMouseMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  // Every event the queue hands out this frame.
  static std::vector<InputEvent> DrainEvents() {
    std::vector<InputEvent> out;
    while (elSystem::NextInputEvent()) out.push_back(g_inputEvent);
    return out;
  }

  // One running frame of the shell: poll, drain into the state, count.
  static void Frame() {
    elSystem::PollInput();
    DrainInputEvents();
  }

  std::vector<SDL_Joystick*> joysticks_;
};

}  // namespace hv::test
