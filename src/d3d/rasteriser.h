// Our software rasteriser of pre-transformed, lit screen-space triangles,
// drawing straight into a memory surface (the back buffer the 2D code draws
// into), in call order and without a depth test.
//
// Conventions: pixel centres lie at integer coordinates; vertex positions
// are snapped to 1/16 pixel; a pixel whose centre lies exactly on an edge
// belongs to the triangle only when that edge is a top or a left edge, so
// two triangles sharing an edge touch each of its pixels exactly once.
// Triangles whose corners run counter-clockwise on screen are culled.
// Texture coordinates wrap; point sampling takes texel floor(u x W),
// bilinear sampling weighs the four texels around u x W - 0.5.  u and v are
// interpolated perspective-correct when the rhw values of a triangle
// differ; the diffuse colour is interpolated linearly (Gouraud) and
// multiplies the texel (modulate), alpha included.  32-bit targets get
// their top byte 0.
#pragma once

#include <cstdint>

#include "platform/surface.h"

namespace hv::el4D {

// The transformed-and-lit vertex of a flat: screen position, depth, reciprocal
// w, diffuse and specular colour (0xAARRGGBB), texture coordinates.
struct Vertex {
  float sx = 0, sy = 0, sz = 0, rhw = 1;
  uint32_t diffuse = 0xFFFFFFFF;
  uint32_t specular = 0xFF000000;
  float tu = 0, tv = 0;
};
static_assert(sizeof(Vertex) == 32);

// Blend factors, numbered as the device's render states number them.
enum BlendFactor : int32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10,
};

enum TextureFilter : int32_t { kFilterPoint = 1, kFilterLinear = 2 };

struct RasterState {
  bool blendEnable = false;  // off: the shaded texel replaces the target pixel
  int32_t srcBlend = kBlendOne, destBlend = kBlendZero;
  int32_t minFilter = kFilterLinear, magFilter = kFilterLinear;
  platform::Rect viewport;  // only pixels inside it (and the target) are drawn
};

// Draws indexCount / 3 triangles of the indexed list.  texture may be null
// (each pixel then takes the diffuse colour).  Textures are read as
// A8R8G8B8 (32-bit surfaces), A1R5G5B5 (RGB555 surfaces) or opaque RGB565.
// Triangles with a vertex index out of range, a position or rhw that is
// not finite, or a position beyond +-2^22 pixels draw nothing.
void DrawIndexedTriangles(platform::Surface& target, const platform::Surface* texture, const RasterState& state,
                          const Vertex* vertices, int vertexCount, const uint16_t* indices, int indexCount);

// The two triangles (0, 1, 2) and (1, 3, 2) of a quad in vertex order
// bottom-left, top-left, bottom-right, top-right.  An axis-aligned quad
// with one colour, one rhw and texture coordinates that follow its axes
// takes a fast path with the same result.  A quad with any corner that is
// not finite or beyond +-2^22 pixels draws nothing.
void DrawQuad(platform::Surface& target, const platform::Surface* texture, const RasterState& state,
              const Vertex quad[4]);

}  // namespace hv::el4D
