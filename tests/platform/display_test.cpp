// The present path on a window of the test's own under SDL's offscreen or
// dummy video driver: upload of each screen format and nearest-neighbour
// scaling into the present rectangle, black around it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display.h"

namespace hv::platform {
namespace {

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("display test", 0, 0, 8, 6, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    CloseDisplay();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window_ = nullptr;
};

// A 2 x 2 frame presented into (2, 1)-(6, 5) of the 8 x 6 window: each
// frame pixel covers a 2 x 2 block, everything else is black.
TEST_F(Display, FrameIsScaledByNearestNeighbourIntoThePresentRectangle) {
  struct Case {
    PixelFormat format;
    uint32_t pixels[4];
  };
  const Case cases[] = {
      {PixelFormat::XRGB8888, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}},
      {PixelFormat::RGB565, {0xF800, 0x07E0, 0x001F, 0xFFFF}},
      {PixelFormat::RGB555, {0x7C00, 0x03E0, 0x001F, 0x7FFF}},
  };
  const uint32_t shown[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenDisplay(window_, 2, 2, c.format, false)) << SDL_GetError();
    int ow = 0, oh = 0;
    DisplayOutputSize(ow, oh);
    ASSERT_EQ(ow, 8);
    ASSERT_EQ(oh, 6);
    Surface frame(2, 2, c.format);
    for (int i = 0; i < 4; ++i) frame.setPixel(i % 2, i / 2, c.pixels[i]);
    ASSERT_TRUE(PresentToDisplay(frame, Rect{2, 1, 6, 5}, false));
    Surface out(8, 6, PixelFormat::XRGB8888);
    ASSERT_TRUE(ReadDisplayPixels(out));
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
        const uint32_t want = inside ? shown[((y - 1) / 2) * 2 + (x - 2) / 2] : 0;
        EXPECT_EQ(out.getPixel(x, y) & 0xFFFFFF, want) << x << "," << y << " format " << int(c.format);
      }
    }
  }
}

TEST_F(Display, FramesOfAnotherSizeOrFormatAreNotShown) {
  ASSERT_TRUE(OpenDisplay(window_, 2, 2, PixelFormat::XRGB8888, true));
  Surface wrongSize(3, 2, PixelFormat::XRGB8888);
  Surface wrongFormat(2, 2, PixelFormat::RGB565);
  EXPECT_FALSE(PresentToDisplay(wrongSize, Rect{0, 0, 8, 6}, true));
  EXPECT_FALSE(PresentToDisplay(wrongFormat, Rect{0, 0, 8, 6}, true));
  // Turning vertical sync off and on between presents.
  Surface frame(2, 2, PixelFormat::XRGB8888);
  EXPECT_TRUE(PresentToDisplay(frame, Rect{0, 0, 8, 6}, false));
  EXPECT_TRUE(PresentToDisplay(frame, Rect{0, 0, 8, 6}, true));
  CloseDisplay();
  EXPECT_FALSE(DisplayIsOpen());
  EXPECT_FALSE(PresentToDisplay(frame, Rect{0, 0, 8, 6}, false));
  EXPECT_FALSE(OpenDisplay(nullptr, 2, 2, PixelFormat::XRGB8888, false));
  EXPECT_FALSE(OpenDisplay(window_, 0, 2, PixelFormat::XRGB8888, false));
}

}  // namespace
}  // namespace hv::platform
