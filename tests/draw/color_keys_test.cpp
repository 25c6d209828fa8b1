// Colour keys of surfaces, texture alpha from a key or a mask, the texture
// loader with its mask file, and the scene's colour-key modes.
#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "draw/blit.h"
#include "engine/scene_resources.h"
#include "image_test_env.h"
#include "support/image_writers.h"

namespace hv {
namespace {

using platform::PixelFormat;
using test::ImageTableTest;

uint32_t Alpha(const platform::Surface& s, int x, int y) { return s.getPixel(x, y) >> 24; }

using ColorKeys = ImageTableTest;

TEST_F(ColorKeys, TopLeftKeyReadsThePixelAndLeavesTheImage) {
  ASSERT_EQ(elDraw::CreateObject(2, 2, kLoadSystemMemory), 4);
  platform::Surface& s = *ImageTable[4].surface;
  s.setPixel(0, 0, 0xFF00FF);
  s.setPixel(1, 0, 0x123456);
  EXPECT_EQ(elDraw::MatchColorKey(-1, &s), 0xFF00FF);
  elDraw::SetColorKeyTopLeft(4);
  EXPECT_EQ(s.colorKey(), 0xFF00FFu);
  EXPECT_EQ(ImageTable[4].colorKey, -1);
  EXPECT_EQ(s.getPixel(0, 0), 0xFF00FFu);
  EXPECT_EQ(s.getPixel(1, 0), 0x123456u);
  // A 16-bit surface's key is a 16-bit value.
  UseFormat(PixelFormat::RGB565);
  ASSERT_EQ(elDraw::CreateObject(1, 1, kLoadSystemMemory), 5);
  ImageTable[5].surface->setPixel(0, 0, 0xF81F);
  EXPECT_EQ(elDraw::MatchColorKey(-1, ImageTable[5].surface.get()), 0xF81F);
  EXPECT_EQ(elDraw::MatchColorKey(0xFF00FF, ImageTable[5].surface.get()), 0xF81F);
  EXPECT_EQ(elDraw::MatchColorKey(0, nullptr), -1);
  // Slots without a surface are passed over.
  elDraw::SetColorKeyRgb(900, 0xFF);
  EXPECT_EQ(ImageTable[900].colorKey, 0);
}

// A 32-bit ARGB texture: alpha 0 where the pixel is the key, full elsewhere;
// a second pass with another key makes the old key colour opaque again.
TEST_F(ColorKeys, ColorKeyToAlphaCanBeRepeatedWithANewKey) {
  g_textureFormatChosen = true;
  ASSERT_EQ(elDraw::CreateImageSurface(3, 1, elDraw::SurfaceFormatForKind(kLoadTexture), true)->format(),
            PixelFormat::XRGB8888);
  ASSERT_EQ(elDraw::CreateObject(1, 3, kLoadSystemMemory), 4);
  platform::Surface& t = *ImageTable[4].surface;
  t.setPixel(0, 0, 0x00000000);
  t.setPixel(1, 0, 0x00FF00FF);
  t.setPixel(2, 0, 0x7F102030);
  elDraw::SetTextureKeyColor(0, 0, 0);
  ASSERT_EQ(elDraw::ColorKeyToAlpha(4), 1);
  EXPECT_EQ(t.getPixel(0, 0), 0x00000000u);
  EXPECT_EQ(t.getPixel(1, 0), 0xFFFF00FFu);
  EXPECT_EQ(t.getPixel(2, 0), 0xFF102030u);
  elDraw::SetTextureKeyColor(1.0f, 0.0f, 1.0f);
  EXPECT_EQ(g_textureKeyPixel, 0x00FF00FFu);
  elDraw::ColorKeyToAlpha(4);
  EXPECT_EQ(t.getPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(t.getPixel(1, 0), 0x00FF00FFu);
  EXPECT_EQ(t.getPixel(2, 0), 0xFF102030u);
  EXPECT_EQ(elDraw::ColorKeyToAlpha(700), 0);  // a free slot
}

TEST_F(ColorKeys, TextureKeyChannelsAreTruncatedProducts) {
  elDraw::SetTextureKeyColor(0.5f, 1.0f, 0.999f);
  EXPECT_EQ(g_textureKeyPixel, 0x007FFFFEu);
  // Every byte value survives the trip through value / 255.
  for (int c = 0; c < 256; ++c) {
    elDraw::SetTextureKeyColor(static_cast<float>(c / 255.0), 0, 0);
    ASSERT_EQ(g_textureKeyPixel, static_cast<uint32_t>(c) << 16) << c;
  }
}

TEST_F(ColorKeys, MaskBlueBecomesAlphaAndMismatchedSizesChangeNothing) {
  ASSERT_EQ(elDraw::CreateObject(1, 2, kLoadSystemMemory), 4);  // texture
  ASSERT_EQ(elDraw::CreateObject(1, 2, kLoadSystemMemory), 5);  // mask
  ASSERT_EQ(elDraw::CreateObject(2, 2, kLoadSystemMemory), 6);  // another size
  platform::Surface& t = *ImageTable[4].surface;
  t.setPixel(0, 0, 0x55123456);
  t.setPixel(1, 0, 0x00ABCDEF);
  ImageTable[5].surface->setPixel(0, 0, 0x00FFFF80);  // blue 128
  ImageTable[5].surface->setPixel(1, 0, 0x00000000);
  EXPECT_EQ(elDraw::CopyAlphaMask(4, 6), 0);
  EXPECT_EQ(t.getPixel(0, 0), 0x55123456u);
  EXPECT_EQ(elDraw::CopyAlphaMask(4, 5), 1);
  EXPECT_EQ(t.getPixel(0, 0), 0x80123456u);
  EXPECT_EQ(t.getPixel(1, 0), 0x00ABCDEFu);
}

// With a 16-bit texture format (1 bit of alpha) the alpha is all or nothing.
TEST_F(ColorKeys, SixteenBitTextureFormatsTakeAllOrNothingAlpha) {
  g_textureFormat = MakeTextureFormatInfo(16, 0x8000, 0x7C00, 0x03E0, 0x001F);
  g_textureFormat.index = 0;
  g_textureFormatChosen = true;
  UseFormat(PixelFormat::RGB555);
  auto tex = elDraw::CreateImageSurface(3, 1, elDraw::SurfaceFormatForKind(kLoadTexture), true);
  ASSERT_EQ(tex->format(), PixelFormat::RGB555);
  ASSERT_EQ(elDraw::CreateObject(1, 3, kLoadSystemMemory), 4);
  ASSERT_EQ(elDraw::CreateObject(1, 3, kLoadSystemMemory), 5);
  platform::Surface& t = *ImageTable[4].surface;
  for (int x = 0; x < 3; ++x) t.setPixel(x, 0, 0x8000 | 0x1234);
  ImageTable[5].surface->setPixel(0, 0, 0x0001);  // any blue
  ImageTable[5].surface->setPixel(1, 0, 0x7FE0);  // no blue
  ImageTable[5].surface->setPixel(2, 0, 0x001F);
  EXPECT_EQ(elDraw::CopyAlphaMask(4, 5), 1);
  EXPECT_EQ(t.getPixel(0, 0), 0x9234u);
  EXPECT_EQ(t.getPixel(1, 0), 0x1234u);
  EXPECT_EQ(t.getPixel(2, 0), 0x9234u);
  elDraw::SetTextureKeyColor(0, 0, 0);
  t.setPixel(1, 0, 0x8000);
  EXPECT_EQ(elDraw::ColorKeyToAlpha(4), 1);
  EXPECT_EQ(t.getPixel(0, 0), 0x9234u);
  EXPECT_EQ(t.getPixel(1, 0), 0x0000u);
}

using Textures = ImageTableTest;

// 2 x 1 images: a black pixel and a coloured one.
const std::vector<uint32_t> kPair = {0x000000, 0x204060};

TEST_F(Textures, ThirtyTwoBitImagesKeepTheirAlphaEvenWithAMask) {
  Write("t.png", test::WritePngRgb(2, 1, {0x40000000, 0xC0204060}, true));
  Write("t.pnga.png", test::WritePngRgb(2, 1, {0x0000FF, 0x000000}, false));
  int32_t own = -1;
  // The mask is loaded first (slot 4) and given back afterwards.
  ASSERT_EQ(elDraw::LoadTextureWithAlphaMask("t.png", &own), 5);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(ImageTable[5].surface->getPixel(0, 0), 0x40000000u);
  EXPECT_EQ(ImageTable[5].surface->getPixel(1, 0), 0xC0204060u);
  EXPECT_EQ(ImageTable[4].name[0], 0);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Textures, AMaskGivesItsBlueAsAlpha) {
  Write("t.png", test::WritePngRgb(2, 1, kPair, false));
  Write("t.pnga.png", test::WritePngRgb(2, 1, {0x0000FF, 0x00FF80}, false));
  int32_t own = -1;
  ASSERT_EQ(elDraw::LoadTextureWithAlphaMask("t.png", &own), 5);  // the mask took slot 4 first
  EXPECT_EQ(own, 1);
  EXPECT_EQ(Alpha(*ImageTable[5].surface, 0, 0), 0xFFu);
  EXPECT_EQ(Alpha(*ImageTable[5].surface, 1, 0), 0x80u);
  EXPECT_EQ(ImageTable[4].name[0], 0);
}

TEST_F(Textures, WithoutAMaskTheKeyGivesTheAlpha) {
  UseFormat(PixelFormat::RGB565);  // the texture is 32-bit ARGB all the same
  Write("t.bmp", test::WriteBmp24(2, 1, kPair));
  int32_t own = -1;
  ASSERT_EQ(elDraw::LoadTextureWithAlphaMask("t.bmp", &own), 4);
  EXPECT_EQ(own, 0);
  const platform::Surface& t = *ImageTable[4].surface;
  EXPECT_EQ(t.format(), PixelFormat::XRGB8888);
  EXPECT_EQ(t.getPixel(0, 0), 0x00000000u);
  EXPECT_EQ(t.getPixel(1, 0), 0xFF204060u);
}

// A mask whose name cannot be loaded, or a texture that fails, leaves the
// internal slot 0 (what failed loads return) alone.
TEST_F(Textures, FailuresNeverTouchTheInternalSlot) {
  const std::string name = std::string(25, 'l') + ".png";  // its mask name has 34 bytes
  Write(name, test::WritePngRgb(2, 1, kPair, false));
  Write(name + "a.png", test::WritePngRgb(2, 1, kPair, false));
  int32_t own = -1;
  ASSERT_EQ(elDraw::LoadTextureWithAlphaMask(name, &own), 4);
  EXPECT_EQ(own, 0);
  EXPECT_EQ(messages_.size(), 1u);  // the mask's name is too long
  EXPECT_EQ(Alpha(*ImageTable[4].surface, 1, 0), 0xFFu);
  EXPECT_TRUE(InternalSlot0Untouched());

  Write("lost.pnga.png", test::WritePngRgb(2, 1, kPair, false));
  own = -1;
  EXPECT_EQ(elDraw::LoadTextureWithAlphaMask("lost.png", &own), 0);
  EXPECT_EQ(own, 0);
  EXPECT_TRUE(InternalSlot0Untouched());
  for (int i = 5; i < kImageSlots; ++i) EXPECT_EQ(ImageTable[i].name[0], 0) << i;
  for (int i = 0; i < kFirstLoadableSlot; ++i) EXPECT_TRUE(ImageTable[i].surface);
}

TEST_F(Textures, SizeRulesRoundTheTextureAndStretchTheImage) {
  std::vector<uint32_t> px(100 * 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) px[y * 100 + x] = x < 50 ? 0xFF0000 : 0x0000FF;
  Write("wide.bmp", test::WriteBmp24(100, 60, px));
  g_textureSizeRules.powerOfTwo = true;
  ASSERT_EQ(elDraw::LoadObject("wide.bmp", kLoadTexture), 4);
  const ImageSlot& s = ImageTable[4];
  EXPECT_EQ(s.width, 128);
  EXPECT_EQ(s.height, 64);
  EXPECT_EQ(ImageBitmapWidth[4], 100);
  EXPECT_EQ(ImageBitmapHeight[4], 60);
  EXPECT_EQ(s.surface->getPixel(63, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(s.surface->getPixel(64, 63) & 0xFFFFFF, 0x0000FFu);
  g_textureSizeRules.square = true;
  ASSERT_EQ(elDraw::LoadObject("wide.bmp", kLoadTexture), 5);
  EXPECT_EQ(ImageTable[5].width, 128);
  EXPECT_EQ(ImageTable[5].height, 128);
  g_textureSizeRules = TextureSizeRules{};
  g_textureSizeRules.maxWidth = 64;
  g_textureSizeRules.minHeight = 100;
  ASSERT_EQ(elDraw::LoadObject("wide.bmp", kLoadTexture), 6);
  EXPECT_EQ(ImageTable[6].width, 64);
  EXPECT_EQ(ImageTable[6].height, 100);
  // Other kinds ignore the rules.
  ASSERT_EQ(elDraw::LoadObject("wide.bmp", kLoadSystemMemory), 7);
  EXPECT_EQ(ImageTable[7].width, 100);
}

// Two images with different top-left pixels, their second forms, a work
// surface and two textures (one keyed, one with its own alpha).
class SceneKeys : public ImageTableTest {
 protected:
  void SetUp() override {
    ImageTableTest::SetUp();
    for (uint32_t c : {0xFF0000u, 0x00FF00u, 0xFF0000u, 0x00FF00u}) {
      const int32_t slot = elDraw::CreateObject(1, 2, kLoadSystemMemory);
      ImageTable[slot].surface->fillAll(c);
      images_.push_back(slot);
    }
    work_ = elDraw::CreateObject(4, 4, kLoadSystemMemory);
    for (int i = 0; i < 2; ++i) {
      textures_.push_back({elDraw::CreateObject(1, 2, kLoadSystemMemory), i, 0});
      platform::Surface& t = *ImageTable[textures_.back().slot].surface;
      t.setPixel(0, 0, 0x00FF0000);
      t.setPixel(1, 0, 0x00000000);
    }
    images_.push_back(0);  // an image whose form was not loaded
  }
  std::vector<int32_t> images_;
  std::vector<elDraw::SceneTexture> textures_;
  int32_t work_ = 0;
};

TEST_F(SceneKeys, ModeZeroKeysEverythingBlack) {
  elDraw::SetColorKeyRgb(images_[0], 0xFF);
  elDraw::ApplyColorKeyMode(0, 1, 2, 3, images_, textures_, work_);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ImageTable[images_[i]].colorKey, 0);
    EXPECT_EQ(ImageTable[images_[i]].surface->colorKey(), 0u);
  }
  EXPECT_EQ(ImageTable[work_].surface->colorKey(), 0u);
  const platform::Surface& keyed = *ImageTable[textures_[0].slot].surface;
  EXPECT_EQ(keyed.getPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(keyed.getPixel(1, 0), 0x00000000u);
  // The texture with its own alpha is left as it was.
  EXPECT_EQ(ImageTable[textures_[1].slot].surface->getPixel(0, 0), 0x00FF0000u);
  EXPECT_TRUE(InternalSlot0Untouched());
}

TEST_F(SceneKeys, ModeOneKeysEachImageByItsOwnTopLeftPixel) {
  elDraw::ApplyColorKeyMode(1, 0x10, 0x20, 0x30, images_, textures_, work_);
  EXPECT_EQ(ImageTable[images_[0]].surface->colorKey(), 0xFF0000u);
  EXPECT_EQ(ImageTable[images_[1]].surface->colorKey(), 0x00FF00u);
  EXPECT_EQ(ImageTable[images_[0]].colorKey, -1);
  // The work surface takes the given colour.
  EXPECT_EQ(ImageTable[work_].colorKey, 0x302010);
  EXPECT_EQ(ImageTable[work_].surface->colorKey(), 0x102030u);
  // Texture 0 belongs to image 0, whose top-left pixel is red.
  const platform::Surface& keyed = *ImageTable[textures_[0].slot].surface;
  EXPECT_EQ(keyed.getPixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(keyed.getPixel(1, 0), 0xFF000000u);
  EXPECT_EQ(ImageTable[textures_[1].slot].surface->getPixel(1, 0), 0x00000000u);
}

TEST_F(SceneKeys, ModeTwoKeysEverythingWithTheColour) {
  elDraw::ApplyColorKeyMode(2, 0xFF, 0x00, 0x00, images_, textures_, work_);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ImageTable[images_[i]].colorKey, 0x0000FF);
    EXPECT_EQ(ImageTable[images_[i]].surface->colorKey(), 0xFF0000u);
  }
  EXPECT_EQ(ImageTable[work_].surface->colorKey(), 0xFF0000u);
  const platform::Surface& keyed = *ImageTable[textures_[0].slot].surface;
  EXPECT_EQ(keyed.getPixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(keyed.getPixel(1, 0), 0xFF000000u);
}

TEST_F(SceneKeys, OtherModesDoNothing) {
  for (int32_t mode : {-1, 3, 255}) {
    elDraw::ApplyColorKeyMode(mode, 1, 2, 3, images_, textures_, work_);
    EXPECT_EQ(ImageTable[images_[0]].colorKey, 0) << mode;
    EXPECT_EQ(ImageTable[work_].colorKey, 0) << mode;
    EXPECT_EQ(ImageTable[textures_[0].slot].surface->getPixel(0, 0), 0x00FF0000u) << mode;
  }
}

// Command 214 applies a mode to the running scene's lists and the work
// surface, taking the low byte of each colour operand.
TEST_F(SceneKeys, CommandAppliesTheModeToTheRunningScene) {
  g_sceneResources.imageCount = 2;
  g_sceneResources.images.assign(images_.begin(), images_.begin() + 4);
  g_sceneResources.textures = textures_;
  WorkSurface = work_;
  FillCommandTable();
  RunCommand(214, 0, 2, 0x1FF, 0x100, 0x200);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ImageTable[images_[i]].surface->colorKey(), 0xFF0000u) << i;
  EXPECT_EQ(ImageTable[work_].colorKey, 0x0000FF);
  EXPECT_EQ(ImageTable[textures_[0].slot].surface->getPixel(0, 0), 0x00FF0000u);
  RunCommand(214, 0, 1, 0, 0, 0);
  EXPECT_EQ(ImageTable[images_[1]].surface->colorKey(), 0x00FF00u);
  g_sceneResources = SceneResources{};
  WorkSurface = -1;
}

}  // namespace
}  // namespace hv
