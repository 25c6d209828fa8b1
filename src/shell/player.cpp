#include "shell/player.h"
#include "core/running_state.h"

#include <ctime>
#include <string>

#include "d3d/device.h"
#include "d3d/flats.h"
#include "draw/screen.h"
#include "gamedata/scene_file.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "core/input_queue.h"
#include "shell/options.h"
#include "shell/run_state.h"
#include "core/process_flags.h"
#include "core/runtime_options.h"
#include "shell/shell_seams.h"
#include "core/system.h"
#include "shell/sound_setup.h"
#include "shell/window_mode.h"
#include "sound/cd_midi.h"
#include "sound/pxtone.h"
#include "sound/sound_effects.h"
#include "engine/random.h"
#include "shell/shutdown.h"
#include "shell/window_proc.h"

namespace hv {

bool StartPlayer(int argc, const char* const* argv) {
  if (argc > 0 && argv && argv[0]) platform::SetStartPath(argv[0]);
  g_commandLine = BuildCommandLine(argc, argv);
  g_running.loading = true;
  g_running.sReload = 0;
  const std::string exeDir = elSystem::GetExeDirectory();
  LoadPxtoneLibrary(exeDir);

  OptionOverrides overrides;
  ParseOptions(g_commandLine.optionsText, g_options, g_running, overrides);
  // Game folders copied from discs that ignore case may spell it SCENE.SCN.
  LoadSceneFile(platform::ResolveDataPath(exeDir, "scene.scn"));

  g_options.gameWidth = 640;
  g_options.gameHeight = 480;
  g_options.startMode = 1;
  g_options.color32 = 0;
  SetAngleUnits(g_options.angle, 256);
  g_options.mode3D = 0;
  g_running.viewOffsetX = g_running.viewOffsetY = 0;
  if (g_fatal) return false;

  if (!ApplyProjectSettings(g_options)) return false;
  ApplyOptionOverrides(overrides, g_options, g_running);
  if (!CheckGameSize(g_options)) return false;

  DesktopInfo desktop;
  elSystem::GetDesktopSize(desktop.width, desktop.height);
  desktop.depth = elSystem::GetDesktopBitDepth();
  g_options.desktopDepth = desktop.depth;
  DecideWindowMode(g_options, desktop, AskFullScreenQuestion);
  ApplyDisplayRules(g_options, g_running);

  if (!platform::CreateGameWindow(GameWindowSpec(g_options, desktop))) return false;
  SeedRandom(static_cast<uint32_t>(std::time(nullptr)));

  // The screen set-up runs the devices' start-up after each of its lines.
  elDraw::StartupStages stages;
  stages.init3D = [] { el4D::Init(); };
  stages.initSound = [] {
    elSound::Init();
    elSound::ClearSlots();
  };
  stages.resetMusic = elSound::ResetMidi;
  stages.resetCdAudio = elSound::ResetCdAudio;
  stages.initSystem = [] { elSystem::Init(); };
  stages.resetJoysticks = elSystem::ResetJoysticks;
  ConnectSound();
  if (elDraw::Screen(stages) != 1) {
    elSystem::ShowError("スクリーンの初期化に失敗しました。\nアプリケーションを終了します。", "WinMain");
    g_frameLoop.screenFailed = true;
  }
  g_frameLoop.runState = kRunStateStartUp;
  elSystem::ResetFrameClock();
  return true;
}

void DispatchWindowEvent(const platform::WindowEvent& ev) {
  FrameLoopState& f = g_frameLoop;
  using K = platform::WindowEventKind;
  switch (ev.kind) {
    case K::Close: {
      int32_t& stage = g_closingStage;
      if (stage == 0) {
        stage = 1;
        ShutdownRuntime();
      } else if (stage == 1) {
        ShutdownRuntime();
      }
      platform::DestroyGameWindow();
      platform::PostQuit();
      break;
    }
    case K::Minimised:
      elSystem::SetInputActive(0);
      f.minimised = true;
      break;
    case K::Restored:
      // Shown again without having lost the focus (a window that is hidden
      // and shown while its renderer is set up, under video drivers with no
      // window manager to send focus events): it was never really away, so
      // its input comes back.
      if (f.minimised && f.active) elSystem::SetInputActive(1);
      f.minimised = false;
      break;
    case K::FocusGained:
      f.active = true;
      elSystem::SetInputActive(1);
      elSystem::ResetFrameClock();
      break;
    case K::FocusLost:
      f.active = false;
      elSystem::SetInputActive(0);
      if (f.cursorHidden) {
        platform::SetCursorVisible(true);
        f.cursorHidden = false;
      }
      break;
    case K::Expose: elDraw::PresentFrame(); break;
    default: break;
  }
  WindowProc(ev);
}

int RunMessageLoop() {
  for (;;) {
    platform::WindowEvent ev;
    if (platform::PollWindowEvent(ev)) {
      if (ev.kind == platform::WindowEventKind::Quit) return 0;
      DispatchWindowEvent(ev);
      continue;
    }
    if (g_frameLoop.minimised || (!g_frameLoop.active && !g_options.keepRunning)) {
      platform::WaitWindowEvent();
      continue;
    }
    RunFrameStep();
  }
}

int RunPlayer(int argc, const char* const* argv) {
  if (!StartPlayer(argc, argv)) return 0;
  return RunMessageLoop();
}

}  // namespace hv
