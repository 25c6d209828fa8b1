/*
 * Shows game frames in an SDL window through one renderer and one streaming texture, both held in
 * a single file-level record. Opening replaces whatever was open before, presenting uploads a
 * frame into the texture and then copies that to a rectangle over black, and closing puts the
 * record back to empty. Uploads take only frames of the size and format given at opening, so a
 * change of either needs a new open.
 */
#include "platform/display.h"

#include <cstring>

#include "platform/media.h"

#include <SDL.h>

#include "platform/window.h"

namespace hv::platform {

namespace {

// renderer and texture are both set or both null, because OpenDisplay fills the record only once
// it has the two.
struct Display {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::XRGB8888;
  bool vsync = false;
};
Display g_display;

Uint32 SdlFormat(PixelFormat f) {
  switch (f) {
    case PixelFormat::RGB565: return SDL_PIXELFORMAT_RGB565;
    case PixelFormat::RGB555: return SDL_PIXELFORMAT_RGB555;
    default: return SDL_PIXELFORMAT_RGB888;  // 32 bits, XRGB
  }
}

}  // namespace

bool OpenGameWindowDisplay(int width, int height, PixelFormat format, bool vsync) {
  return OpenDisplay(GameWindowHandle(), width, height, format, vsync);
}

bool OpenDisplay(WindowHandle handle, int width, int height, PixelFormat format, bool vsync) {
  // Closed before the arguments are checked, so a failed open leaves nothing open instead of the
  // former display.
  CloseDisplay();
  SDL_Window* const window = static_cast<SDL_Window*>(handle);
  if (!window || width <= 0 || height <= 0) return false;
  // Scaled presents sample the nearest pixel, never a blend.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  const Uint32 vs = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vs);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vs);
  if (!r) return false;
  SDL_Texture* t = SDL_CreateTexture(r, SdlFormat(format), SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!t) {
    SDL_DestroyRenderer(r);
    return false;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  g_display = Display{r, t, width, height, format, vsync};
  return true;
}

void CloseDisplay() {
  // The texture goes first: destroying a renderer frees its textures too, and the pointer kept
  // here would then be stale.
  if (g_display.texture) SDL_DestroyTexture(g_display.texture);
  if (g_display.renderer) SDL_DestroyRenderer(g_display.renderer);
  g_display = Display{};
}

bool DisplayIsOpen() { return g_display.renderer != nullptr; }

void DisplayOutputSize(int& width, int& height) {
  width = height = 0;
  if (g_display.renderer && SDL_GetRendererOutputSize(g_display.renderer, &width, &height) != 0) width = height = 0;
}

bool UploadToDisplay(const Surface& frame) {
  if (!g_display.texture || frame.width() != g_display.width || frame.height() != g_display.height ||
      frame.format() != g_display.format)
    return false;
  return SDL_UpdateTexture(g_display.texture, nullptr, frame.pixels(), frame.pitch()) == 0;
}

bool PresentToDisplay(const Surface& frame, const Rect& dst, bool vsync) {
  // Video files show over the game's picture: on a copy, so the back
  // buffer the game draws on keeps its own pixels.
  if (MediaOverlayWanted()) {
    // Kept between calls and replaced only when the frame's size or format changes, so steady
    // playback allocates nothing per frame.
    static Surface composed(1, 1, frame.format());
    if (composed.width() != frame.width() || composed.height() != frame.height() || composed.format() != frame.format())
      composed = Surface(frame.width(), frame.height(), frame.format());
    for (int y = 0; y < frame.height(); ++y)
      std::memcpy(composed.row<uint8_t>(y), frame.row<uint8_t>(y), static_cast<size_t>(frame.pitch()));
    DrawMediaOverlay(composed);
    if (!UploadToDisplay(composed)) return false;
  } else if (!UploadToDisplay(frame)) {
    return false;
  }
  SDL_Renderer* r = g_display.renderer;
  // The renderer is told only about a change, and the record remembers the last setting asked for.
  if (vsync != g_display.vsync) {
    SDL_RenderSetVSync(r, vsync ? 1 : 0);
    g_display.vsync = vsync;
  }
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const SDL_Rect d{dst.left, dst.top, dst.width(), dst.height()};
  // The result is that of the copy alone; the present below runs even when the copy fails.
  const bool ok = SDL_RenderCopy(r, g_display.texture, nullptr, &d) == 0;
  SDL_RenderPresent(r);
  return ok;
}

bool ReadDisplayPixels(Surface& out) {
  if (!g_display.renderer || out.format() != PixelFormat::XRGB8888) return false;
  return SDL_RenderReadPixels(g_display.renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.pixels(), out.pitch()) == 0;
}

}  // namespace hv::platform
