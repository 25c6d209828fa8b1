#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/handlers.h"
#include "draw/draw_env.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "platform/font.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv::test {
namespace {

constexpr int32_t kBase = 200;  // i0..i16

// A text box on record 1 drawing into image 0 (48 x 24), the box
// (0, 0)-(39, 15): two lines of box glyphs of size 8, white text.
struct Box {
  Harness h;
  DrawEnv env{64, 64};
  int32_t form = 0;
  Box(std::vector<std::string> texts, int32_t image = 0) {
    platform::UseBoxFontsForTests(true);
    env.MakeWorkSurface();
    form = env.AddSlot(48, 24);
    SetSceneImages({form, 0});
    g_sceneResources.texts = std::move(texts);
    ObjectRecord o = ProgramObject(0);
    o.set_cScrCnt(1);
    o.set_dBMPID(image);
    o.set_cellWidth(48);
    o.set_cellHeight(24);
    o.set_cHitX1(0);
    o.set_cHitY1(0);
    o.set_cHitX2(39);
    o.set_cHitY2(15);
    h.Load({Program({{8, 0, 0, 0, 0}}), o});
    set(4, 100);
    set(7, 8);
    set(11, 255), set(12, 255), set(13, 255);
  }
  ~Box() {
    platform::UseBoxFontsForTests(false);
    g_sceneResources.texts.clear();
  }
  int32_t k(int32_t field) { return h.At(1).iUser(field); }
  void set(int32_t field, int32_t v) { h.At(1).set_iUser(field, v); }
  void Call(bool shadow = false, int32_t text = 0) {
    if (shadow) CmdTextBoxShadow(1, text, 0, kBase, 0);
    else CmdTextBox(1, text, 0, kBase, 0);
  }
  // Row y of the image: '#' ink, 's' shadow, '.' zero.
  std::string Row(int y, int width = 40) {
    std::string r;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = env.slot(form).getPixel(x, y);
      r += p == 0 ? '.' : p == env.Px(255, 255, 255) ? '#' : p == env.Px(16, 16, 16) ? 's' : '?';
    }
    return r;
  }
};

TEST(TextBox, LinesPerPageWorkedOutFromTheBox) {
  Box b({"abc"});
  b.set(7, 0);
  b.h.At(1).set_cHitY2(99);
  b.Call();
  EXPECT_EQ(b.k(5), 4);  // size 24 in a box 100 high
  Box tall({"abc"});
  tall.set(7, 120);
  tall.h.At(1).set_cHitY2(99);
  tall.Call();
  EXPECT_EQ(tall.k(5), 0);
  EXPECT_EQ(tall.k(1), 0);
  EXPECT_EQ(tall.Row(0), std::string(40, '.'));
}

TEST(TextBox, PageEndWithTheMarkerThenTheNextPage) {
  Box b({"abcde%pfghij"});
  b.set(16, 1);
  b.Call();
  EXPECT_EQ(b.k(0), 1);
  EXPECT_EQ(b.k(1), 7);
  EXPECT_EQ(b.k(3), 7);
  // Five half-width boxes then the full-width marker.
  EXPECT_EQ(b.Row(0), "###.###.###.###.###.#######.............");
  b.Call();
  EXPECT_EQ(b.k(0), 3);
  EXPECT_EQ(b.k(1), 12);
  EXPECT_EQ(b.Row(0), "###.###.###.###.###.....................");
}

TEST(TextBox, StopWithoutTheMarkerTypesOnAfterTheCode) {
  Box b({"ab%scd"});
  b.Call();
  EXPECT_EQ(b.k(0), 2);
  EXPECT_EQ(b.k(1), 4);
  EXPECT_EQ(b.Row(0), "###.###.................................");
  b.Call();
  EXPECT_EQ(b.k(0), 3);
  // The code shows as two spaces between the earlier text and the rest.
  EXPECT_EQ(b.Row(0), "###.###.........###.###.................");
}

TEST(TextBox, StepsTakeWholeCharactersAndCodes) {
  Box b({"\x82\xA0z%cxq"});
  b.set(4, 1);
  const int typed[] = {2, 3, 5, 6, 7, 7};
  for (int call = 0; call < 6; ++call) {
    b.Call();
    EXPECT_EQ(b.k(1), typed[call]) << call;
  }
  EXPECT_EQ(b.k(0), 3);
  // あ, z, two spaces for the unknown code "%c", then x and q.
  EXPECT_EQ(b.Row(0), "#######.###.........###.###.............");
}

TEST(TextBox, PercentBeforeALineFeedStaysAndTabsAreSpaces) {
  Box b({"a%\n\tb"});
  b.Call();
  EXPECT_EQ(b.Row(0), "###.###.................................");
  EXPECT_EQ(b.Row(8), "....###.................................");
}

TEST(TextBox, TooTallTextLosesItsFirstCharacters) {
  // Five full-width characters to a line of 40 pixels, two lines to the
  // page: twelve lose their first two (four bytes).
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += "\x82\xA0";
  Box b({twelve});
  b.Call();
  EXPECT_EQ(b.k(3), 4);
  EXPECT_EQ(b.k(1), 24);
  EXPECT_EQ(b.Row(8), std::string(40, '.').replace(0, 40, "#######.#######.#######.#######.#######."));
  EXPECT_EQ(b.k(0), 3);
  // A game-written typed length past the end, and a page start after it,
  // stay inside the text.
  b.set(1, 1000);
  b.set(3, 2000);
  b.set(0, 0);
  b.Call();
  EXPECT_EQ(b.k(0), 3);
  EXPECT_EQ(b.k(1), 24);
}

TEST(TextBox, InksShadowAndTheWholeCellReplaced) {
  Box b({"a"});
  b.env.slot(b.form).fillAll(b.env.Px(255, 255, 255));
  b.set(11, 256), b.set(12, 0), b.set(13, 0);  // only the low bytes count: black
  b.Call();
  EXPECT_EQ(b.Row(0, 48), std::string(48, '.'));
  EXPECT_EQ(b.Row(23, 48), std::string(48, '.'));
  Box s({"ab"});
  s.set(15, 1);  // centred, with its shadow one pixel right and down
  s.Call(true);
  EXPECT_EQ(s.Row(0), "................###.###.................");
  EXPECT_EQ(s.Row(8), ".................sss.sss................");
  Box none({"ab"});
  none.set(15, 3);  // no such alignment: nothing drawn, typing goes on
  none.Call();
  EXPECT_EQ(none.Row(0), std::string(40, '.'));
  EXPECT_EQ(none.k(0), 3);
}

TEST(TextBox, In3DTheTextureTakesTheTextOpaque) {
  Box b({"a"});
  g_options.mode3D = 1;
  g_options.color32 = 1;
  const int32_t texture = b.env.AddSlot(64, 32);
  b.env.slot(texture).fillAll(0x12345678);
  g_sceneResources.textures.assign(2, TextureEntry{});
  g_sceneResources.textures[0].slot = texture;
  b.Call();
  EXPECT_EQ(b.env.slot(texture).getPixel(0, 0), 0xFF000000u | b.env.Px(255, 255, 255));
  EXPECT_EQ(b.env.slot(texture).getPixel(3, 0), 0u);   // cleared, no text there
  EXPECT_EQ(b.env.slot(texture).getPixel(60, 30), 0u);  // outside the cell: cleared too
  g_sceneResources.textures.clear();
}

TEST(TextBox, OntoTheBackBufferAtTheDrawPosition) {
  Box b({"a"}, -1);
  b.h.At(1).set_layerScreenX(3);
  b.h.At(1).set_dXdwpos(2.9f);
  b.h.At(1).set_layerScreenY(1);
  b.Call();
  EXPECT_EQ(b.env.back->getPixel(4, 1), 0u);
  EXPECT_NE(b.env.back->getPixel(5, 1), 0u);
  EXPECT_NE(b.env.back->getPixel(7, 8), 0u);
  EXPECT_EQ(b.env.back->getPixel(8, 1), 0u);
  EXPECT_EQ(b.env.back->getPixel(7, 9), 0u);
  Box none({"a"});
  none.Call(false, 1);  // no text 1
  EXPECT_EQ(none.k(1), 0);
  EXPECT_EQ(none.k(5), 0);
}

}  // namespace
}  // namespace hv::test
