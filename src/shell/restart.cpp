#include "shell/restart.h"
#include "core/running_state.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/variables.h"
#include "gamedata/save_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "core/runtime_options.h"
#include "shell/run_state.h"
#include "shell/shell_seams.h"
#include "shell/shutdown.h"
#include "core/system.h"

namespace hv {
namespace {

std::string g_program;
bool g_restartStarted = false;
std::vector<std::string> g_pendingArgs;

// The percent a volume factor passes on as.  The number given at start is
// kept while the factor is still the one it made; a factor set since then
// passes on as the whole percent that makes it again, so no restart drifts.
int32_t VolumePercent(float factor, int32_t given) {
  auto makes = [factor](int64_t n) {
    return static_cast<float>(n) * 0.01f == factor || static_cast<float>(static_cast<double>(n) * 0.01) == factor;
  };
  if (makes(given)) return given;
  const int32_t p = TruncToInt(static_cast<double>(factor) * 100.0);
  if (p != INT32_MIN && p < INT32_MAX && makes(int64_t{p} + 1)) return p + 1;
  return p;
}

const char* WindowWord(int32_t mode) {
  switch (mode) {
    case 2: return "window";
    case 3: return "w2";
    case 4: return "w3";
    case 5: return "w4";
    case 6: return "wh";
    case 7: return "wq";
    default: return "full";
  }
}

const char* SyncWord(int32_t mode) {
  switch (mode) {
    case 1: return "vsync";
    case 2: return "vs2";
    default: return "novsync";
  }
}

// The player's own file: the path it was started by when that names a file,
// else the running executable.
std::string ProgramFile() {
  if (g_program.find('/') != std::string::npos) return g_program;
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : g_program;
}

}  // namespace

RestartExec g_restartExec = platform::ExecReplacingProcess;

void SetRestartProgram(const std::string& path) {
  char cwd[4096];
  const char* pathList = std::getenv("PATH");
  g_program = path.empty() ? path
                           : platform::AbsoluteStartPath(path, getcwd(cwd, sizeof cwd) ? cwd : "/",
                                                         pathList ? pathList : "");
}

std::vector<std::string> BuildRestartArguments(int32_t colour, int32_t windowMode) {
  const RuntimeOptions& o = g_options;
  const RunningState& r = g_running;
  std::vector<std::string> args;
  args.push_back(g_program.empty() ? ProgramFile() : g_program);
  args.push_back("-reload");
  if (o.mode3D != 0) args.push_back("-3d");
  int32_t mode = windowMode;
  if (mode == 0) {
    if (o.fullScreen == 1) {
      mode = 1;
    } else if (o.windowModeOption >= 3 && o.windowModeOption <= 7) {
      mode = o.windowModeOption;
    } else {
      mode = 2;
    }
  }
  args.push_back("-wm");
  args.push_back(WindowWord(mode));
  const int32_t c = colour != 0 ? colour : o.colorOption;
  if (c != 0) {
    args.push_back("-color");
    args.push_back(c == 2 ? "32" : "16");
  }
  if (r.syncOptionGiven) {
    args.push_back("-ws");
    args.push_back(SyncWord(r.vsyncMode));
  }
  if (o.keepRunning) args.push_back("-nostop");
  auto number = [&args](const char* option, int32_t v) {
    args.push_back(option);
    args.push_back(std::to_string(v));
  };
  if (r.soundVolumeFactor < 1.0f) number("-vs", VolumePercent(r.soundVolumeFactor, o.soundVolumePercent));
  if (r.mediaVolumeFactor < 1.0f) number("-va", VolumePercent(r.mediaVolumeFactor, o.mediaVolumePercent));
  if (o.targetFps != 60) number("-fps", o.targetFps);
  if (r.viewOffsetX != 0) number("-ox", r.viewOffsetX);
  if (r.viewOffsetY != 0) number("-oy", r.viewOffsetY);
  return args;
}

void RestartWithOptions(int32_t colour, int32_t windowMode) {
  if (g_restartStarted) return;
  if (!WriteHandOverFile()) return;
  g_pendingArgs = BuildRestartArguments(colour, windowMode);
  g_restartStarted = true;
  ShutdownPlayer();
}

bool RestartPending() { return g_restartStarted; }

const std::vector<std::string>& PendingRestartArguments() { return g_pendingArgs; }

void ResetRestartState() {
  g_restartStarted = false;
  g_pendingArgs.clear();
}

bool ExecPendingRestart() {
  if (!g_restartStarted || g_pendingArgs.empty()) return false;
  return g_restartExec(ProgramFile(), g_pendingArgs);
}

bool PickUpHandOverScene() {
  int32_t scene = 0;
  if (!ReadHandOverScene(scene)) {
    g_fatal = true;
    elSystem::ShowError(kHandOverReadFailed, "RunInitFrame");
    g_shellSeams.shutdown();
    return false;
  }
  if (scene > 0) {
    g_running.scene = scene;
    g_running.scenePending = true;
  }
  return true;
}

}  // namespace hv
