/*
 * Turns the start options and the desktop's size and depth into a concrete window. The size check
 * comes first, then the mode decision fills the option fields, the display rules read the
 * resulting full-screen and colour flags, and the window description is built from them last.
 * Running these steps in another order would use values not yet decided.
 */
#include "shell/window_mode.h"

#include <cstdio>

#include "platform/message_box.h"
#include "core/system.h"

namespace hv {

bool AskFullScreenQuestion() { return platform::AskYesNo(kCaption, "フルスクリーンモードで起動しますか？"); }

bool CheckGameSize(const RuntimeOptions& o) {
  // The height is not checked here, since both sides are later replaced by the desktop's.
  if (o.gameWidth == -1) return true;
  if (o.gameWidth >= 1 && o.gameWidth <= kMaxGameSize && o.gameHeight >= 1 && o.gameHeight <= kMaxGameSize)
    return true;
  char message[256];
  std::snprintf(message, sizeof message,
                "シーンファイルの画面サイズ (%d x %d) が正しくありません。\n"
                "幅と高さは 1 から %d まで、または幅 -1 (デスクトップの大きさ) です。\n"
                "アプリケーションを終了します。",
                static_cast<int>(o.gameWidth), static_cast<int>(o.gameHeight), static_cast<int>(kMaxGameSize));
  elSystem::ShowError(message, "WinMain");
  g_fatal = true;
  return false;
}

namespace {

void ResolveDesktopSize(RuntimeOptions& o, const DesktopInfo& d) {
  if (o.gameWidth == -1) {
    o.gameWidth = d.width;
    o.gameHeight = d.height;
  }
}

void WindowRule(RuntimeOptions& o, const DesktopInfo& d) {
  o.fullScreenRequest = 0;
  o.fullScreen = 0;
  o.desktopWindow = 0;
  o.color32 = d.depth == 32 ? 1 : 0;
  // Relies on the width still being -1, so DecideWindowMode resolves the desktop size only after
  // the rules have run.
  if (o.gameWidth == -1) {
    if (d.depth >= 16) {
      o.clientWidth = d.width;
      o.clientHeight = d.height;
      o.desktopWindow = 1;
    } else {
      o.clientWidth = 640;
      o.clientHeight = 480;
      o.fullScreen = 1;
    }
  } else {
    o.clientWidth = o.gameWidth;
    o.clientHeight = o.gameHeight;
  }
}

void FullScreenRule(RuntimeOptions& o) {
  o.fullScreenRequest = 1;
  o.fullScreen = 1;
}

void ScaledRule(RuntimeOptions& o, const DesktopInfo& d, int32_t f) {
  o.fullScreenRequest = 0;
  o.color32 = d.depth == 32 ? 1 : 0;
  // A desktop-sized game (width -1) cannot be scaled up: the window rule.
  // The scaled width may equal the desktop's; the height must stay below it
  // (a 1280 x 960 picture fits a 1280 x 1024 desktop, not a 1280 x 960 one).
  if (o.gameWidth != -1 && static_cast<int64_t>(f) * o.gameWidth <= d.width &&
      static_cast<int64_t>(f) * o.gameHeight < d.height) {
    // With factor 2, a 640 x 480 game on a 1920 x 1080 desktop gets a 1280 x 960 window. With
    // factor 3 the height of 1440 does not fit, and the window rule below gives 640 x 480.
    o.presentWidth = o.clientWidth = f * o.gameWidth;
    o.presentHeight = o.clientHeight = f * o.gameHeight;
    o.fullScreen = 0;
    o.desktopWindow = 0;
    return;
  }
  WindowRule(o, d);
}

void ReducedRule(RuntimeOptions& o, const DesktopInfo& d, int32_t divisor) {
  // Must precede the division: -1 / 2 is 0, which the lower limit would turn into a window one
  // pixel wide.
  ResolveDesktopSize(o, d);
  o.color32 = d.depth == 32 ? 1 : 0;
  o.fullScreenRequest = 0;
  o.fullScreen = 0;
  o.desktopWindow = 0;
  // Division rounds down and the result is at least 1: a width of 641 halves to 320, and 3 divided
  // by 4 becomes 1.
  o.presentWidth = o.clientWidth = o.gameWidth / divisor > 0 ? o.gameWidth / divisor : 1;
  o.presentHeight = o.clientHeight = o.gameHeight / divisor > 0 ? o.gameHeight / divisor : 1;
}

}  // namespace

void DecideWindowMode(RuntimeOptions& o, const DesktopInfo& d, AskFullScreen ask) {
  int32_t mode = o.windowModeOption;
  if (mode == 0) {
    // Without a question function, or with a No, start mode 1 ends in a window.
    if (o.startMode == 1) mode = (ask && ask()) ? 1 : 2;
    else if (o.startMode == 2) mode = 2;
    else mode = 1;
  }
  // Mode 1 and numbers outside 2 to 7 take the full-screen rule.
  switch (mode) {
    case 2: WindowRule(o, d); break;
    case 3: ScaledRule(o, d, 2); break;
    case 4: ScaledRule(o, d, 3); break;
    case 5: ScaledRule(o, d, 4); break;
    case 6: ReducedRule(o, d, 2); break;
    case 7: ReducedRule(o, d, 4); break;
    default: FullScreenRule(o); break;
  }
  ResolveDesktopSize(o, d);
  if (o.fullScreen) {
    o.clientWidth = o.gameWidth;
    o.clientHeight = o.gameHeight;
  }
}

void ApplyDisplayRules(RuntimeOptions& o, RunningState& r) {
  if (o.compositorFlushFound && !o.fullScreen && !o.noVsync) r.vsyncMode = 3;
  if (!o.color32) o.mode3D = 0;
  if (o.color32) {
    o.displayDepth = 32;
    o.altDepths[0] = 24;
    o.altDepths[1] = 0;
  }
}

platform::WindowSpec GameWindowSpec(const RuntimeOptions& o, const DesktopInfo& d) {
  platform::WindowSpec spec;
  spec.titleUtf8 = kCaption;
  // Tested before the desktop window, because the full-screen rule leaves that flag as it was.
  if (o.fullScreen) {
    spec.fullScreenDesktop = true;
    spec.clientWidth = d.width;
    spec.clientHeight = d.height;
  } else if (o.desktopWindow) {
    spec.borderless = true;
    spec.clientWidth = d.width;
    spec.clientHeight = d.height;
  } else {
    spec.clientWidth = o.clientWidth;
    spec.clientHeight = o.clientHeight;
  }
  return spec;
}

}  // namespace hv
