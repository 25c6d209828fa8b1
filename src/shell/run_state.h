// Run states and the frame functions: RunInitFrame sets the game up and
// picks up the scene of a restarted process; RunGameFrame loads a pending
// scene a step per frame or runs one frame of the game.
#pragma once

#include <cstdint>

#include "shell/frame_pacing.h"

namespace hv {

enum RunState : int32_t { kRunStateNone = 0, kRunStateStartUp = 1, kRunStateRunning = 2 };

struct FrameLoopState {
  int32_t runState = kRunStateNone;
  bool firstRunDone = false;  // RunInitFrame has run its first part
  bool screenFailed = false;  // the screen set-up failed: the next frame shuts down
  uint32_t frameStart = 0;    // time stamp taken right after the input poll
  FramePacer pacer;
  bool active = true;         // the application is active (has the focus)
  bool minimised = false;
  bool cursorHidden = false;
};

extern FrameLoopState g_frameLoop;

// Fills the dispatch tables, builds the maths tables and the internal
// images, and resets the game state for scene 1.
void InitGame();
// RunState 1: first call InitGame, second call the restarted scene and
// RunState 2.
void RunInitFrame();
// RunState 2: one step of a pending scene load, or one frame of the game.
void RunGameFrame();
// One frame step of the message loop: frame time, input poll, the frame of
// the run state, the click flags and the cursor.
void RunFrameStep();

// The texts of the frame loop's boxes.
inline constexpr const char* kSceneLoadFailedFormat =
    "シーン:#%d のイベントファイルの呼び出しに失敗しました。\nアプリケーションを終了します。";
inline constexpr const char* kHandOverReadFailed =
    "一時退避データの読込みに失敗しました。\nアプリケーションを終了します。";
inline constexpr const char* kSaveReadFailed = "データの読込みに失敗しました。\nアプリケーションを終了します。";

}  // namespace hv
