/*
 * Tests three commands on an object's animation: 54 links an animation set and starts an
 * animation, 238 switches animation while keeping the place in it, and 179 is the periodic tick
 * that reports its result in a variable. The fixture loads a set and an object, and Run issues
 * each command on the object. The tests then compare its frame, delay counter and drawing
 * rectangle with values worked out from the set's frame ranges and the image width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_table.h"
#include "draw/image_table.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv {
namespace {

// Passed as a variable reference, this names the object's f0; kF0 + 1 names f1.
constexpr int kF0 = 400;

// Record 1 is an animation set of image 1 with 16 x 8 cells: animation 0
// frames 0-3, 1 frames 4-7, 2 frame 8.  Record 2 is the object.  The scene
// has two images; image 1 is loaded in slot 900, 64 pixels wide.
class AnimationCommands : public ::testing::Test {
 protected:
  // Also called inside tests to get back an unlinked object. The 3 is the delay the counter
  // restarts from, 100 is added to the cell's y, and 99 is a marker that shows whether cellsPerRow
  // was written.
  void SetUp() override {
    ObjectRecord obj = test::PlainObject();
    obj.set_cAnimSp(3);
    obj.set_cAnimY(100);
    obj.set_cellsPerRow(99);
    h.Load({test::PlainObject(), test::AnimationSet(1, 16, 8, {3, 7, 8}), obj});
    g_sceneResources.imageCount = 2;
    // Image 1 has its surface form at index 1 and its second form at index 3, after the entries of
    // both images' first forms.
    g_sceneResources.images = {0, 900, 0, 901};
    g_sceneResources.textures.resize(4);
    ImageTable[900].width = 64;
    ImageTable[901].width = 32;
    ImageTable[902].width = 128;
  }
  // The scene resources and the image table are global, so the widths set here would otherwise
  // carry over into other tests.
  void TearDown() override {
    g_sceneResources = SceneResources{};
    for (int s : {900, 901, 902}) ImageTable[s].width = 0;
  }
  ObjectRecord& Obj() { return h.At(2); }
  // For command 54 the arguments form two pairs, the animation and the set's record, each a
  // constant followed by a variable reference that is used when not 0.
  void Run(int id, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0, int32_t a4 = 0) {
    RunCommand(id, 2, a1, a2, a3, a4);
  }
  std::vector<int32_t> Rect() { return {Obj().dDrawX1(), Obj().dDrawY1(), Obj().dDrawX2(), Obj().dDrawY2()}; }
  test::Harness h;
};

TEST_F(AnimationCommands, SetAnimationSetLinksAndStarts) {
  Obj().set_cAnmCnt(0);
  Run(54, 1, 0, 1, 0);
  EXPECT_EQ(Obj().animSet(), 1);
  EXPECT_EQ(Obj().cellWidth(), 16);
  EXPECT_EQ(Obj().cellHeight(), 8);
  EXPECT_EQ(Obj().dBMPID(), 1);
  EXPECT_EQ(Obj().cellsPerRow(), 4);
  EXPECT_EQ(Obj().cNowAnm(), 1);
  EXPECT_EQ(Obj().cNowFrm(), 4);
  EXPECT_EQ(Obj().animLastShown(), 1);
  EXPECT_EQ(Obj().cAnmCnt(), 3);
  // Frame 4 at 4 cells per row is column 0 of row 1: x is 0 and y is 1 x 8 + 100 = 108.
  EXPECT_EQ(Rect(), (std::vector<int32_t>{0, 108, 16, 116}));

  // A record of another kind changes no link but starts the animation of
  // the set already linked; animation 2 from var(f0).
  Obj().setf(rf::f0, 2.0f);
  Run(54, 0, kF0, 0, kF0 + 1);  // var(f1) = 0: no set named
  EXPECT_EQ(Obj().cNowFrm(), 8);
  // Record 2 is the object itself, not a set, so the link to record 1 stays and animation 0 starts
  // at frame 0.
  Run(54, 0, 0, 2, 0);
  EXPECT_EQ(Obj().animSet(), 1);
  EXPECT_EQ(Obj().cNowFrm(), 0);
}

// The three widths give different quotients by the cell width of 16, so the result tells which
// form was used: 64 gives 4, 128 gives 8 and 32 gives 2.
TEST_F(AnimationCommands, CellsPerRowFromTheSceneImage) {
  struct Case {
    std::string name;
    std::vector<int32_t> images;
    int32_t texture;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"surface form", {0, 900, 0, 901}, 902, 4},
      {"texture when no surface", {0, 0, 0, 901}, 902, 8},
      {"second form last", {0, 0, 0, 901}, 0, 2},
      {"nothing loaded: kept", {0, 0, 0, 0}, 0, 99},
  };
  for (const Case& c : cases) {
    SetUp();
    g_sceneResources.images = c.images;
    g_sceneResources.textures[1].slot = c.texture;
    Run(54, 0, 0, 1, 0);
    EXPECT_EQ(Obj().cellsPerRow(), c.expected) << c.name;
  }
  // An image the scene does not have, and a cell width of 0: kept.
  SetUp();
  // The scene has only two images, yet the number 5 is still copied to dBMPID.
  h.At(1).seti(animsetf::image, 5);
  Run(54, 0, 0, 1, 0);
  EXPECT_EQ(Obj().cellsPerRow(), 99);
  EXPECT_EQ(Obj().dBMPID(), 5);
  SetUp();
  h.At(1).seti(animsetf::cellWidth, 0);
  Run(54, 0, 0, 1, 0);
  EXPECT_EQ(Obj().cellsPerRow(), 99);
}

TEST_F(AnimationCommands, SetAnimationSetWithoutASetOrOutsideTheAnimations) {
  // Comparing whole records shows that a refused command changes no field at all, the delay
  // counter included.
  const ObjectRecord before = Obj();
  Run(54, 1, 0, 0, 0);  // no set linked, none named
  Run(54, 1, 0, 7, 0);  // past the table
  EXPECT_EQ(std::memcmp(&Obj(), &before, sizeof before), 0);
  Run(54, 0, 0, 1, 0);
  // Written before the snapshot, so that the test's own change to f0 does not count as a
  // difference.
  Obj().setf(rf::f0, -1.0f);
  const ObjectRecord linked = Obj();
  Run(54, 252, 0, 0, 0);
  Run(54, 0, kF0, 0, 0);
  EXPECT_EQ(std::memcmp(&Obj(), &linked, sizeof linked), 0);
}

// The anim, shown and frame fields are the state before the command, and to is the animation asked
// for.
struct SwitchCase {
  std::string name;
  int16_t anim, shown, frame;
  int32_t to;
  int16_t expectFrame;
  int32_t expectShown;
};

// The offset from the old animation's first frame carries over: frame 2 of animation 0 becomes 4 +
// 2 = 6 in animation 1. Animation 2 has only frame 8, so offset 2 restarts there. Whether the
// frame changes depends on the animation last shown, not on the current one.
TEST_F(AnimationCommands, SetAnimationKeepsThePlace) {
  const std::vector<SwitchCase> cases = {
      {"offset kept", 0, 0, 2, 1, 6, 1},
      {"offset past the end restarts", 1, 1, 6, 2, 8, 2},
      {"already shown: frame untouched", 1, 1, 5, 1, 5, 1},
      {"shown differs from the current", 1, 0, 5, 0, 5, 0},
      {"frame before the animation: offset 0", 1, 1, 1, 0, 0, 0},
      {"current animation outside the set: offset 0", 300, 300, 2, 1, 4, 1},
  };
  for (const SwitchCase& c : cases) {
    Obj().set_animSet(1);
    Obj().set_cellsPerRow(4);
    Obj().set_cellWidth(16);
    Obj().set_cellHeight(8);
    Obj().set_cNowAnm(c.anim);
    Obj().set_animLastShown(c.shown);
    Obj().set_cNowFrm(c.frame);
    // Expected unchanged below: unlike command 54, a switch does not restart the delay.
    Obj().set_cAnmCnt(2);
    // No cell starts at -1, so a rectangle that was not recomputed is noticed.
    Obj().set_dDrawX1(-1);
    Run(238, c.to);
    EXPECT_EQ(Obj().cNowAnm(), c.to) << c.name;
    EXPECT_EQ(Obj().cNowFrm(), c.expectFrame) << c.name;
    EXPECT_EQ(Obj().animLastShown(), c.expectShown) << c.name;
    EXPECT_EQ(Obj().cAnmCnt(), 2) << c.name;
    if (c.to != c.shown) {
      EXPECT_EQ(Obj().dDrawX1(), (c.expectFrame % 4) * 16) << c.name;
    }
  }
  // Animation numbers outside the set, and no set: nothing.
  Obj().set_cNowAnm(1);
  Run(238, 252);
  Run(238, -1);
  EXPECT_EQ(Obj().cNowAnm(), 1);
  Obj().set_animSet(0);
  Run(238, 2);
  EXPECT_EQ(Obj().cNowAnm(), 1);
}

// The result is 0 when nothing is shown, 1 inside the animation, 2 on its first frame and 3 on its
// last.
struct TickCase {
  std::string name;
  int32_t state;
  int16_t anim, shown, frame;
  int32_t count;
  float result;
  int16_t expectFrame;
  int32_t expectCount;
};

// The tick limits the frame to the animation's range: in animation 1, frames 4 to 7, frame 2
// becomes 4 and 9 becomes 7. A count above 0 only goes down by one, unless the animation differs
// from the one last shown; then the frame is shown at once and the count returns to 3.
TEST_F(AnimationCommands, AnimationTick) {
  const std::vector<TickCase> cases = {
      {"stopped: nothing", kStateStopped, 1, 1, 5, 0, 0, 5, 0},
      {"counting down", kStateRunning, 1, 1, 5, 2, 0, 5, 1},
      {"delay over, inside", kStateRunning, 1, 1, 5, 0, 1, 5, 3},
      {"held on the first frame", kStateRunning, 1, 1, 2, 0, 2, 4, 3},
      {"held on the last frame", kStateRunning, 1, 1, 7, 0, 3, 7, 3},
      {"one-frame animation: 3 wins", kStateRunning, 2, 2, 8, 0, 3, 8, 3},
      {"animation changed: at once", kStateRunning, 1, 0, 9, 2, 3, 7, 3},
      {"outside the set", kStateRunning, 252, 0, 9, 0, 0, 9, 0},
  };
  for (const TickCase& c : cases) {
    Obj().set_animSet(1);
    Obj().set_cellsPerRow(4);
    Obj().set_cellWidth(16);
    Obj().set_cellHeight(8);
    Obj().set_state(c.state);
    Obj().set_cNowAnm(c.anim);
    Obj().set_animLastShown(c.shown);
    Obj().set_cNowFrm(c.frame);
    Obj().set_cAnmCnt(c.count);
    // The command never yields -9, so an expected 0 proves that it writes its result even when it
    // shows nothing.
    Obj().setf(rf::f0, -9.0f);
    Run(179, kF0);
    EXPECT_EQ(Obj().fUser(0), c.result) << c.name;
    EXPECT_EQ(Obj().cNowFrm(), c.expectFrame) << c.name;
    EXPECT_EQ(Obj().cAnmCnt(), c.expectCount) << c.name;
    if (c.result != 0) {
      EXPECT_EQ(Obj().animLastShown(), c.anim) << c.name;
      EXPECT_EQ(Obj().dDrawY1(), (c.expectFrame / 4) * 8 + 100) << c.name;
    }
  }
  // Without a linked set the result is still written, as 0.
  Obj().set_animSet(0);
  Obj().setf(rf::f0, -9.0f);
  Run(179, kF0);
  EXPECT_EQ(Obj().fUser(0), 0.0f);
}

}  // namespace
}  // namespace hv
