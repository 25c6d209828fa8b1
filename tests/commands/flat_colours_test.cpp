// The flat colour commands: the vertex colours of the target's flat, all
// corners or one, from constants in ten-thousandths or variables in
// percent; nothing without a flat.
#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "commands/handlers.h"
#include "commands/operands.h"
#include "d3d/flats.h"
#include "engine/dispatch_tables.h"
#include "engine/object_table.h"
#include "support/records.h"

namespace hv {
namespace {

struct FlatScene {
  int32_t flat0 = 0, flat1 = 0;
  FlatScene() {
    FillEngineTables();
    FillCommandTable();
    el4D::ResetFlatTable();
    flat0 = el4D::FlatCreate();
    flat1 = el4D::FlatCreate();
    g_objects.allocate(3);
    for (auto& r : g_objects.records) r = test::PlainObject();
    ObjectFlatIndex = {flat0, flat1, 0};
  }
  ~FlatScene() {
    ObjectFlatIndex.clear();
    el4D::ResetFlatTableForProcessStart();
    g_objects.clear();
  }
  static const Flat& F(int32_t f) { return FlatTable[f]; }
};

// Corners in vertex order: 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
void ExpectCorner(const Flat& f, int k, float r, float g, float b, const char* what) {
  EXPECT_FLOAT_EQ(f.red[k], r) << what << " corner " << k;
  EXPECT_FLOAT_EQ(f.green[k], g) << what << " corner " << k;
  EXPECT_FLOAT_EQ(f.blue[k], b) << what << " corner " << k;
  EXPECT_EQ(f.vertices[k].diffuse, PackFlatColour(f.alpha[k], r, g, b)) << what << " corner " << k;
}

TEST(FlatColours, ConstantsAndVariablesOnEveryCorner) {
  FlatScene s;
  ASSERT_NE(s.flat0, 0);
  ASSERT_NE(s.flat1, 0);
  el4D::FlatSetAlpha(s.flat0, 0.5f);
  RunCommand(245, 0, 10000, 5000, 0, 0);
  for (int k = 0; k < 4; ++k) ExpectCorner(FlatScene::F(s.flat0), k, 1.0f, 0.5f, 0.0f, "245");
  EXPECT_EQ(FlatScene::F(s.flat0).vertices[0].diffuse >> 24, 0x7Fu);  // alpha kept
  // Variables b0..b2 in percent; operand 0 reads 0.
  ObjectRecord& r = g_objects.records[0];
  SetVar(r, 100, 100);
  SetVar(r, 101, 25);
  SetVar(r, 102, 100);
  RunCommand(246, 0, 100, 101, 102, 0);
  for (int k = 0; k < 4; ++k) ExpectCorner(FlatScene::F(s.flat0), k, 1.0f, 0.25f, 1.0f, "246");
  RunCommand(246, 0, 0, 101, 102, 0);
  for (int k = 0; k < 4; ++k) ExpectCorner(FlatScene::F(s.flat0), k, 0.0f, 0.25f, 1.0f, "246 without red");
}

TEST(FlatColours, OneCornerEachAndTheTargetVariable) {
  FlatScene s;
  ObjectRecord& r = g_objects.records[0];
  SetVar(r, 100, 100);
  SetVar(r, 101, 0);
  SetVar(r, 105, 1);  // the target: object 1
  const struct {
    int id, corner;
  } corners[] = {{247, 1}, {248, 3}, {249, 0}, {250, 2}};
  for (const auto& c : corners) {
    RunCommand(245, 1, 10000, 10000, 10000, 0);  // object 1 runs it: all white
    RunCommand(c.id, 0, 100, 101, 101, 105);     // object 0 runs it on object 1
    for (int k = 0; k < 4; ++k) {
      if (k == c.corner) ExpectCorner(FlatScene::F(s.flat1), k, 1.0f, 0.0f, 0.0f, "one corner");
      else ExpectCorner(FlatScene::F(s.flat1), k, 1.0f, 1.0f, 1.0f, "the others");
    }
  }
  // A colour above full is not clamped.
  RunCommand(245, 1, 20000, 0, 0, 0);
  EXPECT_FLOAT_EQ(FlatScene::F(s.flat1).red[0], 2.0f);
}

TEST(FlatColours, NothingWithoutAFlat) {
  FlatScene s;
  const Flat before = FlatScene::F(s.flat0);
  RunCommand(245, 2, 0, 0, 0, 0);  // object 2 has no flat
  SetVar(g_objects.records[0], 100, 7);  // a target no record has
  RunCommand(245, 0, 0, 0, 0, 100);
  ObjectFlatIndex.clear();  // 3D not usable: no object flats
  RunCommand(245, 0, 0, 0, 0, 0);
  RunCommand(247, 0, 0, 0, 0, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(FlatScene::F(s.flat0).vertices[k].diffuse, before.vertices[k].diffuse);
}

}  // namespace
}  // namespace hv
