// The screen set-up (headless), its pixel format info, the rotation sine
// table, the full-screen letterbox and the present's vertical-sync rules.
#include <gtest/gtest.h>

#include <cstring>

#include "image_test_env.h"
#include "core/running_state.h"
#include "platform/clock.h"

namespace hv {
namespace {

using platform::PixelFormat;

// The half masks hold each channel's maximum shifted right once: in RGB565 that is 15, 31 and 15,
// packed as 0x7800 | 0x03E0 | 0x000F = 0x7BEF. The doubled mask repeats a 16-bit mask for two
// pixels side by side, while for XRGB8888 it also covers the fourth byte, which the plain half
// mask leaves clear. A 5-bit green needs shift 6 in RGB565, because green there is six bits wide
// from bit 5.
TEST(PixelFormatInfo, ValuesOfEachScreenFormat) {
  struct Case {
    PixelFormat format;
    uint32_t maxR, maxG, maxB;
    uint16_t shiftR, shiftG, shiftB, shift5R, shift5G, shift5B;
    uint32_t half, doubleHalf, white;
  };
  const Case cases[] = {
      {PixelFormat::RGB565, 31, 63, 31, 11, 5, 0, 11, 6, 0, 0x7BEF, 0x7BEF7BEF, 0xFFFF},
      {PixelFormat::RGB555, 31, 31, 31, 10, 5, 0, 10, 5, 0, 0x3DEF, 0x3DEF3DEF, 0x7FFF},
      {PixelFormat::XRGB8888, 255, 255, 255, 16, 8, 0, 16, 8, 0, 0x7F7F7F, 0x7F7F7F7F, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    const PixelFormatInfo p = MakePixelFormatInfo(c.format);
    EXPECT_EQ(p.maxR, c.maxR);
    EXPECT_EQ(p.maxG, c.maxG);
    EXPECT_EQ(p.maxB, c.maxB);
    EXPECT_EQ(p.shiftR, c.shiftR);
    EXPECT_EQ(p.shiftG, c.shiftG);
    EXPECT_EQ(p.shiftB, c.shiftB);
    EXPECT_EQ(p.shift5R, c.shift5R);
    EXPECT_EQ(p.shift5G, c.shift5G);
    EXPECT_EQ(p.shift5B, c.shift5B);
    EXPECT_EQ(p.halfMask, c.half);
    EXPECT_EQ(p.doubleHalfMask, c.doubleHalf);
    EXPECT_EQ(p.white, c.white);
  }
}

TEST(RotationSineTable, EntriesAreTruncatedSinesTimes360) {
  elDraw::BuildRotationSineTable();
  // The values are cut towards zero, not rounded: 360 * sin 45 is 254.56 and gives 254, 360 * sin
  // 359 is -6.28 and gives -6. At 30 degrees the computed product falls just short of 180, so the
  // entry is 179.
  const std::pair<int, int32_t> cases[] = {{0, 0},   {30, 179}, {45, 254},   {90, 360},
                                           {180, 0}, {270, -360}, {359, -6}, {449, 359}};
  for (auto [i, v] : cases) EXPECT_EQ(RotationSineTable[i], v) << i;
  // The entries past 359 repeat the first turn, so that the cosine of any
  // whole-degree angle a is entry a + 90.
  for (int i = 360; i < kRotationSineEntries; ++i) EXPECT_EQ(RotationSineTable[i], RotationSineTable[i - 360]) << i;
}

TEST(Letterbox, PictureKeepsItsShapeCentredInTheOutput) {
  struct Case {
    int32_t w, h, ow, oh;
    platform::Rect want;
  };
  // The tighter side sets the scale and the rest is split into equal bars: 640x480 in 1920x1080
  // scales by 1080 / 480 = 2.25 to a width of 1440, leaving (1920 - 1440) / 2 = 240 on the left
  // and a right edge at 1680. An empty picture or output gives an empty rectangle.
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},      {640, 480, 1920, 1080, {240, 0, 1680, 1080}},
      {640, 480, 1280, 1024, {0, 32, 1280, 992}},  {320, 240, 1366, 768, {171, 0, 1195, 768}},
      {480, 640, 1920, 1080, {555, 0, 1365, 1080}}, {640, 480, 0, 0, {0, 0, 0, 0}},
      {0, 480, 800, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const platform::Rect r = elDraw::LetterboxRect(c.w, c.h, c.ow, c.oh);
    EXPECT_EQ(r.left, c.want.left) << c.w << "x" << c.h << " in " << c.ow << "x" << c.oh;
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
  }
}

using Screen = test::ImageTableTest;

TEST_F(Screen, SetUpMakesTheBackBufferAndTheInternalSlots) {
  // The body makes no set-up call itself, so it checks the state the fixture leaves behind.
  ASSERT_TRUE(g_screen.ready);
  ASSERT_NE(g_screen.backBuffer, nullptr);
  EXPECT_EQ(g_screen.backBuffer->width(), 64);
  EXPECT_EQ(g_screen.backBuffer->height(), 48);
  EXPECT_EQ(g_screen.format, PixelFormat::XRGB8888);
  EXPECT_EQ(g_screen.presentWidth, 64);
  EXPECT_EQ(g_screen.presentHeight, 48);
  EXPECT_EQ(g_screen.displayDepth, 32);  // the desktop's, in a window
  // The names are raw bytes, compared without regard to any encoding; they differ in the last byte
  // alone, 0x50 to 0x53.
  const char* names[] = {"\x93\xE0\x95\x94\x97\x70\x82\x50", "\x93\xE0\x95\x94\x97\x70\x82\x51",
                         "\x93\xE0\x95\x94\x97\x70\x82\x52", "\x93\xE0\x95\x94\x97\x70\x82\x53"};
  for (int i = 0; i < 4; ++i) {
    const ImageSlot& s = ImageTable[i];
    EXPECT_STREQ(s.name, names[i]) << i;
    ASSERT_TRUE(s.surface);
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.height, 48);
    EXPECT_EQ(s.colorKey, 0);
    EXPECT_EQ(s.restoreKind, 2);
    EXPECT_TRUE(s.surface->hasColorKey());
    EXPECT_EQ(s.surface->colorKey(), 0u);
  }
  // This makes 4 the first free slot, the index the release test expects from CreateObject.
  for (int i = 4; i < kImageSlots; ++i) ASSERT_FALSE(ImageTable[i].surface) << i;
  EXPECT_EQ(RotationSineTable[90], 360);
  EXPECT_EQ(g_pixelFormat.white, 0xFFFFFFu);
}

TEST_F(Screen, SixteenBitColourModeAndGivenPresentSize) {
  // The old screen goes first, and the options change before Screen() reads them. 128x96 has the
  // same 4:3 shape as the 64x48 picture, so there are no bars and the present rectangle reaches
  // both far edges.
  elDraw::ReleaseScreen();
  g_options.color32 = 0;
  g_options.presentWidth = 128;
  g_options.presentHeight = 96;
  ASSERT_EQ(elDraw::Screen(), 1);
  EXPECT_EQ(g_screen.format, PixelFormat::RGB565);
  EXPECT_EQ(g_screen.backBuffer->format(), PixelFormat::RGB565);
  EXPECT_EQ(ImageTable[3].surface->format(), PixelFormat::RGB565);
  EXPECT_EQ(g_pixelFormat.white, 0xFFFFu);
  EXPECT_EQ(g_screen.presentWidth, 128);
  EXPECT_EQ(g_screen.presentRect.right, 128);
  EXPECT_EQ(g_screen.presentRect.bottom, 96);
}

TEST_F(Screen, GameWidthMinusOneMeansTheDesktopSize) {
  elDraw::ReleaseScreen();
  g_options.gameWidth = -1;
  ASSERT_EQ(elDraw::Screen(), 1);
  // The -1 in the width replaces the height too, and the internal slots take the same size as the
  // screen.
  EXPECT_EQ(g_screen.surfaceWidth, 800);
  EXPECT_EQ(g_screen.surfaceHeight, 600);
  EXPECT_EQ(ImageTable[0].width, 800);
}

TEST_F(Screen, ImpossibleGameSizesFailWithAMessage) {
  // One bad side is enough to fail, and a width one past kMaxImageSide is refused like a zero or
  // negative one.
  for (auto [w, h] : {std::pair{0, 480}, {640, 0}, {-5, 10}, {kMaxImageSide + 1, 10}}) {
    elDraw::ReleaseScreen();
    g_options.gameWidth = w;
    g_options.gameHeight = h;
    EXPECT_EQ(elDraw::Screen(), 0) << w << "x" << h;
    EXPECT_EQ(LastMessage(), "裏画面が生成できません");
    EXPECT_FALSE(g_screen.ready);
  }
}

TEST_F(Screen, ReleaseFreesEverySlot) {
  ASSERT_EQ(elDraw::CreateObject(4, 4, kLoadSystemMemory), 4);
  elDraw::ReleaseScreen();
  for (const ImageSlot& s : ImageTable) {
    EXPECT_FALSE(s.surface);
    EXPECT_EQ(s.name[0], 0);
  }
  EXPECT_EQ(g_screen.backBuffer, nullptr);
  elDraw::ReleaseScreen();  // twice is harmless
}

// Lives as long as the process, so the test sets it to 0 before counting.
int g_flushes = 0;
void CountFlush() { ++g_flushes; }

// Without a window nothing is shown, but every present counts and returns
// the time taken after it; mode 3 runs the compositor flush when one exists.
TEST_F(Screen, PresentCountsAndStampsWithoutAWindow) {
  platform::UseFakeClock(true);
  platform::SetFakeNow(5000);
  g_flushes = 0;
  const uint32_t before = g_screen.presentCount;
  for (int32_t mode : {0, 1, 2, 3, 7}) {
    g_running.vsyncMode = mode;
    EXPECT_EQ(elDraw::PresentFrame(), 5000u) << mode;
  }
  EXPECT_EQ(g_screen.presentCount, before + 5);
  EXPECT_EQ(g_flushes, 0);  // no compositor flush exists here
  g_screenSeams.compositorFlush = CountFlush;
  // Of these five modes only 3 may call the flush, hence a count of exactly 1.
  for (int32_t mode : {0, 1, 2, 3, 4}) {
    g_running.vsyncMode = mode;
    elDraw::PresentFrame();
  }
  EXPECT_EQ(g_flushes, 1);
  // The seam and the clock are global and would carry over into later tests if they were not put
  // back.
  g_screenSeams.compositorFlush = nullptr;
  platform::UseFakeClock(false);
}

TEST_F(Screen, StartUpStagesRunInOrder) {
  elDraw::ReleaseScreen();
  // Static so that the lambdas can reach it without a capture; it is cleared because it survives a
  // repeated run of the test.
  static std::vector<int> order;
  order.clear();
  elDraw::StartupStages stages;
  stages.init3D = [] { order.push_back(1); };
  stages.enumerateFonts = [] { order.push_back(2); };
  stages.initSound = [] { order.push_back(3); };
  stages.resetMusic = [] { order.push_back(4); };
  stages.resetCdAudio = [] { order.push_back(5); };
  stages.initSystem = [] { order.push_back(6); };
  stages.resetJoysticks = [] { order.push_back(7); };
  ASSERT_EQ(elDraw::Screen(stages), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace hv
