// Engine-state, global and constant variables: frame timing and screen
// settings (89-99), random numbers and constants (450-465), the globals
// g0-g99 (500-599) and the screen, sound and view options (630-636).  The
// input-state members of these blocks are stored by FillInputVariables.
#include <numbers>
#include <utility>

#include "engine/engine_state.h"
#include "core/running_state.h"
#include "engine/object_pass.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "core/runtime_options.h"

namespace hv {

namespace {

// A float holds whole numbers exactly up to 16777216; a larger integer may lose its low digits
// here, so 16777217 reads as 16777216.
float AsFloat(int32_t v) { return static_cast<float>(v); }

// 89-99
float GetSleepMode(ObjectRecord&) { return AsFloat(g_running.sleepMode); }
// Values arrive as floats, and the integer settings and globals drop the fraction toward zero, so
// 1.9 stores 1 and -0.5 stores 0.
void SetSleepMode(ObjectRecord&, float v) { g_running.sleepMode = TruncToInt(v); }
float GetMeasuredFps(ObjectRecord&) { return g_engine.measuredFps; }
float GetVsyncMode(ObjectRecord&) { return AsFloat(g_running.vsyncMode); }
// The game's choice is passed on by a restart even when "-novsync" keeps the
// mode at 0.
void SetVsyncMode(ObjectRecord&, float v) {
  g_running.syncOptionGiven = true;
  if (!g_options.noVsync) g_running.vsyncMode = TruncToInt(v);
}
float GetBrightness(ObjectRecord&) { return AsFloat(g_engine.screenBrightness); }
void SetBrightness(ObjectRecord&, float v) { g_engine.screenBrightness = TruncToInt(v); }
float GetRefresh(ObjectRecord&) { return AsFloat(g_engine.refresh); }
void SetRefresh(ObjectRecord&, float v) { g_engine.refresh = TruncToInt(v); }
float GetScene(ObjectRecord&) { return AsFloat(g_running.scene); }
float GetFrameSkipMode(ObjectRecord&) { return AsFloat(g_frameSkipMode); }
void SetFrameSkipMode(ObjectRecord&, float v) { g_frameSkipMode = TruncToInt(v); }
float GetLoadingLine(ObjectRecord&) { return AsFloat(g_engine.loadingLine); }
void SetLoadingLine(ObjectRecord&, float v) { g_engine.loadingLine = TruncToInt(v); }
float GetHitMargin(ObjectRecord&) { return g_engine.hitMargin; }
// Stored without truncation, since the margin is fractional: its default of 0.999 would become 0.
void SetHitMargin(ObjectRecord&, float v) { g_engine.hitMargin = v; }
float GetSleepPeriod(ObjectRecord&) { return AsFloat(g_engine.sleepPeriod); }
float Get3DUsable(ObjectRecord&) { return g_engine.usable3D != 0 ? 1.0f : 0.0f; }

// 450-465
float GetRand(ObjectRecord&) { return static_cast<float>(DrawRandom() * (1.0 / 32768)); }
// Doubles the scaled draw and shifts it down: 0 gives -0.99999 and 16384 gives 0.00001. Each read
// calls DrawRandom, so reading the variable twice uses two draws.
float GetRandSigned(ObjectRecord&) { return static_cast<float>(DrawRandom() * (1.0 / 32768) * 2 - 0.99999); }
// 452-465 in number order, as single-precision values.
constexpr float kConstants[14] = {
    static_cast<float>(std::numbers::pi),
    static_cast<float>(2 * std::numbers::pi),
    static_cast<float>(std::numbers::pi / 2),
    static_cast<float>(std::numbers::pi / 4),
    static_cast<float>(std::numbers::inv_pi),
    static_cast<float>(2 * std::numbers::inv_pi),
    static_cast<float>(2 * std::numbers::inv_sqrtpi),
    static_cast<float>(std::numbers::sqrt2),
    static_cast<float>(1 / std::numbers::sqrt2),
    static_cast<float>(std::numbers::e),
    static_cast<float>(std::numbers::log2e),
    static_cast<float>(std::numbers::log10e),
    static_cast<float>(std::numbers::ln2),
    static_cast<float>(std::numbers::ln10),
};
// A getter is handed just the record and not its variable number, so the index has to be a
// template parameter.
template <int K>
float GetConstant(ObjectRecord&) {
  return kConstants[K];
}
// Expands to one assignment per K: K = 0 fills 452 and K = 13 fills 465, so the order of
// kConstants fixes the numbering. No setter is stored for these.
template <int... K>
void StoreConstants(VariableGetter* g, std::integer_sequence<int, K...>) {
  ((g[452 + K] = GetConstant<K>), ...);
}

// 500-599: global n - 500.
template <int N>
float GetGlobal(ObjectRecord&) {
  return AsFloat(GlobalVariables[N]);
}
template <int N>
void SetGlobal(ObjectRecord&, float v) {
  GlobalVariables[N] = TruncToInt(v);
}
// Stores getter and setter of a global together under 500 + N. kGlobalCount must stay at 100 or
// less to keep clear of the input variables from 600.
template <int... N>
void StoreGlobals(VariableGetter* g, VariableSetter* s, std::integer_sequence<int, N...>) {
  ((g[500 + N] = GetGlobal<N>, s[500 + N] = SetGlobal<N>), ...);
}

// 630 sScreen: window-mode codes 1 full, 2 window, 3-5 window x2..x4, 6 half,
// 7 quarter.
float GetScreenMode(ObjectRecord&) {
  // Full screen is tested first, so the window option does not matter then. Otherwise the result
  // is the option less one, with option 2 and unlisted ones reading as 0.
  if (g_options.fullScreen) return 1.0f;
  switch (g_options.windowModeOption) {
    case 3: return 2.0f;
    case 4: return 3.0f;
    case 5: return 4.0f;
    case 6: return 5.0f;
    case 7: return 6.0f;
    default: return 0.0f;
  }
}
// Asks for a restart in another screen mode at the end of the frame.
void SetScreenMode(ObjectRecord&, float v) {
  // Just a request is recorded, so GetScreenMode keeps reporting the old mode until the options
  // themselves change.
  const int32_t value = TruncToInt(v);
  if (value == 1) {
    if (!g_options.fullScreen) g_engine.screenModeRequest = 1;
    return;
  }
  // Reverses the mapping of GetScreenMode: 0 becomes option 2 and 2..6 become 3..7, so 4 asks for
  // option 5. Values outside 0..6 are ignored.
  if (value == 0 || (value >= 2 && value <= 6)) {
    const int32_t code = value == 0 ? 2 : value + 1;
    if (g_options.fullScreen || g_options.windowModeOption != code) g_engine.screenModeRequest = code;
  }
}
float GetReload(ObjectRecord&) { return g_running.sReload != 0 ? 1.0f : 0.0f; }
// Truncation comes before the test, so 0.5 stores 0 while -3 stores 1.
void SetReload(ObjectRecord&, float v) { g_running.sReload = TruncToInt(v) != 0 ? 1 : 0; }
float GetColour(ObjectRecord&) { return g_options.color32 != 0 ? 1.0f : 0.0f; }
// Asks for a restart at the other colour depth at the end of the frame.
void SetColour(ObjectRecord&, float v) {
  const bool want32 = TruncToInt(v) != 0;
  // The request codes are 1 and 2, because 0 in colourRequest means that nothing is asked for.
  // Asking for the current depth makes no request.
  if (want32 && !g_options.color32) g_engine.colourRequest = 2;
  else if (!want32 && g_options.color32) g_engine.colourRequest = 1;
}
float GetSoundVolume(ObjectRecord&) { return static_cast<float>(g_running.soundVolumeFactor * 100.0); }
// The variable is in percent and the factor is a fraction: 80 stores 0.8. No limit is applied, so
// 150 stores 1.5.
void SetSoundVolume(ObjectRecord&, float v) { g_running.soundVolumeFactor = static_cast<float>(v * 0.01); }
float GetMediaVolume(ObjectRecord&) { return static_cast<float>(g_running.mediaVolumeFactor * 100.0); }
void SetMediaVolume(ObjectRecord&, float v) { g_running.mediaVolumeFactor = static_cast<float>(v * 0.01); }
float GetOffsetX(ObjectRecord&) { return AsFloat(g_running.viewOffsetX); }
void SetOffsetX(ObjectRecord&, float v) { g_running.viewOffsetX = TruncToInt(v); }
float GetOffsetY(ObjectRecord&) { return AsFloat(g_running.viewOffsetY); }
void SetOffsetY(ObjectRecord&, float v) { g_running.viewOffsetY = TruncToInt(v); }

}  // namespace

// Both tables are indexed directly by variable number, so they must reach the highest number used
// here and in FillInputVariables. Numbers given a getter alone, such as 90 and 94, leave their
// setter entry untouched.
void FillEngineStateVariables(VariableGetter* g, VariableSetter* s) {
  g[89] = GetSleepMode, s[89] = SetSleepMode;
  g[90] = GetMeasuredFps;
  g[91] = GetVsyncMode, s[91] = SetVsyncMode;
  g[92] = GetBrightness, s[92] = SetBrightness;
  g[93] = GetRefresh, s[93] = SetRefresh;
  g[94] = GetScene;
  g[95] = GetFrameSkipMode, s[95] = SetFrameSkipMode;
  g[96] = GetLoadingLine, s[96] = SetLoadingLine;
  g[97] = GetHitMargin, s[97] = SetHitMargin;
  g[98] = GetSleepPeriod;
  g[99] = Get3DUsable;

  g[450] = GetRand;
  g[451] = GetRandSigned;
  StoreConstants(g, std::make_integer_sequence<int, 14>{});

  StoreGlobals(g, s, std::make_integer_sequence<int, kGlobalCount>{});

  g[630] = GetScreenMode, s[630] = SetScreenMode;
  g[631] = GetReload, s[631] = SetReload;
  g[632] = GetColour, s[632] = SetColour;
  g[633] = GetSoundVolume, s[633] = SetSoundVolume;
  g[634] = GetMediaVolume, s[634] = SetMediaVolume;
  g[635] = GetOffsetX, s[635] = SetOffsetX;
  g[636] = GetOffsetY, s[636] = SetOffsetY;

  // The input numbers do not overlap those above: 630-636 lie between joystick 2 at 620-629 and
  // the axes from 640.
  FillInputVariables(g, s);
}

}  // namespace hv
