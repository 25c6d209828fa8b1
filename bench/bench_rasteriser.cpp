// Frames of the 3D rasteriser on a 640 x 480 32-bit target: 2,000 textured
// 32 x 32 quads axis-aligned with point sampling, the same quads rotated
// with bilinear sampling, and one full-screen bilinear quad; beside our own
// 2D frame of 2,000 keyed 32 x 32 sprites and SDL's software renderer
// drawing the same quads with SDL_RenderGeometry into a software target.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "d3d/rasteriser.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"

namespace {

using hv::el4D::RasterState;
using hv::el4D::Vertex;
using hv::platform::PixelFormat;
using hv::platform::Rect;
using hv::platform::Surface;

// Ours, Sdl and Keyed2D take their texture and places from these sizes through Texture and Quads,
// so a change here moves all three together and keeps their timings comparable.
constexpr int kW = 640, kH = 480, kQuads = 2000, kSide = 32;

// The values double as the benchmark arguments 0 to 2, so a new scene needs a wider DenseRange on
// both Ours and Sdl, and its own test in SceneName, whose last branch takes whatever is left.
enum Scene { kAligned, kRotated, kFullScreen };

// A 32 x 32 texture: a patterned disc, transparent outside (alpha 0).
Surface Texture(int side) {
  Surface t(side, side, PixelFormat::XRGB8888);
  const int c = side / 2;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // For side 32, c is 16 and the limit is 256 * 10 / 13 = 196 in integers, a radius of 14. The
      // pattern adds at most 0x7E to the low byte 0x40, so it never carries into the next byte and
      // no disc pixel has colour 0.
      const bool in = (x - c) * (x - c) + (y - c) * (y - c) < c * c * 10 / 13;
      t.setPixel(x, y, in ? 0xFF000000u | (0x404040u + static_cast<uint32_t>(x * 7 + y * 3) % 0x7F) : 0u);
    }
  return t;
}

struct Quad {
  Vertex v[4];  // bottom-left, top-left, bottom-right, top-right
};

// The quads of a scene at scattered places, some cut by the screen's edges.
std::vector<Quad> Quads(Scene scene) {
  std::vector<Quad> q;
  if (scene == kFullScreen) {
    Quad f;
    // Corners follow Quad's order: index 0 is (0, 480) with texture coordinates (0, 1). The
    // 256-texel texture is stretched 2.5 times across and 1.875 times down.
    const float xs[4] = {0, 0, kW, kW}, ys[4] = {kH, 0, kH, 0}, us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 1, 0};
    for (int k = 0; k < 4; ++k) f.v[k] = Vertex{xs[k], ys[k], 0, 0.99f, 0xFFFFFFFF, 0xFF000000, us[k], vs[k]};
    q.push_back(f);
    return q;
  }
  uint32_t s = 7;
  for (int i = 0; i < kQuads; ++i) {
    s = s * 1103515245u + 12345u;
    // The shift drops the low bits, which repeat soonest in a generator modulo 2^32. From seed 7
    // the first remainder is 85, so x is 69; the range is -16 to 655. The cast to int comes before
    // the subtraction because an unsigned result below 0 would wrap to a huge float.
    const float x = static_cast<float>(static_cast<int>((s >> 8) % (kW + 32)) - 16);
    s = s * 1103515245u + 12345u;
    const float y = static_cast<float>(static_cast<int>((s >> 8) % (kH + 32)) - 16);
    // Over 32 pixels u advances 1 / 32.5 each, or 0.985 texel. Sampled at whole coordinates,
    // column k reads texel 0.492 + 0.985k, from 0.49 to 31.02, which truncates to k in every
    // column.
    const float u0 = 0.5f / (kSide + 0.5f), u1 = 1.0f;
    const float a = scene == kRotated ? static_cast<float>(i) * 0.37f : 0.0f;
    const float c = std::cos(a), sn = std::sin(a), h = kSide / 2.0f, cx = x + h, cy = y + h;
    const float dx[4] = {-h, -h, h, h}, dy[4] = {h, -h, h, -h}, us[4] = {u0, u0, u1, u1}, vs[4] = {u1, u0, u1, u0};
    Quad f;
    // The unrotated branch adds whole numbers only, so v[1] is exactly (x, y); Keyed2D depends on
    // that when it casts the corner back to integers.
    for (int k = 0; k < 4; ++k)
      f.v[k] = Vertex{scene == kRotated ? dx[k] * c - dy[k] * sn + cx : x + h + dx[k],
                      scene == kRotated ? dx[k] * sn + dy[k] * c + cy : y + h + dy[k],
                      0, 0.99f, 0xFFFFFFFF, 0xFF000000, us[k], vs[k]};
    q.push_back(f);
  }
  return q;
}

const char* SceneName(Scene s) {
  return s == kAligned ? "2000 aligned point" : s == kRotated ? "2000 rotated bilinear" : "full-screen bilinear";
}

void Ours(benchmark::State& st) {
  const Scene scene = static_cast<Scene>(st.range(0));
  Surface target(kW, kH, PixelFormat::XRGB8888);
  target.fillAll(0x203040);
  const Surface tex = Texture(scene == kFullScreen ? 256 : kSide);
  RasterState rs;
  rs.viewport = target.bounds();
  rs.blendEnable = true;
  // With these factors a texel of alpha 0 leaves the target as it was and one of alpha 255
  // replaces it.
  rs.srcBlend = hv::el4D::kBlendSrcAlpha;
  rs.destBlend = hv::el4D::kBlendInvSrcAlpha;
  rs.minFilter = rs.magFilter = scene == kAligned ? hv::el4D::kFilterPoint : hv::el4D::kFilterLinear;
  const auto quads = Quads(scene);
  for (auto _ : st) {
    for (const Quad& q : quads) hv::el4D::DrawQuad(target, &tex, rs, q.v);
    benchmark::ClobberMemory();
  }
  st.SetLabel(std::string("ours ") + SceneName(scene));
  // Items are quads, not pixels: 2,000 a frame in the first two scenes but 1 in the full-screen
  // one, so rates do not compare across scenes.
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(quads.size()));
}
BENCHMARK(Ours)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// SDL's software renderer on a surface, all quads of a frame in one
// SDL_RenderGeometry call (its cheapest form), flushed every frame.
void Sdl(benchmark::State& st) {
  const Scene scene = static_cast<Scene>(st.range(0));
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  const Surface tex = Texture(scene == kFullScreen ? 256 : kSide);
  SDL_Surface* ts = SDL_CreateRGBSurfaceWithFormat(0, tex.width(), tex.height(), 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < tex.height(); ++y)
    for (int x = 0; x < tex.width(); ++x)
      static_cast<uint32_t*>(ts->pixels)[y * ts->pitch / 4 + x] = tex.getPixel(x, y);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, ts);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, scene == kAligned ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const auto quads = Quads(scene);
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  for (const Quad& q : quads) {
    const int base = static_cast<int>(verts.size());
    for (const Vertex& v : q.v) verts.push_back(SDL_Vertex{{v.sx, v.sy}, {255, 255, 255, 255}, {v.tu, v.tv}});
    // Two triangles share the diagonal from top-left to bottom-right. The second quad has base 4
    // and adds 4, 5, 6, 5, 7, 6; 2,000 quads make 8,000 vertices and 12,000 indices.
    for (int k : {0, 1, 2, 1, 3, 2}) idx.push_back(base + k);
  }
  SDL_SetRenderDrawColor(r, 0x20, 0x30, 0x40, 255);
  SDL_RenderClear(r);
  for (auto _ : st) {
    SDL_RenderGeometry(r, t, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
    // SDL may only queue the geometry; without the flush the loop could time the queueing and not
    // the drawing.
    SDL_RenderFlush(r);
    benchmark::ClobberMemory();
  }
  st.SetLabel(std::string("SDL RenderGeometry ") + SceneName(scene));
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(quads.size()));
  // The texture belongs to the renderer and the renderer draws into target, so they go in this
  // order, with target last.
  SDL_DestroyTexture(t);
  SDL_FreeSurface(ts);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(Sdl)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Our 2D frame: 2,000 keyed 32 x 32 sprites at the same places.
void Keyed2D(benchmark::State& st) {
  Surface back(kW, kH, PixelFormat::XRGB8888);
  // The blit finds its target through this global, which points at a local surface and so is
  // cleared before the function returns.
  hv::g_screen.backBuffer = &back;
  hv::g_screen.surfaceWidth = kW;
  hv::g_screen.surfaceHeight = kH;
  hv::elDraw::SetScreenFormat(PixelFormat::XRGB8888);
  hv::ClipRect = Rect{0, 0, kW, kH};
  constexpr int32_t slot = 4;
  auto s = std::make_unique<Surface>(Texture(kSide));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) s->setPixel(x, y, s->getPixel(x, y) & 0xFFFFFF);
  s->setColorKey(0);
  hv::ImageTable[slot].surface = std::move(s);
  const auto quads = Quads(kAligned);
  const Rect src{0, 0, kSide, kSide};
  for (auto _ : st) {
    for (const Quad& q : quads)
      hv::elDraw::BlitSlotToScreenKeyed(slot, static_cast<int32_t>(q.v[1].sx), static_cast<int32_t>(q.v[1].sy), src);
    benchmark::ClobberMemory();
  }
  st.SetLabel("2D BlitSlotToScreenKeyed 2000");
  st.SetItemsProcessed(st.iterations() * kQuads);
  hv::ImageTable[slot] = hv::ImageSlot{};
  hv::g_screen.backBuffer = nullptr;
}
BENCHMARK(Keyed2D)->Unit(benchmark::kMicrosecond);

}  // namespace
