// The screen set-up, presentation and release.  There is no display device
// to drive here: the back buffer and the image slots are memory surfaces,
// the present uploads the back buffer to the game window's renderer, and a
// full screen is a desktop-sized window showing the picture scaled to fit.
#include "draw/screen.h"
#include "core/running_state.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/color_keys.h"
#include "draw/gdi_text.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"
#include "core/runtime_options.h"
#include "core/system.h"

namespace hv {

ScreenState g_screen;
int32_t RotationSineTable[kRotationSineEntries] = {};
ScreenTestSeams g_screenSeams;

void ResetImageSlot(ImageSlot& s);

namespace {

std::unique_ptr<platform::Surface> g_backBufferSurface;

// "内部用１".."内部用４" in code page 932, full-width digits.
constexpr const char kInternalSlotNames[4][9] = {
    "\x93\xE0\x95\x94\x97\x70\x82\x50",
    "\x93\xE0\x95\x94\x97\x70\x82\x51",
    "\x93\xE0\x95\x94\x97\x70\x82\x52",
    "\x93\xE0\x95\x94\x97\x70\x82\x53",
};

int Fail(const char* message) { return elSystem::ShowError(message, "elDraw::Screen"); }

void RunStage(void (*work)()) {
  if (work) work();
}

// The start-up stages: each clears the back buffer, shows its line at
// (4, surface height - 13), presents, then runs its work.
void RunStartupStages(const elDraw::StartupStages& startup, int32_t surfaceHeight) {
  const struct {
    const char* line;
    void (*work)();
  } stages[] = {
      {"Initializing... Sound", startup.initSound},
      {"Initializing... Music", startup.resetMusic},
      {"Initializing... CD", startup.resetCdAudio},
      {"Initializing... System", startup.initSystem},
      {"Initializing... Joystick", startup.resetJoysticks},
      {"Initializing... OK", nullptr},
  };
  for (const auto& stage : stages) {
    elDraw::ClearScreenBlack();
    elDraw::DrawStartupLine(stage.line, surfaceHeight);
    elDraw::PresentFrame();
    RunStage(stage.work);
  }
}

}  // namespace

namespace elDraw {

platform::PixelFormat ScreenFormat(bool color32) {
  return color32 ? platform::PixelFormat::XRGB8888 : platform::PixelFormat::RGB565;
}

void SetScreenFormat(platform::PixelFormat format) {
  g_screen.format = format;
  g_pixelFormat = MakePixelFormatInfo(format);
}

void BuildRotationSineTable() {
  for (int i = 0; i < kRotationSineEntries; ++i)
    RotationSineTable[i] = static_cast<int32_t>(std::trunc(std::sin(i * 6.283185307179586 / 360.0) * 360.0));
}

platform::Rect LetterboxRect(int32_t w, int32_t h, int32_t outW, int32_t outH) {
  if (w <= 0 || h <= 0 || outW <= 0 || outH <= 0) return platform::Rect{};
  // Width-limited when outW / w <= outH / h.
  int64_t fw = outW, fh = static_cast<int64_t>(outW) * h / w;
  if (fh > outH) {
    fh = outH;
    fw = static_cast<int64_t>(outH) * w / h;
  }
  const int32_t left = static_cast<int32_t>((outW - fw) / 2), top = static_cast<int32_t>((outH - fh) / 2);
  return platform::Rect{left, top, left + static_cast<int32_t>(fw), top + static_cast<int32_t>(fh)};
}

int Screen(const StartupStages& stages) {
  // Surface size: the game size, or the desktop's for a game width of -1.
  int32_t w = g_options.gameWidth, h = g_options.gameHeight;
  if (w == -1) {
    int dw = 0, dh = 0;
    elSystem::GetDesktopSize(dw, dh);
    w = dw;
    h = dh;
  }
  g_screen.surfaceWidth = w;
  g_screen.surfaceHeight = h;
  ClipRect = platform::Rect{0, 0, w, h};
  g_screen.presentWidth = g_options.presentWidth;
  g_screen.presentHeight = g_options.presentHeight;
  if (g_screen.presentWidth == 0 || g_screen.presentHeight == 0) {
    g_screen.presentWidth = w;
    g_screen.presentHeight = h;
  }
  g_screen.displayDepth = g_options.displayDepth;
  g_screen.altDepth[0] = g_options.altDepths[0];
  g_screen.altDepth[1] = g_options.altDepths[1];
  if (!g_options.fullScreen) g_screen.displayDepth = elSystem::GetDesktopBitDepth();

  // The back buffer: a memory surface of the game size in the colour mode's
  // format.
  if (!ImageSizeAllowed(w, h)) return Fail("裏画面が生成できません");
  SetScreenFormat(ScreenFormat(g_options.color32 != 0));
  g_backBufferSurface = std::make_unique<platform::Surface>(w, h, g_screen.format);
  g_screen.backBuffer = g_backBufferSurface.get();

  // The window's picture.  Without a window (headless) presents show nothing.
  if (platform::HasGameWindow()) {
    if (!platform::OpenGameWindowDisplay(w, h, g_screen.format, g_running.vsyncMode >= 1 && g_running.vsyncMode <= 3))
      return Fail("表画面が生成できません");
  }

  for (int i = 0; i < kFirstLoadableSlot; ++i) {
    ImageSlot& s = ImageTable[i];
    ResetImageSlot(s);
    s.surface = std::make_unique<platform::Surface>(w, h, g_screen.format);
    std::memcpy(s.name, kInternalSlotNames[i], sizeof kInternalSlotNames[i]);
    SetSurfaceColorKey(s.surface.get(), 0);
    s.width = static_cast<uint16_t>(w);
    s.height = static_cast<uint16_t>(h);
  }
  // Memory blits stretch.
  g_screen.stretchFlag = 1;

  if (!g_pixelFormat.maxR || !g_pixelFormat.maxG || !g_pixelFormat.maxB) return Fail("ピクセル情報が取得できません");
  BuildRotationSineTable();
  for (int i = kFirstLoadableSlot; i < kImageSlots; ++i) ResetImageSlot(ImageTable[i]);

  g_screen.sourceRect = platform::Rect{0, 0, w, h};
  if ((g_options.fullScreen || g_options.desktopWindow) && platform::DisplayIsOpen()) {
    int ow = 0, oh = 0;
    platform::DisplayOutputSize(ow, oh);
    g_screen.presentRect = LetterboxRect(w, h, ow, oh);
    g_screen.presentWidth = g_screen.presentRect.width();
    g_screen.presentHeight = g_screen.presentRect.height();
  } else {
    g_screen.presentRect = platform::Rect{0, 0, g_screen.presentWidth, g_screen.presentHeight};
  }
  g_screen.ready = true;

  RunStage(stages.init3D);
  RunStage(stages.enumerateFonts);
  RunStartupStages(stages, h);
  return 1;
}

uint32_t PresentFrame() {
  const int32_t mode = g_running.vsyncMode;
  const bool vsync = mode >= 1 && mode <= 3;
  if (g_backBufferSurface && platform::DisplayIsOpen())
    platform::PresentToDisplay(*g_backBufferSurface, g_screen.presentRect, vsync);
  if (mode == 3 && g_screenSeams.compositorFlush) g_screenSeams.compositorFlush();
  ++g_screen.presentCount;
  return platform::NowMs();
}

void RestoreSurfaces() {}

void ReleaseScreen() {
  for (ImageSlot& s : ImageTable) ResetImageSlot(s);
  platform::CloseDisplay();
  g_screen.backBuffer = nullptr;
  g_backBufferSurface.reset();
  g_screen.ready = false;
}

}  // namespace elDraw
}  // namespace hv
