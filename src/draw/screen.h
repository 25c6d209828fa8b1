// The screen: back buffer, internal slots 0-3, pixel format, presentation.
// The back buffer is a memory surface of the game size; a present copies it
// to the game window, scaled to the present rectangle.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace hv {

struct ScreenState {
  // The drawing target: the back buffer, or the work surface while a
  // composing renderer runs (which puts the back buffer back).
  platform::Surface* backBuffer = nullptr;
  int32_t surfaceWidth = 0, surfaceHeight = 0;
  // Size of the picture on the window; the window procedure scales mouse
  // positions by it.  In full screen, the letterboxed picture.
  int32_t presentWidth = 0, presentHeight = 0;
  int32_t displayDepth = 16;
  int32_t altDepth[2] = {0, 0};
  // presentRect: where the picture goes, in window pixels.
  platform::Rect presentRect, sourceRect;
  int32_t stretchFlag = 1;
  int32_t capable3D = 0;
  // Pixel format of the back buffer and of every image surface: XRGB8888
  // in 32-bit colour, RGB565 otherwise (RGB555 only in tests).
  platform::PixelFormat format = platform::PixelFormat::XRGB8888;
  bool ready = false;         // Screen() has succeeded
  uint32_t presentCount = 0;  // frames presented, headless ones included
};

extern ScreenState g_screen;

// trunc(sin(i degrees) x 360) for i = 0..449: the sine of a whole-degree
// angle at its index, its cosine 90 further on.
constexpr int kRotationSineEntries = 450;
extern int32_t RotationSineTable[kRotationSineEntries];

// Test seam of the present: the compositor flush that vertical-sync mode 3
// runs after a present.  None exists here, so it is absent (nullptr); the
// screen test installs one to see the rule.
struct ScreenTestSeams {
  void (*compositorFlush)() = nullptr;
};
extern ScreenTestSeams g_screenSeams;

namespace elDraw {

void EnumerateFonts();

// The start-up work that the screen set-up runs after drawing each
// "Initializing..." line.  The player passes its devices' start-up (the 3D
// layer, sound, music, CD audio, input, joysticks); a set-up without them
// (tests, tools) only enumerates the fonts.  A null entry has nothing to do.
struct StartupStages {
  void (*init3D)() = nullptr;                  // el4D::Init (result not used)
  void (*enumerateFonts)() = EnumerateFonts;   // elDraw::EnumerateFonts
  void (*initSound)() = nullptr;               // elSound::Init, then the sound slots cleared
  void (*resetMusic)() = nullptr;              // MIDI state: not playing
  void (*resetCdAudio)() = nullptr;            // elSound::ResetCdAudio
  void (*initSystem)() = nullptr;              // elSystem::Init (input devices)
  void (*resetJoysticks)() = nullptr;          // elSystem::ResetJoysticks
};


// Sets up the screen after the game window exists (or headless when there
// is none): back buffer, slots 0-3, pixel format, sine table, image table,
// then the start-up stages.  1 on success, 0 after an error message.
int Screen(const StartupStages& stages = StartupStages{});

// Presents the finished back buffer by the vertical-sync mode and returns
// the millisecond time taken after the present.  Without a window nothing
// is shown, but the present still counts.
uint32_t PresentFrame();

// Surfaces are never lost here: nothing to restore.
void RestoreSurfaces();

// Releases every image slot and the back buffer, and closes the display.
void ReleaseScreen();

// The back buffer's format for the colour mode.
platform::PixelFormat ScreenFormat(bool color32);

// Screen format := format, and the pixel format info derived from it.
void SetScreenFormat(platform::PixelFormat format);

// Fills RotationSineTable.
void BuildRotationSineTable();

// The largest rectangle of the shape w x h that fits an output of
// outW x outH, centred (the full-screen letterbox).
platform::Rect LetterboxRect(int32_t w, int32_t h, int32_t outW, int32_t outH);

}  // namespace elDraw
}  // namespace hv
