// RunState 2: the scene loader while a scene change is pending, else one
// frame of the game, paced and presented; and the frame step around it.
#include <cstdio>

#include "d3d/device.h"
#include "d3d/flats.h"
#include "d3d/screen_brightness.h"
#include "engine/engine_state.h"
#include "gamedata/carry_over.h"
#include "core/running_state.h"
#include "engine/object_table.h"
#include "gamedata/save_file.h"
#include "gamedata/scene_loader.h"
#include "platform/window.h"
#include "core/frame_clock.h"
#include "core/process_flags.h"
#include "shell/run_state.h"
#include "core/runtime_options.h"
#include "shell/shell_seams.h"
#include "core/system.h"
#include "draw/blit.h"
#include "draw/screen.h"
#include "shell/window_proc.h"
#include "core/input_state.h"
#include "core/input_queue.h"

namespace hv {

namespace {

// After a load: colour keys, carried data, a pending hand-over or save
// restore, the scene clip.
void FinishSceneLoad() {
  ShellTestSeams& h = g_shellSeams;
  el4D::CreateObjectFlats();
  RestoreCarriedObjectData();
  h.applyColourKeys(g_eventTrailer.colourKey);
  if (g_running.reload) {
    if (h.loadSaveFile(kHandOverFileName) != 1) {
      elSystem::ShowError(kHandOverReadFailed, "RunGameFrame");
      g_fatal = true;
    }
    g_running.reload = false;
  } else if (g_loadRequest) {
    if (h.loadSaveFile(nullptr) != 1) {
      elSystem::ShowError(kSaveReadFailed, "RunGameFrame");
      g_fatal = true;
    }
    g_loadRequest = false;
  }
  if (!g_fatal) {
    h.setSceneAreaClip();
    g_running.loading = false;
    g_running.scenePending = false;
  } else {
    h.shutdown();
    g_running.scenePending = false;
  }
}

void LoadPendingScene() {
  ShellTestSeams& h = g_shellSeams;
  g_running.loading = true;
  const int32_t r = LoadSceneStep();
  if (r == 0) {
    h.presentFrame();
  } else if (r < 0) {
    g_running.scenePending = false;
    char message[256];
    std::snprintf(message, sizeof message, kSceneLoadFailedFormat, static_cast<int>(g_running.scene));
    elSystem::ShowError(message, "RunGameFrame");
    h.shutdown();
  } else {
    FinishSceneLoad();
  }
}

void RunObjectPass() {
  ShellTestSeams& h = g_shellSeams;
  elDraw::ClearScreenBlack();
  if (g_engine.usable3D) {
    el4D::ClearViewport();
    if (el4D::BeginScene() == 1) {
      h.processObjectsFrame();
      if (g_engine.screenBrightness != 0) {
        const EventDataTrailer& a = g_eventTrailer;
        el4D::DrawScreenBrightness(a.areaLeft + g_running.viewOffsetX, a.areaTop + g_running.viewOffsetY,
                                   a.areaRight + g_running.viewOffsetX, a.areaBottom + g_running.viewOffsetY);
      }
      el4D::EndScene();
    } else {
      h.processObjectsFrame();
    }
  } else {
    h.processObjectsFrame();
  }
}

// The wait by the sleep mode, the present and the frame-rate meter.
void PaceAndPresent() {
  ShellTestSeams& h = g_shellSeams;
  FramePacer& p = g_frameLoop.pacer;
  const int32_t period = NextFramePeriod(p.phase60, g_running.vsyncMode, g_options.targetFps);
  g_engine.sleepPeriod = period;
  if (g_engine.refresh == 0) return;
  if (!p.stamped) {
    p.waitStamp = h.now();
    p.stamped = true;
  }
  if (!h.frameSkipped()) {
    if (p.skipNextWait) p.skipNextWait = false;
    else WaitFramePeriod(p.waitStamp, period, g_running.sleepMode, PacingClock{h.now, h.sleep});
    const uint32_t t = h.presentFrame();
    p.waitStamp = t;
    // A present that failed gives no time stamp: the next frame does not wait.
    if (t == 0) p.skipNextWait = true;
  } else {
    p.skipNextWait = true;
  }
  UpdateFpsMeter(p, h.now(), g_engine.measuredFps);
  if (g_engine.measuredFps > 65.0f && !g_options.noVsync) g_running.vsyncMode = 0;
}

void RunRunningFrame() {
  ShellTestSeams& h = g_shellSeams;
  MergeWindowMouseFlags(g_window.leftClick, g_window.rightClick, g_window.leftHeld, g_window.rightHeld,
                        g_window.leftDoubleClick, g_window.rightDoubleClick);
  h.drainInput();
  if (!g_handOverWritten) {
    RunObjectPass();
    ClearFrameInputFlags();
    if (g_saveRequest) {
      h.writeSaveFile(nullptr);
      g_saveRequest = false;
    }
  }
  PaceAndPresent();
  if (g_fatal) {
    h.shutdown();
    return;
  }
  if (g_engine.screenModeRequest > 0 || g_engine.colourRequest > 0) {
    WriteHandOverFile(h.writeSaveFile);
    h.restartWithOptions(g_engine.colourRequest, g_engine.screenModeRequest);
  }
}

}  // namespace

void RunGameFrame() {
  if (g_running.scenePending) LoadPendingScene();
  else RunRunningFrame();
}

void RunFrameStep() {
  ShellTestSeams& h = g_shellSeams;
  FrameLoopState& f = g_frameLoop;
  const uint32_t now = h.now();
  g_frameTime = static_cast<float>((now - g_frameClock) / 1000.0);
  g_frameClock = now;
  elSystem::PollInput();
  f.frameStart = h.now();
  if (f.runState == kRunStateStartUp) RunInitFrame();
  else if (f.runState == kRunStateRunning) RunGameFrame();
  ClearMouseClicks();
  if (!g_options.fullScreen && platform::HasGameWindow()) {
    const bool inside = platform::CursorInsideClient();
    if (inside && !f.cursorHidden) {
      platform::SetCursorVisible(false);
      f.cursorHidden = true;
    } else if (!inside && f.cursorHidden) {
      platform::SetCursorVisible(true);
      f.cursorHidden = false;
    }
  }
}

}  // namespace hv
