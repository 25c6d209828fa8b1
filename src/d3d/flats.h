// Flats: everything the 3D layer draws is one screen-space quad of four
// transformed-and-lit vertices with one texture (an image slot) or none.
// The 8192 flats of the run live in FlatTable; record 0 is reserved, so
// flat index 0 means "no flat".
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/rasteriser.h"

namespace hv {

constexpr int32_t kFlatCount = 8192;
constexpr uint32_t kFlatVertexFormat = 0x1C4;  // position + rhw, diffuse, specular, one texture
constexpr uint32_t kFlatReserved = 0x10000;    // record 0 only

struct Flat {
  uint32_t vertexFormat = 0;  // 0 free
  bool hasVertexBuffer = false;
  el4D::Vertex vertices[4];   // 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right
  int32_t vertexCount = 0, indexCount = 0;
  int32_t texture = -1;       // image slot; -1 none
  int32_t lockCounter = -1;
  float x = 0, y = 0, width = 0, height = 0;
  float red[4] = {}, green[4] = {}, blue[4] = {}, alpha[4] = {};
  float u[4] = {}, v[4] = {};
};

extern Flat FlatTable[kFlatCount];
// One flat index per record of the scene's object table; empty while no
// scene has made its flats.
extern std::vector<int32_t> ObjectFlatIndex;
// The untextured flat of the screen brightness overlay; -1 none.
extern int32_t OverlayFlat;

// The flat of object obj, 0 when it has none (or obj is out of range).
inline int32_t ObjectFlat(int64_t obj) {
  return (obj >= 0 && obj < static_cast<int64_t>(ObjectFlatIndex.size())) ? ObjectFlatIndex[static_cast<size_t>(obj)]
                                                                          : 0;
}

// 0xAARRGGBB of one vertex: each component x 255 truncated as a 32-bit
// integer, ORed unclamped, so that a component beyond 0..1 spills into its
// neighbour's bits.
uint32_t PackFlatColour(float a, float r, float g, float b);

namespace el4D {

// Every record forgotten and reset; record 0 reserved.  Run by the set-up.
void ResetFlatTable();
// Releases every flat in use (record 0 skipped); run by the shutdown.
void ReleaseAllFlats();
// The table, the object flats and the overlay flat as at process start.
void ResetFlatTableForProcessStart();

int32_t FlatLoad(int32_t slot);
int32_t FlatCreate();
void FlatRelease(int32_t flat);
int32_t CreateVertexBuffer(int32_t flat);
int32_t FlatLock(int32_t flat);

void FlatSetCorners(int32_t flat, float tlx, float tly, float trx, float try_, float blx, float bly, float brx,
                    float bry);
void FlatSetSourceRect(int32_t flat, float left, float top, float right, float bottom);
void FlatSetAlpha(int32_t flat, float a);
void FlatSetColor(int32_t flat, float r, float g, float b);
void FlatSetTopLeftColor(int32_t flat, float r, float g, float b);
void FlatSetTopRightColor(int32_t flat, float r, float g, float b);
void FlatSetBottomLeftColor(int32_t flat, float r, float g, float b);
void FlatSetBottomRightColor(int32_t flat, float r, float g, float b);
void FlatSetUV(int32_t flat, float tlu, float tlv, float tru, float trv, float blu, float blv, float bru, float brv);
void FlatSetRHW(int32_t flat, float w0, float w1, float w2, float w3);
void FlatDraw(int32_t flat);
void FlatDrawRect(int32_t flat, float x, float y, float left, float top, float right, float bottom);
void FlatDrawRectInt(int32_t flat, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
void FlatDrawScaled(int32_t flat, float x, float y, float left, float top, float right, float bottom, float width,
                    float height);
// angle in radians, clockwise on screen; flip 0 none, 1 left-right, 2
// top-bottom, 3 both, anything else as 0.
void FlatDrawRotated(int32_t flat, float x, float y, float angle, float left, float top, float right, float bottom,
                     float width, float height, int32_t flip);

// ObjectFlatIndex for the loaded scene; only while 3D is usable.
void CreateObjectFlats();
// Releases the scene's object flats and empties ObjectFlatIndex.
void ReleaseObjectFlats();
// OverlayFlat := an untextured flat.
void CreateOverlayFlat();
void ReleaseOverlayFlat();
// Draws the overlay flat with BlendMode mode - 1 (1 <= mode <= 7), then
// blending off.
void DrawOverlay(int32_t mode);

}  // namespace el4D
}  // namespace hv
