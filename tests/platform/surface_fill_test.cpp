#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/surface.h"

namespace hv::platform {
namespace {

// Fills of random rectangles (partly or wholly off the surface, whole
// rows, single pixels) with byte-uniform and mixed values leave exactly
// the pixels inside the clipped rectangle at the value, the rest as they
// were, in both pixel widths.
TEST(SurfaceFill, MatchesAPixelByPixelFill) {
  std::mt19937 rng(11);
  const uint32_t values[] = {0u, 0xFFFFFFFFu, 0x12345678u, 0x00FF00FFu, 0xABABABABu, 0x0000FFFFu};
  for (PixelFormat f : {PixelFormat::XRGB8888, PixelFormat::RGB565}) {
    for (int round = 0; round < 300; ++round) {
      const int w = 1 + static_cast<int>(rng() % 37), h = 1 + static_cast<int>(rng() % 9);
      Surface s(w, h, f);
      std::vector<uint32_t> want;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint32_t v = rng();
          s.setPixel(x, y, v);
          want.push_back(s.getPixel(x, y));
        }
      Rect r;
      switch (rng() % 3) {
        case 0: r = Rect{0, static_cast<int>(rng() % h), w, h}; break;  // whole rows
        case 1: r = Rect{-3, -2, w + 4, h + 5}; break;                 // beyond every edge
        default: {
          const int l = static_cast<int>(rng() % (w + 4)) - 2, t = static_cast<int>(rng() % (h + 4)) - 2;
          r = Rect{l, t, l + static_cast<int>(rng() % (w + 2)), t + static_cast<int>(rng() % (h + 2))};
        }
      }
      const uint32_t value = values[rng() % std::size(values)];
      const uint32_t stored = f == PixelFormat::RGB565 ? (value & 0xFFFFu) : value;
      for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, w); ++x) want[static_cast<size_t>(y * w + x)] = stored;
      s.fill(r, value);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(s.getPixel(x, y), want[static_cast<size_t>(y * w + x)])
              << "round " << round << " at " << x << "," << y << " of " << w << "x" << h;
    }
  }
}

}  // namespace
}  // namespace hv::platform
