#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/handlers.h"
#include <cstring>

#include "draw/draw_env.h"
#include "draw/gdi_text.h"
#include "gamedata/scene_file.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "engine/scene_resources.h"
#include "platform/font.h"
#include "core/input_state.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv::test {
namespace {

constexpr int32_t kBase = 200;  // i0: the block is i0..i60
constexpr int32_t kTextVar = 300;  // l0 holds the text number

// A message window on record 1: image 0 (64 x 48) is its canvas, the text
// area (0, 0)-(48, 40), box glyphs of size 8, white text.
struct Window {
  Harness h;
  DrawEnv env{64, 64};
  int32_t shown = 0, canvas = 0;
  Window(std::vector<std::string> texts) {
    platform::UseBoxFontsForTests(true);
    env.MakeWorkSurface();
    shown = env.AddSlot(64, 48);
    canvas = env.AddSlot(64, 48);
    SetSceneImages({shown, canvas});
    g_sceneResources.texts = std::move(texts);
    ObjectRecord o = ProgramObject(0);
    o.set_cScrCnt(1);
    o.set_dBMPID(0);
    o.set_cellWidth(64);
    o.set_cellHeight(48);
    o.set_cHitX1(0);
    o.set_cHitY1(0);
    o.set_cHitX2(48);
    o.set_cHitY2(40);
    o.set_dDrawY2(48);
    h.Load({Program({{8, 0, 0, 0, 0}}), o, o});
    set(7, 8);
    set(11, 255), set(12, 255), set(13, 255);
  }
  ~Window() {
    platform::UseBoxFontsForTests(false);
    g_sceneResources.texts.clear();
    g_keys = KeyFlags{};
    g_previousInputMask = 0;
  }
  int32_t k(int32_t field) { return h.At(1).iUser(field); }
  void set(int32_t field, int32_t v) { h.At(1).set_iUser(field, v); }
  void Call(int32_t text = 0, int32_t a2 = 0, int32_t flags = 0) { CmdMessageWindow(1, text, a2, kBase, flags); }
  bool Inked(int x, int y) { return env.slot(shown).getPixel(x, y) != 0; }
};

TEST(MessageWindow, TypesAStepEveryFourthCallWithWaitThree) {
  Window w({"abcdefgh"});
  w.set(4, 2);
  w.set(60, 3);
  const int typed[] = {2, 2, 2, 2, 4, 4, 4, 4, 6};
  for (int call = 0; call < 9; ++call) {
    w.Call();
    EXPECT_EQ(w.k(1), typed[call]) << call;
  }
  // Every character advances by the size in 2D, half-width ones too.
  EXPECT_EQ(w.k(20), 48 - 48 + 6 * 8);
  EXPECT_TRUE(w.Inked(0, 0));
  EXPECT_TRUE(w.Inked(2, 7));
  EXPECT_FALSE(w.Inked(3, 0));
  EXPECT_FALSE(w.Inked(4, 0));  // a half-width box is 3 wide, the next starts at 8
  EXPECT_TRUE(w.Inked(8, 0));
  EXPECT_FALSE(w.Inked(0, 8));
}

TEST(MessageWindow, LineEndsAndTheEndOfTheText) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> typed;  // k1 after each call
    std::vector<int> state;
    int penX, penY;
  };
  const Case cases[] = {
      {"a carriage return ends the step", "ab\r\ncd", {4, 6, 6}, {0, 3, 3}, 16, 10},
      {"a character that does not fit goes to the next line", "abcdefg", {5, 7, 7}, {0, 3, 3}, 16, 10},
      {"a double-byte character is one step of two positions", "\x82\xA0\x82\xA0", {2, 4, 4}, {0, 0, 3}, 16, 0},
      {"a lead byte at the end ends the text", "a\x82", {1, 1}, {3, 3}, 8, 0},
      {"a carriage return at the end never passes the end", "a\r", {2, 2}, {0, 3}, 0, 10},
      {"a 0 inside the entry ends it", std::string("a\0b", 3), {1}, {3}, 8, 0},
      {"a percent that starts no code shows the next byte", "%xa", {3}, {3}, 16, 0},
  };
  for (const Case& c : cases) {
    Window w({c.text});
    w.h.At(1).set_cHitX2(44);  // five half-width boxes fit: 4 x 8 + 4 < 44
    w.set(4, c.what[2] == 'd' ? 2 : 10);
    for (size_t call = 0; call < c.typed.size(); ++call) {
      w.Call();
      EXPECT_EQ(w.k(1), c.typed[call]) << c.what << " call " << call;
      EXPECT_EQ(w.k(0), c.state[call]) << c.what << " call " << call;
    }
    EXPECT_EQ(w.k(20), c.penX) << c.what;
    EXPECT_EQ(w.k(21), c.penY) << c.what;
  }
}

TEST(MessageWindow, ChoicesAreStoredAndPickedByKeysOnce) {
  Window w({"%0:1a\r\n%2:2b%?", "one", "two"});
  w.set(4, 100);
  w.h.At(1).set_l(0, 0);
  w.Call(0, kTextVar, 1);
  w.Call(0, kTextVar, 1);
  ASSERT_EQ(w.k(0), 4);
  EXPECT_EQ(w.k(30), 0);
  EXPECT_EQ(w.k(31), 0);
  EXPECT_EQ(w.k(34), 0);
  EXPECT_EQ(w.k(35), 10);
  EXPECT_EQ(w.k(50), 1);
  EXPECT_EQ(w.k(52), 2);
  EXPECT_EQ(w.k(51), -1);
  EXPECT_EQ(w.k(26), 0);  // the lowest stored choice
  // Down picks choice 2, held it moves no further, pressed again it wraps.
  g_keys.down = 1;
  w.Call(0, kTextVar, 1);
  EXPECT_EQ(w.k(26), 2);
  EXPECT_EQ(w.k(28), 10);
  EXPECT_EQ(w.h.At(1).l(0), 2);
  w.Call(0, kTextVar, 1);
  EXPECT_EQ(w.k(26), 2);
  g_keys.down = 0;
  w.Call(0, kTextVar, 1);
  g_keys.down = 1;
  w.Call(0, kTextVar, 1);
  EXPECT_EQ(w.k(26), 0);
  EXPECT_EQ(w.h.At(1).l(0), 1);
  // Without flag 1 the keys do nothing; the mouse (flag 4) picks the line under it.
  g_keys.down = 0;
  w.Call(0, kTextVar, 0);
  g_keys.down = 1;
  w.Call(0, kTextVar, 0);
  EXPECT_EQ(w.k(26), 0);
  g_mouseX = 5;
  g_mouseY = 12;
  w.Call(0, kTextVar, 4);
  EXPECT_EQ(w.k(26), 2);
  EXPECT_EQ(w.k(0), 4);  // still choosing until the game says otherwise
}

TEST(MessageWindow, CodesOfTheText) {
  {
    Window w({"ab%j5cd"});
    w.set(4, 100);
    w.Call();
    EXPECT_EQ(w.k(1), 0);  // no variable to jump with: the text starts again
    EXPECT_EQ(w.k(3), 0);
    EXPECT_EQ(w.k(20), 16);
    w.Call();
    EXPECT_EQ(w.k(20), 16);  // cleared and typed again from the start
  }
  {
    Window w({"%cd%cd%cd"});
    w.set(4, 100);
    w.set(11, 255), w.set(12, 64), w.set(13, 40);
    w.Call();
    EXPECT_EQ(w.k(11), 159);
    EXPECT_EQ(w.k(12), 16);
    EXPECT_EQ(w.k(13), 16);
  }
  {
    Window w({"%b3=42%b4%g7=5x%t9%T2y%fB%fl"});
    w.set(4, 100);
    w.h.At(1).set_b(4, 6);
    w.Call();
    EXPECT_EQ(w.h.At(1).b(3), 42);
    EXPECT_EQ(w.h.At(1).b(4), 0);
    EXPECT_EQ(GlobalVariables[7], 5);
    EXPECT_EQ(w.k(16), 9);  // the wait the text set stays
    EXPECT_EQ(w.k(60), 2);
    EXPECT_EQ(w.k(8), 1);
    EXPECT_EQ(w.k(19), 1);
    EXPECT_EQ(w.k(0), 3);
    GlobalVariables[7] = 0;
  }
  {
    Window w({"ab%pcd%sef", "next"});
    w.set(4, 100);
    w.Call();
    EXPECT_EQ(w.k(0), 1);
    EXPECT_EQ(w.k(1), 4);
    EXPECT_EQ(w.k(3), 4);
    w.set(0, 0);
    w.Call();  // the next page: cleared, from the pen's start
    EXPECT_EQ(w.k(0), 2);
    EXPECT_EQ(w.k(1), 8);
    EXPECT_EQ(w.k(20), 16);
    w.set(0, 0);
    w.Call();
    EXPECT_EQ(w.k(0), 3);
    EXPECT_EQ(w.k(20), 32);
    // Digit runs too long for any range are skipped whole.
    Window w2({"%j123456789012345678x"});
    w2.set(4, 100);
    w2.Call();
    EXPECT_EQ(w2.k(0), 3);
    EXPECT_EQ(w2.k(20), 8);
  }
  {
    Window w({"a"});
    w.Call(1);  // no text 1: nothing happens
    w.Call(-1);
    EXPECT_EQ(w.k(1), 0);
    EXPECT_EQ(w.k(0), 0);
    EXPECT_EQ(w.k(7), 8);
  }
}

TEST(MessageWindow, FullBoxScrollsWithoutTyping) {
  Window w({"a\r\nb\r\nc\r\nd\r\ne"});
  w.set(4, 100);
  w.set(18, 4);
  w.h.At(1).set_cHitY2(30);  // three lines of 10 fill it: 20 + 8 + 2 = 30
  for (int call = 0; call < 3; ++call) w.Call();
  EXPECT_EQ(w.k(21), 30);
  const int typed = w.k(1);
  w.Call();
  EXPECT_EQ(w.k(21), 26);
  EXPECT_EQ(w.k(1), typed);
  w.Call();
  EXPECT_EQ(w.k(21), 22);
  w.Call();
  EXPECT_EQ(w.k(21), 18);
  EXPECT_EQ(w.k(1), typed);
  w.Call();  // 18 + 10 fits now: typing goes on
  EXPECT_GT(w.k(1), typed);
  // The lines have moved up 12 pixels: b at -2..5, c at 8..15.
  EXPECT_TRUE(w.Inked(0, 5));
  EXPECT_FALSE(w.Inked(0, 6));
  EXPECT_TRUE(w.Inked(0, 8));
  // A scroll limit above the box bottom makes no room: nothing moves.
  Window stuck({"a\r\nb\r\nc\r\nd"});
  stuck.set(4, 100);
  stuck.h.At(1).set_cHitY2(30);
  stuck.h.At(1).set_dDrawY2(0);
  for (int call = 0; call < 5; ++call) stuck.Call();
  EXPECT_EQ(stuck.k(21), 30);
  EXPECT_EQ(stuck.k(1), 9);
  EXPECT_TRUE(stuck.Inked(0, 0));
  // Scroll mode 1 waits for a page instead.
  Window p({"a\r\nb\r\nc\r\nd"});
  p.set(4, 100);
  p.set(29, 1);
  p.h.At(1).set_cHitY2(30);
  for (int call = 0; call < 4; ++call) p.Call();
  EXPECT_EQ(p.k(0), 1);
  EXPECT_EQ(p.k(3), p.k(1));
}

TEST(MessageWindow, StylesAddTheirExtraAdvance) {
  const int extra[] = {0, 1, 2, 0, 2, 2, 2, 3, 4, 2};
  for (int style = 0; style < 10; ++style) {
    Window w({"ab"});
    w.set(4, 100);
    w.set(17, style);
    w.Call();
    EXPECT_EQ(w.k(20), 2 * (8 + extra[style])) << style;
  }
  Window w({"ab"});
  w.set(4, 100);
  w.set(17, 10);  // no such style: nothing drawn, the preliminary advance
  w.Call();
  EXPECT_EQ(w.k(20), 8);
  EXPECT_FALSE(w.Inked(0, 0));
}

TEST(MessageWindow, PicturesOfObjectsInTheText) {
  Window w({"a%e2b%e9c%e0d"});
  w.set(4, 100);
  // Record 2 shows image 1 (a 6 x 4 sheet), its source rectangle (2, 0)-(4, 2).
  const int32_t picture = w.env.AddSlot(6, 4, std::vector<uint32_t>(24, w.env.Px(255, 0, 0)));
  w.env.slot(picture).setPixel(2, 0, 0);  // keyed: stays clear
  SetSceneImages({w.shown, picture, w.canvas, 0});
  ObjectRecord& pic = w.h.At(2);
  pic.set_dBMPID(1);
  pic.set_cellWidth(5);
  pic.set_dDrawX1(2), pic.set_dDrawY1(0), pic.set_dDrawX2(4), pic.set_dDrawY2(2);
  // Record 1, the window itself, is still running: its image is the canvas.
  w.Call();
  // a at 0, the picture at 8 (two pixels wide, advancing its cell width 5),
  // b at 13; record 9 does not exist and record 0 (a program) is not shown.
  EXPECT_EQ(w.k(20), 8 + 5 + 8 + 8 + 8);
  EXPECT_EQ(w.env.slot(w.shown).getPixel(8, 0), 0u);
  EXPECT_EQ(w.env.slot(w.shown).getPixel(9, 0), w.env.Px(255, 0, 0));
  EXPECT_EQ(w.env.slot(w.shown).getPixel(9, 1), w.env.Px(255, 0, 0));
  EXPECT_EQ(w.env.slot(w.shown).getPixel(10, 0), 0u);
  EXPECT_EQ(w.env.slot(w.shown).getPixel(9, 2), 0u);
  // A picture that does not fit before the right edge goes to the next line.
  Window n({"aaaaa%e2"});
  n.set(4, 100);
  n.h.At(2).set_cellWidth(20);
  n.h.At(1).set_cHitX2(50);
  n.Call();
  EXPECT_EQ(n.k(1), 5);
  EXPECT_EQ(n.k(21), 10);
  n.Call();
  EXPECT_EQ(n.k(20), 20);
  EXPECT_EQ(n.k(0), 3);
}

TEST(MessageWindow, FontsByTheScenesFontRecordsOrByNumber) {
  Window w({"ab"});
  w.set(4, 1);
  const auto savedTable = g_sceneTable;
  SceneRecord rec{1, kResFont, {}};
  std::strcpy(rec.value, "Listed Face");
  g_sceneTable = {rec};
  g_sceneResources.fonts = {0};
  elDraw::EnumerateFonts();
  elDraw::OnEnumFont("Listed Face", 0);
  w.set(6, 0);  // scene font 0: its record's face
  w.Call();
  EXPECT_STREQ(g_fontDescription.faceName, "Listed Face");
  EXPECT_EQ(g_fontDescription.charset, 0);
  w.set(6, 2);  // no scene font 2: built-in font 2
  w.Call();
  EXPECT_STREQ(g_fontDescription.faceName, kBuiltinFontFaces[2]);
  EXPECT_EQ(g_fontDescription.height, 8);
  g_sceneResources.fonts.clear();
  g_sceneTable = savedTable;
  elDraw::EnumerateFonts();
}

// The window of the fixture with image 0 also as a texture and a work
// texture (texture entries 0 and 1), in 3D mode `mode` with the device
// usable or not.
struct Window3D : Window {
  EngineState savedEngine = g_engine;
  int32_t texture = 0, work = 0;
  Window3D(std::vector<std::string> texts, int32_t usable, int32_t mode) : Window(std::move(texts)) {
    texture = env.AddSlot(64, 48);
    work = env.AddSlot(64, 48);
    g_sceneResources.textures.assign(2, TextureEntry{});
    g_sceneResources.textures[0].slot = texture;
    g_sceneResources.textures[1].slot = work;
    g_engine.usable3D = usable;
    g_options.mode3D = mode;
    g_options.color32 = 1;
  }
  ~Window3D() {
    g_sceneResources.textures.clear();
    g_engine = savedEngine;
  }
  uint32_t texel(int32_t slot, int x, int y) { return env.slot(slot).getPixel(x, y); }
  bool blank(int32_t slot) {
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        if (texel(slot, x, y) != 0) return false;
    return true;
  }
};

TEST(MessageWindow3D, TypesIntoTheWorkTextureOnlyWithTheDeviceInMode1) {
  struct Case {
    int32_t usable, mode;
    bool in3D;
  };
  for (const Case c : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 2, false}, Case{1, 0, false}}) {
    Window3D w({"ab"}, c.usable, c.mode);
    w.set(4, 10);
    w.Call();
    EXPECT_EQ(w.k(1), 2) << c.usable << c.mode;
    if (c.in3D) {
      // White boxes at full coverage, ink at full alpha, in both textures;
      // the glyph writer's own advance (half the size for a half-width one).
      EXPECT_EQ(w.k(20), 8) << c.mode;
      for (int32_t slot : {w.texture, w.work}) {
        EXPECT_EQ(w.texel(slot, 0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(w.texel(slot, 2, 7), 0xFFFFFFFFu);
        EXPECT_EQ(w.texel(slot, 4, 0), 0xFFFFFFFFu);  // b starts at 4
        EXPECT_EQ(w.texel(slot, 3, 0), 0u);
        EXPECT_EQ(w.texel(slot, 0, 8), 0u);
      }
      EXPECT_TRUE(w.blank(w.shown));
      EXPECT_TRUE(w.blank(w.canvas));
      EXPECT_TRUE(w.blank(WorkSurface));
    } else {
      EXPECT_EQ(w.k(20), 16) << c.usable << c.mode;
      EXPECT_TRUE(w.Inked(0, 0));
      EXPECT_TRUE(w.Inked(8, 0));
      EXPECT_TRUE(w.blank(w.texture));
      EXPECT_TRUE(w.blank(w.work));
    }
  }
}

TEST(MessageWindow3D, KeepsTypedTextAndClearsBothTexturesAtAPageStart) {
  Window3D w({"a%pb"}, 1, 1);
  w.set(4, 1);
  w.Call();
  w.Call();  // the page code
  ASSERT_EQ(w.k(0), 1);
  EXPECT_EQ(w.texel(w.texture, 0, 0), 0xFFFFFFFFu);
  // Whatever the work texture holds is cleared with the new page.
  w.env.slot(w.work).setPixel(40, 30, 0xFF00FF00);
  w.set(0, 0);
  w.Call();  // the new page: cleared, b typed at the box's corner
  EXPECT_EQ(w.k(1), 4);
  EXPECT_EQ(w.texel(w.texture, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(w.texel(w.work, 40, 30), 0u);
  EXPECT_EQ(w.texel(w.texture, 40, 30), 0u);
  EXPECT_EQ(w.k(20), 4);
}

TEST(MessageWindow3D, WorkTextureLoadedOnFirstUseFromTheImagesFile) {
  Window3D w({"a"}, 1, 1);
  w.set(4, 10);
  const auto savedTable = g_sceneTable;
  SceneRecord rec{1, kResImageSystem, {}};
  std::strcpy(rec.value, "SYSFONT");
  g_sceneTable = {rec};
  g_sceneResources.textures[0].record = 0;
  g_sceneResources.textures[1] = TextureEntry{};
  w.Call();
  const int32_t loaded = g_sceneResources.textures[1].slot;
  EXPECT_GT(loaded, 0);
  EXPECT_NE(loaded, w.work);
  w.Call(0);
  EXPECT_EQ(g_sceneResources.textures[1].slot, loaded);  // loaded once
  g_sceneTable = savedTable;
}

TEST(MessageWindow3D, BackgroundTextureUnderTheText) {
  Window3D w({"a"}, 1, 1);
  w.set(4, 10);
  w.set(22, 1);  // the background switch: image 1 lies under the text
  const int32_t back = w.env.AddSlot(64, 48, std::vector<uint32_t>(64 * 48, 0x80102030u));
  SetSceneImages({w.shown, 0, w.canvas, 0});
  g_sceneResources.textures.assign(4, TextureEntry{});
  g_sceneResources.textures[0].slot = w.texture;
  g_sceneResources.textures[1].slot = back;
  g_sceneResources.textures[2].slot = w.work;
  w.Call();
  // The glyph's texels over the background, the background elsewhere with
  // its alpha kept.
  EXPECT_EQ(w.texel(w.texture, 0, 0), 0x80FFFFFFu);
  EXPECT_EQ(w.texel(w.texture, 3, 0), 0x80102030u);
  EXPECT_EQ(w.texel(w.texture, 63, 47), 0x80102030u);
  EXPECT_EQ(w.texel(back, 0, 0), 0x80102030u);
  EXPECT_TRUE(w.blank(w.shown));
}

TEST(MessageWindowFields, SettersAndGetters) {
  Window w({"a"});
  CmdSetMessageFont(1, kBase, 3, 0, 5);
  EXPECT_EQ(w.k(6), 3);
  EXPECT_EQ(w.k(7), 24);
  EXPECT_EQ(w.k(8), 1);
  EXPECT_EQ(w.k(9), 0);
  EXPECT_EQ(w.k(10), 1);
  CmdSetMessageColor(1, kBase, 255, 0, 0);
  EXPECT_EQ(w.k(11), 255);
  EXPECT_EQ(w.k(13), 0);
  CmdSetMessageFields18_29_60(1, kBase, 4, 2, 6);
  EXPECT_EQ(w.k(18), 4);
  EXPECT_EQ(w.k(29), 2);
  EXPECT_EQ(w.k(60), 6);
  CmdSetMessageFields4_5_22(1, kBase, 1, 2, 3);
  EXPECT_EQ(w.k(4), 1);
  EXPECT_EQ(w.k(22), 3);
  // The pen of another object's block into the running object's b0, b1.
  w.h.At(2).set_iUser(20, 17);
  w.h.At(2).set_iUser(21, 19);
  CmdGetMessagePen(1, 100, 101, 2, kBase);
  EXPECT_EQ(w.h.At(1).b(0), 17);
  EXPECT_EQ(w.h.At(1).b(1), 19);
  w.set(26, 4);
  CmdGetMessageField26(1, 102, 0, kBase, 0);
  EXPECT_EQ(w.h.At(1).b(2), 4);
  CmdGetMessagePen(1, 100, 101, 99, kBase);  // no record 99: nothing
  EXPECT_EQ(w.h.At(1).b(0), 17);
  // A block past the last variable writes nothing.
  CmdSetMessageColor(1, 675, 1, 2, 3);
}

}  // namespace
}  // namespace hv::test
