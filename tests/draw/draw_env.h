// A small screen for renderer tests: a back buffer of the chosen format with
// the matching pixel format info, ClipRect over it, the game size equal to
// it, and helpers to put surfaces into image slots.  Everything it sets is
// put back by the destructor, so environments nest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/blit.h"
#include "core/running_state.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "engine/scene_resources.h"
#include "draw/screen.h"
#include "platform/surface.h"
#include "core/runtime_options.h"

namespace hv::test {

using platform::PixelFormat;
using platform::Rect;
using platform::Surface;

inline const char* FormatName(PixelFormat f) {
  return f == PixelFormat::XRGB8888 ? "XRGB8888" : f == PixelFormat::RGB565 ? "RGB565" : "RGB555";
}

// The scene's image list: for k images, k surface-form slots then k
// second-form slots.
inline void SetSceneImages(std::vector<int32_t> slots) {
  g_sceneResources.imageCount = static_cast<int32_t>(slots.size() / 2);
  g_sceneResources.images = std::move(slots);
}

struct DrawEnv {
  PixelFormat format;
  std::unique_ptr<Surface> back;
  std::vector<int32_t> slots;
  RuntimeOptions savedOptions = g_options;
  ScreenState savedScreen = g_screen;
  PixelFormatInfo savedFormat = g_pixelFormat;
  Rect savedClip = ClipRect;
  int32_t savedWork = WorkSurface;
  std::vector<int32_t> savedImages = g_sceneResources.images;
  int32_t savedImageCount = g_sceneResources.imageCount;

  DrawEnv(int w, int h, PixelFormat f = PixelFormat::XRGB8888) : format(f) {
    back = std::make_unique<Surface>(w, h, f);
    g_screen.backBuffer = back.get();
    g_screen.surfaceWidth = w;
    g_screen.surfaceHeight = h;
    g_screen.stretchFlag = 1;
    g_screen.format = f;
    g_pixelFormat = MakePixelFormatInfo(f);
    elDraw::BuildRotationSineTable();
    g_options.gameWidth = w;
    g_options.gameHeight = h;
    g_running.viewOffsetX = g_running.viewOffsetY = 0;
    ClipRect = Rect{0, 0, w, h};
    WorkSurface = -1;
    SetSceneImages({});
  }
  ~DrawEnv() {
    for (int32_t s : slots) ImageTable[s] = ImageSlot{};
    g_screen = savedScreen;
    WorkSurface = savedWork;
    g_sceneResources.images = savedImages;
    g_sceneResources.imageCount = savedImageCount;
    g_pixelFormat = savedFormat;
    ClipRect = savedClip;
    g_options = savedOptions;
  }

  // Puts a zero-filled surface of the env's format (or another) into a free
  // slot from 4 on and returns the slot.
  int32_t AddSlot(int w, int h) { return AddSlot(w, h, format); }
  int32_t AddSlot(int w, int h, PixelFormat f) {
    int32_t s = kFirstLoadableSlot;
    while (ImageTable[s].surface) ++s;
    ImageTable[s].surface = std::make_unique<Surface>(w, h, f);
    ImageTable[s].name[0] = '*';
    ImageTable[s].width = static_cast<uint16_t>(w);
    ImageTable[s].height = static_cast<uint16_t>(h);
    slots.push_back(s);
    return s;
  }
  // A slot filled row by row from pixel values.
  int32_t AddSlot(int w, int h, const std::vector<uint32_t>& pixels) {
    const int32_t s = AddSlot(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ImageTable[s].surface->setPixel(x, y, pixels[static_cast<size_t>(y * w + x)]);
    return s;
  }
  // The work surface at the size the game start gives it.
  int32_t MakeWorkSurface() {
    int32_t w, h;
    WorkSurfaceSize(w, h);
    WorkSurface = AddSlot(w, h);
    return WorkSurface;
  }
  Surface& slot(int32_t s) { return *ImageTable[s].surface; }

  // A native pixel from 8-bit channels.
  uint32_t Px(uint32_t r, uint32_t g, uint32_t b) const {
    return ColorToPixel(g_pixelFormat, r | (g << 8) | (b << 16));
  }
};

// Every pixel of a surface, row by row.
inline std::vector<uint32_t> PixelsOf(const Surface& s) {
  std::vector<uint32_t> v;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) v.push_back(s.getPixel(x, y));
  return v;
}

// Fills a surface with a pattern of distinct non-zero values that leaves
// every channel room to grow, so that blends show.
inline void FillPattern(Surface& s, uint32_t seed) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const uint32_t r = (seed * 7 + static_cast<uint32_t>(x) * 13 + static_cast<uint32_t>(y) * 3) % 160;
      const uint32_t g = (seed * 11 + static_cast<uint32_t>(x) * 5 + static_cast<uint32_t>(y) * 17) % 160;
      const uint32_t b = (seed * 3 + static_cast<uint32_t>(x) * 19 + static_cast<uint32_t>(y) * 7) % 160;
      s.setPixel(x, y, ColorToPixel(g_pixelFormat, (r + 16) | ((g + 16) << 8) | ((b + 16) << 16)));
    }
}

// The (x, y) positions where two surfaces differ, as "x,y" strings (empty
// when equal), for readable failures.
inline std::vector<std::string> Diff(const Surface& a, const Surface& b) {
  std::vector<std::string> d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.getPixel(x, y) != b.getPixel(x, y)) d.push_back(std::to_string(x) + "," + std::to_string(y));
  return d;
}

}  // namespace hv::test
