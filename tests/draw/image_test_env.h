// A fixture for image-table tests: a temporary game directory standing in
// for the executable's directory, captured message boxes, a headless screen
// of a small game size (which makes the internal slots 0-3), and a clean
// image table and loader state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/color_keys.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "platform/byte_reader.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "core/runtime_options.h"

namespace hv::test {

class ImageTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("hv_images_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    platform::SetExecutableDirectoryForTests(dir_.string() + "/");
    platform::SetMessageSink(&messages_);
    static const platform::DesktopMode desktop{800, 600, 32};
    platform::SetDesktopModeForTests(&desktop);
    savedOptions_ = g_options;
    g_options.gameWidth = 64;
    g_options.gameHeight = 48;
    g_options.color32 = 1;
    g_options.fullScreen = 0;
    g_loadColorKey = 0;
    g_textureSizeRules = TextureSizeRules{};
    g_textureFormatChosen = false;
    g_textureKeyPixel = 0;
    g_textureFormat = TextureFormatInfo{};
    ASSERT_EQ(elDraw::Screen(), 1);
    // Marks internal slot 0 so that tests can see it is never touched.
    ImageTable[0].surface->fillAll(0x00ABCDEF);
  }
  void TearDown() override {
    elDraw::ReleaseScreen();
    g_textureFormat = TextureFormatInfo{};
    g_textureFormatChosen = false;
    g_options = savedOptions_;
    platform::SetMessageSink(nullptr);
    platform::SetDesktopModeForTests(nullptr);
    platform::SetExecutableDirectoryForTests("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Switches the screen (and so every new image surface) to format.
  void UseFormat(platform::PixelFormat f) { elDraw::SetScreenFormat(f); }

  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const auto p = dir_ / relative;
    std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(WriteFileAtomically(p.string(), bytes)) << p;
  }

  bool InternalSlot0Untouched() const {
    const platform::Surface* s = ImageTable[0].surface.get();
    if (!s || s->width() != 64 || s->height() != 48) return false;
    for (int y = 0; y < s->height(); ++y)
      for (int x = 0; x < s->width(); ++x)
        if (s->getPixel(x, y) != 0x00ABCDEF) return false;
    return true;
  }

  std::string LastMessage() const { return messages_.empty() ? std::string() : messages_.back().text; }

  std::filesystem::path dir_;
  std::vector<platform::ShownMessage> messages_;
  RuntimeOptions savedOptions_;
};

}  // namespace hv::test
