/*
 * Keeps a fixed pool of screen quads and draws them on the back buffer. FlatLoad and FlatCreate
 * take the lowest free record, the setters store values in the record or its four vertices,
 * writing the vertices under a lock, and FlatDraw hands the vertices and g_device3D.raster to
 * DrawQuad. vertexFormat tells whether a record is free, in use or reserved, and setters and draws
 * on an index not in use do nothing. CreateObjectFlats ties flats to the scene's objects through
 * ObjectFlatIndex, where 0 stands for no flat; the overlay has its own flat.
 */
#include "d3d/flats.h"

#include <cmath>

#include "d3d/device.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "engine/variables.h"
#include "engine/scene_resources.h"
#include "core/runtime_options.h"
#include "core/system.h"

namespace hv {

Flat FlatTable[kFlatCount];
std::vector<int32_t> ObjectFlatIndex;
int32_t OverlayFlat = -1;

uint32_t PackFlatColour(float a, float r, float g, float b) {
  auto c = [](float v) { return static_cast<uint32_t>(TruncToInt(v * 255.0f)); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

namespace el4D {

namespace {

bool loadFullReported = false;

// The flat at index f when it is in use; nullptr otherwise (0, out of the
// table, free, or the reserved record).
Flat* InUse(int64_t f) {
  if (f <= 0 || f >= kFlatCount) return nullptr;
  Flat& r = FlatTable[f];
  return r.vertexFormat == kFlatVertexFormat ? &r : nullptr;
}

int32_t FirstFree() {
  for (int32_t i = 1; i < kFlatCount; ++i)
    if (FlatTable[i].vertexFormat == 0) return i;
  return 0;
}

void Repack(Flat& f, int k) { f.vertices[k].diffuse = PackFlatColour(f.alpha[k], f.red[k], f.green[k], f.blue[k]); }

// Runs write on the locked vertices of a flat in use: the lock rule of
// every setter (values are stored by the caller before).
template <class F>
void WithLock(int32_t flat, F&& write) {
  Flat* f = InUse(flat);
  // A successful lock raised the counter by one, and the decrement below gives it back. A failed
  // lock has already put the counter back to -1, so this return must not decrement.
  if (!f || !FlatLock(flat)) return;
  write(*f);
  --f->lockCounter;
}

void WriteUv(Flat& f) {
  for (int k = 0; k < 4; ++k) {
    f.vertices[k].tu = f.u[k];
    f.vertices[k].tv = f.v[k];
  }
}

// Bitmap size of the flat's texture: the image's own size, else the surface's.
void BitmapSize(const Flat& f, float& w, float& h) {
  w = h = 0;
  if (f.texture < 0 || f.texture >= kImageSlots) return;
  w = static_cast<float>(ImageBitmapWidth[f.texture]);
  h = static_cast<float>(ImageBitmapHeight[f.texture]);
  // One missing side is enough to take both from the surface; with no surface both are 0.
  if (w <= 0 || h <= 0) {
    const ImageSlot& s = ImageTable[f.texture];
    w = s.surface ? static_cast<float>(s.surface->width()) : 0;
    h = s.surface ? static_cast<float>(s.surface->height()) : 0;
  }
}

// Texture coordinates of an axis-aligned source rectangle.
void AxisAlignedQuad(Flat& f, float left, float top, float right, float bottom) {
  float bw, bh;
  BitmapSize(f, bw, bh);
  // Half a texel is added to the edge and to the size: on a 64-pixel bitmap, 0..64 gives 0.5 /
  // 64.5 = 0.0078 up to 1. With no bitmap the size is 0 and the divisor is still 0.5.
  const float uL = (left + 0.5f) / (bw + 0.5f), uR = (right + 0.5f) / (bw + 0.5f);
  const float vT = (top + 0.5f) / (bh + 0.5f), vB = (bottom + 0.5f) / (bh + 0.5f);
  const float us[4] = {uL, uL, uR, uR}, vs[4] = {vB, vT, vB, vT};
  for (int k = 0; k < 4; ++k) {
    f.u[k] = us[k];
    f.v[k] = vs[k];
  }
}

void WriteCorners(Flat& f, const float px[4], const float py[4]) {
  for (int k = 0; k < 4; ++k) {
    f.vertices[k].sx = px[k];
    f.vertices[k].sy = py[k];
  }
}

// The source rectangle sets just the texture coordinates. Position and size come from the record,
// so the caller stores x, y, width and height first.
void PlaceAxisAligned(int32_t flat, float left, float top, float right, float bottom) {
  Flat* fp = InUse(flat);
  if (!fp) return;
  AxisAlignedQuad(*fp, left, top, right, bottom);  // corners at the stored x, y, width, height
  WithLock(flat, [](Flat& f) {
    const float x = f.x, y = f.y, w = f.width, h = f.height;
    const float px[4] = {x, x, x + w, x + w}, py[4] = {y + h, y, y + h, y};
    WriteCorners(f, px, py);
    WriteUv(f);
  });
}

void SetOneColour(int32_t flat, int k, float r, float g, float b) {
  Flat* f = InUse(flat);
  if (!f) return;
  f->red[k] = r;
  f->green[k] = g;
  f->blue[k] = b;
  WithLock(flat, [k](Flat& fl) { Repack(fl, k); });
}

// Record reset as by a release, keeping colours and texture coordinates.
void Forget(Flat& f) {
  f.vertexFormat = 0;
  f.hasVertexBuffer = false;
  f.vertexCount = f.indexCount = 0;
  f.texture = -1;
  f.lockCounter = -1;
  f.x = f.y = f.width = f.height = 0;
}

// Steps 2 to 5 of making a flat, shared by Load and Create.
bool MakeRecord(int32_t i) {
  Flat& f = FlatTable[i];
  Forget(f);
  // FlatLock demands both this format and the vertex buffer, so both are set before anything
  // writes through a lock.
  f.vertexFormat = kFlatVertexFormat;
  f.vertexCount = 4;
  f.indexCount = 6;
  if (!CreateVertexBuffer(i)) {
    Forget(f);
    return false;
  }
  for (el4D::Vertex& v : f.vertices) v = el4D::Vertex{0, 0, 0, 0.99f, 0xFFFFFFFF, 0xFF000000, 0, 0};
  return true;
}

}  // namespace

void ResetFlatTable() {
  for (Flat& f : FlatTable) Forget(f);
  // Set after the loop, which has just cleared the mark from record 0.
  FlatTable[0].vertexFormat = kFlatReserved;
}

void ResetFlatTableForProcessStart() {
  // Also wipes colours and texture coordinates and leaves record 0 unmarked until ResetFlatTable
  // runs; InUse and FirstFree pass over index 0 regardless.
  for (Flat& f : FlatTable) f = Flat{};
  ObjectFlatIndex.clear();
  OverlayFlat = -1;
  loadFullReported = false;
}

void ReleaseAllFlats() {
  for (int32_t i = 1; i < kFlatCount; ++i)
    if (FlatTable[i].vertexFormat != 0 && FlatTable[i].vertexFormat < 0xFFFF) FlatRelease(i);
}

int32_t CreateVertexBuffer(int32_t flat) {
  if (flat <= 0 || flat >= kFlatCount) return 0;
  FlatTable[flat].hasVertexBuffer = true;  // the vertices live in the record
  return 1;
}

int32_t FlatLock(int32_t flat) {
  if (flat <= 0 || flat >= kFlatCount) return 0;
  Flat& f = FlatTable[flat];
  // The counter is -1 when unlocked. The first lock takes it to 0 and is checked against format
  // and buffer; a nested one takes it to 1 or more and succeeds unchecked. The caller must pair a
  // success with one decrement.
  ++f.lockCounter;
  if (f.lockCounter > 0) return 1;
  if (f.lockCounter == 0 && f.vertexFormat == kFlatVertexFormat && f.hasVertexBuffer) return 1;
  f.lockCounter = -1;
  return 0;
}

int32_t FlatLoad(int32_t slot) {
  const int32_t i = FirstFree();
  if (i == 0) {
    if (!loadFullReported) {
      loadFullReported = true;
      elSystem::ShowError("オブジェクト数が多過ぎます。一部オブジェクトが描画されない可能性があります。",
                          "el4D::Flat::Load");
    }
    return 0;
  }
  if (!MakeRecord(i)) return 0;
  Flat& f = FlatTable[i];
  f.texture = slot;
  const platform::Surface* s = SlotSurface(slot);
  f.width = s ? static_cast<float>(s->width()) : 0;
  f.height = s ? static_cast<float>(s->height()) : 0;
  // Colours and alpha survive a release, so both are set again for a reused record. The first call
  // packs with the old alpha, and the second repacks with the right one.
  FlatSetColor(i, 1, 1, 1);
  FlatSetAlpha(i, 1);
  FlatSetUV(i, 0.01f, 0.01f, 0.99f, 0.01f, 0.01f, 0.99f, 0.99f, 0.99f);
  return i;
}

int32_t FlatCreate() {
  const int32_t i = FirstFree();
  if (i == 0) {
    elSystem::ShowError("オブジェクト数が多過ぎます", "el4D::Flat::Create");
    return 0;
  }
  // MakeRecord leaves texture at -1, which FlatDraw turns into a null surface.
  if (!MakeRecord(i)) return 0;
  FlatSetColor(i, 1, 1, 1);
  FlatSetAlpha(i, 1);
  FlatSetUV(i, 0, 0, 1, 0, 0, 1, 1, 1);
  return i;
}

void FlatRelease(int32_t flat) {
  if (flat <= 0 || flat >= kFlatCount) return;
  Forget(FlatTable[flat]);
}

void FlatSetCorners(int32_t flat, float tlx, float tly, float trx, float try_, float blx, float bly, float brx,
                    float bry) {
  WithLock(flat, [&](Flat& f) {
    // Arguments run top-left, top-right, bottom-left, bottom-right, while vertices run
    // bottom-left, top-left, bottom-right, top-right. The stored x and y stay as they were, so a
    // later FlatSetSourceRect places the quad there again.
    const float px[4] = {blx, tlx, brx, trx}, py[4] = {bly, tly, bry, try_};
    WriteCorners(f, px, py);
  });
}

void FlatSetSourceRect(int32_t flat, float left, float top, float right, float bottom) {
  Flat* f = InUse(flat);
  if (!f) return;
  f->width = right - left;
  f->height = bottom - top;
  PlaceAxisAligned(flat, left, top, right, bottom);
}

void FlatSetAlpha(int32_t flat, float a) {
  Flat* f = InUse(flat);
  if (!f) return;
  for (float& v : f->alpha) v = a;
  WithLock(flat, [](Flat& fl) {
    for (int k = 0; k < 4; ++k) Repack(fl, k);
  });
}

void FlatSetColor(int32_t flat, float r, float g, float b) {
  Flat* f = InUse(flat);
  if (!f) return;
  for (int k = 0; k < 4; ++k) {
    f->red[k] = r;
    f->green[k] = g;
    f->blue[k] = b;
  }
  WithLock(flat, [](Flat& fl) {
    for (int k = 0; k < 4; ++k) Repack(fl, k);
  });
}

void FlatSetTopLeftColor(int32_t flat, float r, float g, float b) { SetOneColour(flat, 1, r, g, b); }
void FlatSetTopRightColor(int32_t flat, float r, float g, float b) { SetOneColour(flat, 3, r, g, b); }
void FlatSetBottomLeftColor(int32_t flat, float r, float g, float b) { SetOneColour(flat, 0, r, g, b); }
void FlatSetBottomRightColor(int32_t flat, float r, float g, float b) { SetOneColour(flat, 2, r, g, b); }

void FlatSetUV(int32_t flat, float tlu, float tlv, float tru, float trv, float blu, float blv, float bru, float brv) {
  Flat* f = InUse(flat);
  if (!f) return;
  // Reordered as in FlatSetCorners. These coordinates last until a call that takes a source
  // rectangle overwrites them, FlatDrawRect for one.
  const float us[4] = {blu, tlu, bru, tru}, vs[4] = {blv, tlv, brv, trv};
  for (int k = 0; k < 4; ++k) {
    f->u[k] = us[k];
    f->v[k] = vs[k];
  }
  WithLock(flat, [](Flat& fl) { WriteUv(fl); });
}

void FlatSetRHW(int32_t flat, float w0, float w1, float w2, float w3) {
  // Values go by vertex number, bottom-left first, and live in the vertices alone.
  WithLock(flat, [&](Flat& f) {
    f.vertices[0].rhw = w0;
    f.vertices[1].rhw = w1;
    f.vertices[2].rhw = w2;
    f.vertices[3].rhw = w3;
  });
}

void FlatDraw(int32_t flat) {
  Flat* f = InUse(flat);
  platform::Surface* target = g_screen.backBuffer;
  if (!f || !target) return;
  g_device3D.cachedTexture = f->texture;
  // Blend mode, filters and viewport are those set at this moment; the flat keeps none of its own.
  el4D::DrawQuad(*target, f->texture < 0 ? nullptr : SlotSurface(f->texture), g_device3D.raster, f->vertices);
}

void FlatDrawRect(int32_t flat, float x, float y, float left, float top, float right, float bottom) {
  Flat* f = InUse(flat);
  if (!f) return;
  f->x = x;
  f->y = y;
  f->width = right - left;
  f->height = bottom - top;
  PlaceAxisAligned(flat, left, top, right, bottom);
  FlatDraw(flat);
}

void FlatDrawRectInt(int32_t flat, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  FlatDrawRect(flat, static_cast<float>(x), static_cast<float>(y), static_cast<float>(left), static_cast<float>(top),
               static_cast<float>(right), static_cast<float>(bottom));
}

void FlatDrawScaled(int32_t flat, float x, float y, float left, float top, float right, float bottom, float width,
                    float height) {
  Flat* f = InUse(flat);
  if (!f) return;
  f->x = x;
  f->y = y;
  // The size is independent of the source: a rectangle 0..32 with width 64 is drawn at twice its
  // width.
  f->width = width;
  f->height = height;
  PlaceAxisAligned(flat, left, top, right, bottom);
  FlatDraw(flat);
}

void FlatDrawRotated(int32_t flat, float x, float y, float angle, float left, float top, float right, float bottom,
                     float width, float height, int32_t flip) {
  Flat* f = InUse(flat);
  if (!f) return;
  if (flip < 0 || flip > 3) flip = 0;
  // The half-texel shift applies to an axis whose drawn size equals its source size exactly; a
  // stretched axis gets none.
  const float ox = (right - left == width) ? 0.5f : 0.0f;
  const float oy = (bottom - top == height) ? 0.5f : 0.0f;
  f->x = x;
  f->y = y;
  f->width = width;
  f->height = height;
  float bw, bh;
  BitmapSize(*f, bw, bh);
  const bool mirrorU = flip == 1 || flip == 3, mirrorV = flip == 2 || flip == 3;
  // The shift changes sign on a mirrored axis, in the divisor as well. Bitmap, source and width of
  // 64 with flip 1 give uL = -0.5 / 63.5 = -0.0079 and uR = 63.5 / 63.5 = 1, and the left corners
  // then take uR.
  const float sx = mirrorU ? -ox : ox, sy = mirrorV ? -oy : oy;
  const float uL = (left + sx) / (bw + sx), uR = (right + sx) / (bw + sx);
  const float vT = (top + sy) / (bh + sy), vB = (bottom + sy) / (bh + sy);
  // Per corner BL, TL, BR, TR: which source edge it shows.
  const float uBL = mirrorU ? uR : uL, uBR = mirrorU ? uL : uR;
  const float vB2 = mirrorV ? vT : vB, vT2 = mirrorV ? vB : vT;
  const float us[4] = {uBL, uBL, uBR, uBR}, vs[4] = {vB2, vT2, vB2, vT2};
  for (int k = 0; k < 4; ++k) {
    f->u[k] = us[k];
    f->v[k] = vs[k];
  }
  const float c = std::cos(angle), s = std::sin(angle);
  const float cx = x + width / 2, cy = y + height / 2, hw = width / 2, hh = height / 2;
  // Offsets from the centre, in vertex order. At a quarter turn the top-left offset (-hw, -hh)
  // becomes (hh, -hw), up and to the right, which is clockwise as y grows downwards.
  const float dx[4] = {-hw, -hw, hw, hw}, dy[4] = {hh, -hh, hh, -hh};
  WithLock(flat, [&](Flat& fl) {
    float px[4], py[4];
    for (int k = 0; k < 4; ++k) {
      px[k] = dx[k] * c - dy[k] * s + cx;
      py[k] = dx[k] * s + dy[k] * c + cy;
    }
    WriteCorners(fl, px, py);
    WriteUv(fl);
  });
  FlatDraw(flat);
}

void CreateObjectFlats() {
  // Goes before the test of usable3D, so the old scene's flats are freed even when no new ones are
  // made.
  ReleaseObjectFlats();
  if (!g_engine.usable3D) return;
  const int32_t n = g_objects.count();
  ObjectFlatIndex.assign(static_cast<size_t>(g_objects.records.size()), 0);
  const bool mode1 = g_options.mode3D == 1;
  for (int32_t i = 0; i < n; ++i) {
    const ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    int64_t image = -1;
    if (r.kind() == kKindPlain) {
      const int32_t k = r.dDrawFn();
      // These four never get a flat. The next set gets one in any mode and the rest just in mode
      // 1: with mode3D at 0, 27 goes on and 30 is skipped.
      if (k == 25 || k == 26 || k == 37 || k == 40) continue;
      const bool always = k == 27 || k == 28 || k == 35 || k == 36 || (k >= 41 && k <= 48);
      if (!always && !mode1) continue;
      image = r.dBMPID();
    } else if (r.kind() == kKindMapLayer) {
      // Map layers follow the same scheme, with 4 and 5 as the values accepted in any mode.
      if (!(r.dDrawFn() == 4 || r.dDrawFn() == 5 || mode1)) continue;
      const MapRecord* m = SceneMap(r.b(0));
      if (!m) continue;
      image = m->imageNumber;
    } else {
      continue;
    }
    const int32_t slot = SceneTextureSlot(image);
    if (slot == 0) continue;
    // A full table gives 0 here, the same as an object without a flat.
    ObjectFlatIndex[static_cast<size_t>(i)] = FlatLoad(slot);
  }
}

void ReleaseObjectFlats() {
  for (int32_t f : ObjectFlatIndex)
    if (f != 0) FlatRelease(f);
  ObjectFlatIndex.clear();
  ObjectFlatIndex.shrink_to_fit();
}

// Overwrites the old index, so ReleaseOverlayFlat has to come first when a flat exists. A full
// table leaves 0.
void CreateOverlayFlat() { OverlayFlat = FlatCreate(); }

void ReleaseOverlayFlat() {
  if (OverlayFlat != -1 && OverlayFlat != 0) FlatRelease(OverlayFlat);
  OverlayFlat = -1;
}

void DrawOverlay(int32_t mode) {
  // Mode 3 draws with blend mode 2, additive. Outside 1..7 the current blend mode stays in force
  // for this draw.
  if (mode >= 1 && mode <= 7) SetBlendMode(mode - 1);
  FlatDraw(OverlayFlat);
  SetBlendMode(0);
}

}  // namespace el4D
}  // namespace hv
