#include "draw/layers.h"

#include <algorithm>

#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/map_draw.h"
#include "core/int_math.h"
#include "engine/engine_state.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "engine/map_record.h"
#include "core/running_state.h"
#include "core/runtime_options.h"

namespace hv {
namespace {

// The engine's rounding down before truncation: one pixel further out for
// negative values.
int32_t FloorPixel(float v) { return TruncToInt(v < 0.0f ? v - 0.999f : v); }

// The view-offset screen point of a layer's origin.
int32_t ScreenX(const ObjectRecord& r) { return WrapAdd(r.layerScreenX(), g_running.viewOffsetX); }
int32_t ScreenY(const ObjectRecord& r) { return WrapAdd(r.layerScreenY(), g_running.viewOffsetY); }

// The layer-member range of the event data header, clamped to the table.
void MemberRange(int32_t& first, int32_t& end) {
  const int32_t n = g_objects.count();
  first = static_cast<int32_t>(std::clamp<int64_t>(g_eventHeader.layerFirst, 0, n));
  end = static_cast<int32_t>(std::clamp<int64_t>(int64_t{first} + g_eventHeader.layerCount, first, n));
}

bool IsMember(const ObjectRecord& r, int32_t layerNumber) {
  return r.kind() == kKindPlain && r.state() == kStateRunning && r.dLayer() == layerNumber;
}

// Steps 1-4 shared by the three member layers: move mode, the draw test,
// the window and the texture filters.  False when the layer draws nothing
// this frame; magFilter receives the magnification filter.
bool BeginLayer(int32_t index, int32_t& magFilter) {
  RunPlainObject(index);
  const ObjectRecord* r = g_objects.at(index);
  if (!r || r->state() != kStateRunning || g_frameSkip) return false;
  if (r->dDwType() != 0) {
    elDraw::SetClipInSceneArea(WrapAdd(r->layerScreenX(), r->dDrawX1()), WrapAdd(r->layerScreenY(), r->dDrawY1()),
                               WrapAdd(r->layerScreenX(), r->dDrawX2()), WrapAdd(r->layerScreenY(), r->dDrawY2()));
  }
  // With a usable 3D device the layer picks linear or point filtering for
  // its members and sets it; the pick also decides the rounding of unscaled
  // zoomable members.
  magFilter = (g_engine.usable3D != 0 && r->dWaveSz() != 0) ? kTextureFilterLinear : kTextureFilterPoint;
  if (g_engine.usable3D != 0)
    SelectTextureFilteringForDraw(r->dWaveWt() != 0 ? kTextureFilterLinear : kTextureFilterPoint, magFilter);
  return true;
}

// The sort keys of the sorted layers.
struct ZKey {
  static float Of(const ObjectRecord& r) { return r.cZnpos(); }
};
struct FootKey {
  static int32_t Of(const ObjectRecord& r) { return WrapAdd(TruncToInt(r.cYnpos()), r.cHitY2()); }
};

// Links the members of the layer into a list ascending by key through their
// sort links (0 ends the list), each new member going before the first one
// of strictly greater key, so that equal keys keep table order; then draws
// the list from its head, clearing each link as it goes.  Record 0 cannot
// be linked (0 ends a list) and is never drawn by a sorted layer.
template <typename Key>
void DrawSortedMembers(int32_t index, int32_t magFilter) {
  const ObjectRecord& layer = g_objects.records[static_cast<size_t>(index)];
  const int32_t layerNumber = layer.dLayer();
  int32_t first, end;
  MemberRange(first, end);
  int32_t head = 0;
  for (int32_t i = std::max(first, 1); i < end; ++i) {
    ObjectRecord& m = g_objects.records[static_cast<size_t>(i)];
    if (!IsMember(m, layerNumber)) continue;
    const auto key = Key::Of(m);
    int32_t prev = 0, cur = head;
    while (cur != 0 && !(Key::Of(g_objects.records[static_cast<size_t>(cur)]) > key)) {
      prev = cur;
      cur = g_objects.records[static_cast<size_t>(cur)].sortLink();
    }
    m.set_sortLink(cur);
    if (prev == 0) {
      head = i;
    } else {
      g_objects.records[static_cast<size_t>(prev)].set_sortLink(i);
    }
  }
  for (int32_t i = head; i != 0;) {
    ObjectRecord* m = g_objects.at(i);
    if (!m) break;
    const int32_t next = m->sortLink();
    m->set_sortLink(0);
    DrawLayerMember(g_objects.records[static_cast<size_t>(index)], i, magFilter);
    i = next;
  }
}

// Member i drawn by its kind at the draw position (x, y), which is then
// moved back by the layer's screen offset (sx, sy); the record as the draw
// left it, or nullptr when it is gone.
ObjectRecord* DrawShifted(int32_t kind, int32_t i, float x, float y, int32_t sx, int32_t sy) {
  ObjectRecord* m = g_objects.at(i);
  m->set_dXdwpos(x);
  m->set_dYdwpos(y);
  DrawObjectKind(kind, i);
  m = g_objects.at(i);
  if (!m) return nullptr;
  m->set_dXdwpos(m->dXdwpos() - static_cast<float>(sx));
  m->set_dYdwpos(m->dYdwpos() - static_cast<float>(sy));
  return m;
}

}  // namespace

bool IsZoomableDrawKind(int32_t k) { return k == 35 || k == 36 || k == 41 || k == 42 || k == 43 || k == 48; }

void DrawLayerMember(const ObjectRecord& layer, int32_t i, int32_t magFilter) {
  ObjectRecord* m = g_objects.at(i);
  if (!m) return;
  const int32_t sx = ScreenX(layer), sy = ScreenY(layer);
  const float lx = layer.cXnpos(), ly = layer.cYnpos();
  const float mx = m->cXnpos(), my = m->cYnpos();
  const int32_t kind = m->dDrawFn();
  if (IsZoomableDrawKind(kind)) {
    // Scaled about the layer's centre point: zoom and parallax.
    const double z = static_cast<double>(layer.dZoom()) * 0.01;
    const float savedZoom = m->dZoom();
    m->set_dZoom(static_cast<float>(static_cast<double>(savedZoom) * z));
    const double a = layer.dFallSp() != 0 ? static_cast<double>(m->dZoom()) * 0.01 : z;
    const int32_t cx = layer.centreX(), cy = layer.centreY();
    const int32_t ox = m->centreX(), oy = m->centreY();
    float x = static_cast<float>(static_cast<double>(WrapAdd(cx, sx)) +
                                 a * static_cast<double>((mx + static_cast<float>(ox)) - (lx + static_cast<float>(cx))) -
                                 ox);
    float y = static_cast<float>(static_cast<double>(WrapAdd(cy, sy)) +
                                 a * static_cast<double>((my + static_cast<float>(oy)) - (ly + static_cast<float>(cy))) -
                                 oy);
    if (a == 1.0 && magFilter == 1) {
      if (x < 0.0f) x -= 0.999f;
      if (y < 0.0f) y -= 0.999f;
    }
    m = DrawShifted(kind, i, x, y, sx, sy);
    if (m) m->set_dZoom(savedZoom);
  } else if (kind == 44 || kind == 45) {
    // Free quads place their corners as offsets from the draw position.
    m->set_dXdwpos(static_cast<float>(sx));
    m->set_dYdwpos(static_cast<float>(sy));
    DrawObjectKind(kind, i);
    m = g_objects.at(i);
    if (!m) return;
    m->set_dXdwpos(mx - static_cast<float>(FloorPixel(lx)));
    m->set_dYdwpos(my - static_cast<float>(FloorPixel(ly)));
  } else {
    float x = (static_cast<float>(sx) + mx) - static_cast<float>(FloorPixel(lx));
    float y = (static_cast<float>(sy) + my) - static_cast<float>(FloorPixel(ly));
    if (x < 0.0f) x -= 0.999f;
    if (y < 0.0f) y -= 0.999f;
    DrawShifted(kind, i, x, y, sx, sy);
  }
}

void RunLayerObject(int32_t index) {
  int32_t magFilter;
  if (!BeginLayer(index, magFilter)) return;
  const int32_t layerNumber = g_objects.records[static_cast<size_t>(index)].dLayer();
  int32_t first, end;
  MemberRange(first, end);
  for (int32_t i = first; i < end; ++i)
    if (IsMember(g_objects.records[static_cast<size_t>(i)], layerNumber))
      DrawLayerMember(g_objects.records[static_cast<size_t>(index)], i, magFilter);
  elDraw::SetSceneAreaClip();
}

void RunZSortedLayerObject(int32_t index) {
  int32_t magFilter;
  if (!BeginLayer(index, magFilter)) return;
  DrawSortedMembers<ZKey>(index, magFilter);
  elDraw::SetSceneAreaClip();
}

void RunYSortedLayerObject(int32_t index) {
  int32_t magFilter;
  if (!BeginLayer(index, magFilter)) return;
  DrawSortedMembers<FootKey>(index, magFilter);
  elDraw::SetSceneAreaClip();
}

// The map is scrolled by the layer's camera position and placed at its
// screen position: map column j lands at screen x = Sx + j x cell - cXnpos
// (rounded down).
void RunMapLayerObject(int32_t index) {
  RunPlainObject(index);
  const ObjectRecord* r = g_objects.at(index);
  if (!r || r->state() != kStateRunning || g_frameSkip) return;
  const int32_t sx = ScreenX(*r), sy = ScreenY(*r);
  int32_t left, top, right, bottom;
  if (r->dDwType() != 0) {
    elDraw::SetClipInSceneArea(WrapAdd(r->layerScreenX(), r->dDrawX1()), WrapAdd(r->layerScreenY(), r->dDrawY1()),
                               WrapAdd(r->layerScreenX(), r->dDrawX2()), WrapAdd(r->layerScreenY(), r->dDrawY2()));
    left = WrapAdd(sx, r->dDrawX1());
    top = WrapAdd(sy, r->dDrawY1());
    right = WrapAdd(sx, r->dDrawX2());
    bottom = WrapAdd(sy, r->dDrawY2());
  } else {
    left = WrapAdd(g_eventTrailer.areaLeft, g_running.viewOffsetX);
    top = WrapAdd(g_eventTrailer.areaTop, g_running.viewOffsetY);
    right = WrapAdd(g_eventTrailer.areaRight, g_running.viewOffsetX);
    bottom = WrapAdd(g_eventTrailer.areaBottom, g_running.viewOffsetY);
  }
  float scrollX = static_cast<float>(left) + (r->cXnpos() - static_cast<float>(sx));
  float scrollY = static_cast<float>(top) + (r->cYnpos() - static_cast<float>(sy));
  if (scrollX < 0.0f) scrollX -= 0.999f;
  if (scrollY < 0.0f) scrollY -= 0.999f;
  const MapRecord* map = MapOfObject(*r);
  const int32_t m = map ? map->cellSize : 0;
  if (m > 0) {
    const float fm = static_cast<float>(m);
    DrawMapKind(r->dDrawFn(), index, RemTrunc(TruncToInt(scrollX), m), RemTrunc(TruncToInt(scrollY), m),
                WrapSub(TruncToInt(scrollX / fm), 1), WrapSub(TruncToInt(scrollY / fm), 1), left, top, right, bottom);
  }
  elDraw::SetSceneAreaClip();
}

}  // namespace hv
