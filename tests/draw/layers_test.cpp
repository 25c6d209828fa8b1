#include "draw/layers.h"

#include <gtest/gtest.h>

#include <vector>

#include "d3d/device.h"
#include "d3d/object_renderers.h"
#include "draw/draw_kinds.h"
#include "engine/engine_state.h"
#include "draw_env.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "support/harness.h"
#include "support/records.h"

namespace hv::test {
namespace {

// What a member's renderer saw when it was called.
struct Seen {
  int32_t index;
  float x, y, zoom;
  int32_t link;
};
std::vector<Seen> g_seen;

void Record(int32_t obj) {
  const ObjectRecord& r = *g_objects.at(obj);
  g_seen.push_back({obj, r.dXdwpos(), r.dYdwpos(), r.dZoom(), r.sortLink()});
}

std::vector<int32_t> DrawOrder() {
  std::vector<int32_t> v;
  for (const Seen& s : g_seen) v.push_back(s.index);
  return v;
}

ObjectRecord Member(int32_t layer, float x, float y, int32_t drawKind = 0) {
  ObjectRecord r = PlainObject();
  r.set_dLayer(layer);
  r.set_cXnpos(x);
  r.set_cYnpos(y);
  r.set_dDrawFn(drawKind);
  r.set_moveMode(5);
  return r;
}

ObjectRecord Layer(int32_t kind, int32_t layerNumber) {
  ObjectRecord r = PlainObject();
  r.set_kind(kind);
  r.set_dLayer(layerNumber);
  r.set_moveMode(5);
  return r;
}

class Layers : public ::testing::Test {
 protected:
  Layers() : env(64, 64) {
    saved_ = std::vector<DrawKindRenderer>(DrawKindTable, DrawKindTable + kDrawKindCount);
    for (auto& e : DrawKindTable) e = Record;
    g_seen.clear();
    g_eventTrailer = EventDataTrailer{0, 0, 64, 64, 0};
  }
  ~Layers() override {
    for (int k = 0; k < kDrawKindCount; ++k) DrawKindTable[k] = saved_[static_cast<size_t>(k)];
    g_eventTrailer = EventDataTrailer{};
  }
  // Loads records with the layer-member range first..first+count-1.
  void Load(const std::vector<ObjectRecord>& recs, int32_t first, int32_t count) {
    h.Load(recs);
    g_eventHeader.layerFirst = first;
    g_eventHeader.layerCount = count;
  }

  Harness h;
  DrawEnv env;
  std::vector<DrawKindRenderer> saved_;
};

// Members are drawn at layer screen position + member position - the layer
// camera rounded down, one pixel further out when negative, and get their
// own position back afterwards.
TEST_F(Layers, MemberPositionsFollowTheCamera) {
  struct Case {
    const char* name;
    float camX, camY, memX, memY;
    int32_t screenX, offX;
    float wantX, wantY;
  } cases[] = {
      {"plain", 10.0f, 20.0f, 15.5f, 30.25f, 0, 0, 5.5f, 10.25f},
      {"camera fraction rounds down", 10.7f, -3.5f, 15.0f, 0.0f, 0, 0, 5.0f, 4.0f},
      {"screen position and view offset", 0.0f, 0.0f, 3.0f, 4.0f, 100, 7, 110.0f, 4.0f},
      {"negative result moves out", 10.0f, 0.0f, 5.5f, -2.5f, 0, 0, -4.5f - 0.999f, -2.5f - 0.999f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_seen.clear();
    g_running.viewOffsetX = c.offX;
    ObjectRecord layer = Layer(kKindLayer, 2);
    layer.set_cXnpos(c.camX);
    layer.set_cYnpos(c.camY);
    layer.set_layerScreenX(c.screenX);
    Load({layer, Member(2, c.memX, c.memY)}, 1, 1);
    RunLayerObject(0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_FLOAT_EQ(g_seen[0].x, c.wantX);
    EXPECT_FLOAT_EQ(g_seen[0].y, c.wantY);
    // Afterwards the draw position is relative to the layer's screen point again.
    EXPECT_FLOAT_EQ(h.At(1).dXdwpos(), c.wantX - static_cast<float>(c.screenX + c.offX));
    g_running.viewOffsetX = 0;
  }
}

// Only kind-1 running records of the layer's number inside the member range.
TEST_F(Layers, MembersAreRunningPlainObjectsOfTheLayerInsideTheRange) {
  ObjectRecord stopped = Member(3, 0, 0);
  stopped.set_state(kStateStopped);
  ObjectRecord otherKind = Member(3, 0, 0);
  otherKind.set_kind(kKindAnimationSet);
  otherKind.set_moveMode(5);
  Load({Layer(kKindLayer, 3), Member(3, 0, 0), Member(4, 0, 0), stopped, otherKind, Member(3, 0, 0),
        Member(3, 0, 0)},
       1, 5);  // record 6 lies outside the range
  RunLayerObject(0);
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{1, 5}));

  // Outside the range and with a layer number, the object pass does not draw it either.
  g_seen.clear();
  h.At(0).set_state(kStateStopped);
  h.RunFrames(1);
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{}));
}

TEST_F(Layers, ZSortedLayerDrawsAscendingAndEqualKeysInTableOrder) {
  ObjectRecord a = Member(1, 0, 0), b = Member(1, 0, 0), c = Member(1, 0, 0), d = Member(1, 0, 0);
  a.set_cZnpos(5.0f);
  b.set_cZnpos(-1.0f);
  c.set_cZnpos(5.0f);
  d.set_cZnpos(2.0f);
  a.set_sortLink(77);  // a stale link from the file is overwritten
  Load({Layer(kKindZSortedLayer, 1), a, b, c, d}, 0, 5);
  RunZSortedLayerObject(0);
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{2, 4, 1, 3}));
  for (const Seen& s : g_seen) EXPECT_EQ(s.link, 0);  // cleared before the member is drawn
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(h.At(i).sortLink(), 0);
}

// The foot line trunc(cYnpos) + cHitY2: y = 10.9 with foot 5 sorts with 15.
TEST_F(Layers, YSortedLayerSortsByTheFootLine) {
  ObjectRecord a = Member(1, 0, 10.9f), b = Member(1, 0, 15.0f), c = Member(1, 0, 14.99f), d = Member(1, 0, -3.5f);
  a.set_cHitY2(5);  // key 15
  b.set_cHitY2(0);  // key 15, after a in table order
  c.set_cHitY2(0);  // key 14
  d.set_cHitY2(17);  // key -3 + 17 = 14, after c
  Load({Layer(kKindYSortedLayer, 1), a, b, c, d}, 0, 5);
  RunYSortedLayerObject(0);
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{3, 4, 1, 2}));
}

// Record 0 ends a sort list, so a sorted layer never draws it; the others
// are drawn as usual.
TEST_F(Layers, SortedLayersNeverDrawRecordZero) {
  ObjectRecord zero = Member(1, 0, 0), one = Member(1, 0, 0), two = Member(1, 0, 0);
  zero.set_cZnpos(0.0f);
  one.set_cZnpos(3.0f);
  two.set_cZnpos(1.0f);
  Load({zero, one, two, Layer(kKindZSortedLayer, 1)}, 0, 3);
  RunZSortedLayerObject(3);
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{2, 1}));
  RunLayerObject(3);  // an unsorted layer does draw it
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{2, 1, 0, 1, 2}));
}

// The zoomable 3D kinds are scaled about the layer's centre point: a zoom
// of 50 % halves their dZoom during the draw and puts it back after.
TEST_F(Layers, LayerZoomScalesZoomableMembersAboutTheCentre) {
  ObjectRecord layer = Layer(kKindLayer, 1);
  layer.set_dZoom(50.0f);
  layer.set_cXnpos(100.0f);
  layer.set_cYnpos(50.0f);
  layer.set_centreX(20);
  layer.set_centreY(10);
  layer.set_layerScreenX(3);
  ObjectRecord zoomable = Member(1, 140.0f, 70.0f, 41);
  zoomable.set_dZoom(80.0f);
  zoomable.set_centreX(4);
  zoomable.set_centreY(2);
  ObjectRecord follows = zoomable;
  follows.set_dZoom(200.0f);
  ObjectRecord plain = Member(1, 140.0f, 70.0f, 0);
  Load({layer, zoomable, follows, plain}, 1, 3);
  h.At(0).set_dFallSp(0);
  RunLayerObject(0);
  ASSERT_EQ(g_seen.size(), 3u);
  // x = Cx + Sx + A((Mx + cx) - (Lx + Cx)) - cx = 20 + 3 + 0.5 (144 - 120) - 4 = 31.
  EXPECT_FLOAT_EQ(g_seen[0].zoom, 40.0f);
  EXPECT_FLOAT_EQ(g_seen[0].x, 31.0f);
  EXPECT_FLOAT_EQ(g_seen[0].y, 10.0f + 0.5f * (72.0f - 60.0f) - 2.0f);
  EXPECT_FLOAT_EQ(g_seen[1].zoom, 100.0f);
  EXPECT_FLOAT_EQ(g_seen[2].x, 3.0f + 40.0f);  // unscaled kinds only follow the camera
  EXPECT_FLOAT_EQ(h.At(1).dZoom(), 80.0f);
  EXPECT_FLOAT_EQ(h.At(2).dZoom(), 200.0f);
  EXPECT_FLOAT_EQ(h.At(1).dXdwpos(), 28.0f);

  // With dFallSp each member's own new zoom is its scale: parallax.
  g_seen.clear();
  h.At(0).set_dFallSp(1);
  RunLayerObject(0);
  EXPECT_FLOAT_EQ(g_seen[0].x, 23.0f + 0.4f * 24.0f - 4.0f);
  EXPECT_FLOAT_EQ(g_seen[1].x, 23.0f + 1.0f * 24.0f - 4.0f);
}

// Free quads get the layer's screen point during the draw and the member
// position relative to the camera afterwards.
TEST_F(Layers, FreeQuadsDrawFromTheLayerScreenPoint) {
  ObjectRecord layer = Layer(kKindLayer, 1);
  layer.set_cXnpos(-2.5f);
  layer.set_layerScreenX(9);
  layer.set_layerScreenY(4);
  Load({layer, Member(1, 10.0f, 1.0f, 44)}, 1, 1);
  RunLayerObject(0);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_FLOAT_EQ(g_seen[0].x, 9.0f);
  EXPECT_FLOAT_EQ(g_seen[0].y, 4.0f);
  EXPECT_FLOAT_EQ(h.At(1).dXdwpos(), 13.0f);  // 10 - floor(-2.5)
  EXPECT_FLOAT_EQ(h.At(1).dYdwpos(), 1.0f);
}

TEST_F(Layers, WindowClipsMembersAndStoppedOrSkippedLayersDrawNothing) {
  ObjectRecord layer = Layer(kKindLayer, 1);
  layer.set_dDwType(1);
  layer.set_layerScreenX(10);
  layer.set_layerScreenY(5);
  layer.set_dDrawX1(2);
  layer.set_dDrawY1(3);
  layer.set_dDrawX2(30);
  layer.set_dDrawY2(40);
  Load({layer, Member(1, 0, 0)}, 1, 1);
  DrawKindTable[0] = [](int32_t obj) {
    Record(obj);
    g_seen.back().x = static_cast<float>(ClipRect.left);
    g_seen.back().y = static_cast<float>(ClipRect.bottom);
  };
  RunLayerObject(0);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].x, 12.0f);
  EXPECT_EQ(g_seen[0].y, 45.0f);
  EXPECT_EQ(ClipRect.right, 64);  // the scene-area clip again

  for (int kind : {kKindLayer, kKindZSortedLayer, kKindYSortedLayer}) {
    g_seen.clear();
    h.At(0).set_kind(kind);
    h.At(0).set_state(kStateStopped);
    RunObjectKind(kind, 0);
    h.At(0).set_state(kStateRunning);
    g_frameSkip = true;
    RunObjectKind(kind, 0);
    g_frameSkip = false;
    EXPECT_TRUE(g_seen.empty()) << kind;
    RunObjectKind(kind, 0);
    EXPECT_EQ(g_seen.size(), 1u) << kind;
  }
}

// A member range reaching outside the table is cut to it.
// With 3D usable every member layer sets its filter pair from its two
// flags before its members draw; a stopped layer, and a player without 3D
// (no setter, or a device that is not usable), leave the filters.
TEST_F(Layers, LayersSetTheirTextureFilters) {
  struct Case {
    const char* name;
    bool filled, usable, running;
    int32_t minFlag, magFlag;
    int32_t wantMin, wantMag;
  } cases[] = {
      {"both point", true, true, true, 0, 0, 1, 1},
      {"linear min", true, true, true, 3, 0, 2, 1},
      {"linear mag", true, true, true, 0, -2, 1, 2},
      {"both linear", true, true, true, 1, 1, 2, 2},
      {"stopped layer", true, true, false, 1, 1, 0, 0},
      {"no 3D fill", false, true, true, 1, 1, 0, 0},
      {"device not usable", true, false, true, 1, 1, 0, 0},
  };
  const EngineState savedEngine = g_engine;
  for (int32_t kind : {kKindLayer, kKindZSortedLayer, kKindYSortedLayer})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << " kind " << kind);
      g_engine.usable3D = c.usable ? 1 : 0;
      el4D::InstallDrawKinds3D(c.filled, 0);
      for (auto& e : DrawKindTable) e = Record;
      g_textureFilter = TextureFilterPair{};
      g_device3D.raster.minFilter = 0;
      g_device3D.raster.magFilter = 0;
      ObjectRecord layer = Layer(kind, 2);
      layer.set_dWaveWt(c.minFlag);
      layer.set_dWaveSz(c.magFlag);
      if (!c.running) layer.set_state(kStateStopped);
      Load({layer, Member(2, 1, 1)}, 1, 1);
      RunObjectKind(kind, 0);
      EXPECT_EQ(g_textureFilter.min, c.wantMin);
      EXPECT_EQ(g_textureFilter.mag, c.wantMag);
      EXPECT_EQ(g_device3D.raster.minFilter, c.wantMin);
      EXPECT_EQ(g_device3D.raster.magFilter, c.wantMag);
    }
  el4D::InstallDrawKinds3D(false, 0);
  g_textureFilter = TextureFilterPair{};
  g_device3D = Device3DState{};
  g_engine = savedEngine;
}

TEST_F(Layers, MemberRangeIsClampedToTheTable) {
  Load({Layer(kKindLayer, 1), Member(1, 0, 0)}, -5, 1000);
  RunLayerObject(0);
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{1}));
  g_seen.clear();
  g_eventHeader.layerFirst = 1;
  g_eventHeader.layerCount = INT32_MAX;
  RunZSortedLayerObject(0);
  EXPECT_EQ(DrawOrder(), (std::vector<int32_t>{1}));
}

}  // namespace
}  // namespace hv::test
