// A frame of 10,000 live particles moved and drawn by one emitter on a
// 640 x 480 target in 32 and 16 bits: 8 x 8 additive sprites through the
// template's draw kind, and the single-pixel kind; beside the same 10,000
// sprites drawn with the plain additive renderer directly, and through the
// additive object draw kind without the emitter; and the same sprites
// copied row by row, the floor that memory traffic sets.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "draw/sprites.h"
#include "engine/angles.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "particles/emitter_update.h"
#include "particles/emitter_arrays.h"
#include "particles/emitter_record.h"
#include "particles/motion.h"
#include "particles/particle_draw.h"
#include "platform/surface.h"
#include "core/runtime_options.h"

namespace {

using hv::platform::PixelFormat;
using hv::platform::Rect;
using hv::platform::Surface;

constexpr int kW = 640, kH = 480, kParticles = 10000, kSprite = 8;

struct Places {
  std::vector<std::pair<int, int>> at;
  Places() {
    uint32_t s = 11;
    for (int i = 0; i < kParticles; ++i) {
      s = s * 1103515245u + 12345u;
      const int x = static_cast<int>((s >> 8) % (kW - kSprite));
      s = s * 1103515245u + 12345u;
      at.push_back({x, static_cast<int>((s >> 8) % (kH - kSprite))});
    }
  }
};
const Places& ThePlaces() {
  static Places p;
  return p;
}

// Record 0: the emitter; record 1: the template, an additive 8 x 8 sprite.
struct Scene {
  std::unique_ptr<Surface> back;
  int32_t sprite = 4, work = 5;
  Scene(PixelFormat f, int32_t drawKind) {
    hv::g_options = hv::RuntimeOptions{};
    hv::g_options.gameWidth = kW;
    hv::g_options.gameHeight = kH;
    hv::g_options.color32 = f == PixelFormat::XRGB8888;
    back = std::make_unique<Surface>(kW, kH, f);
    hv::g_screen.backBuffer = back.get();
    hv::g_screen.surfaceWidth = kW;
    hv::g_screen.surfaceHeight = kH;
    hv::elDraw::SetScreenFormat(f);
    hv::BuildAllMathTables();
    hv::ClipRect = Rect{0, 0, kW, kH};
    hv::g_eventTrailer = hv::EventDataTrailer{0, 0, kW, kH, 0};
    auto s = std::make_unique<Surface>(kSprite, kSprite, f);
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x) s->setPixel(x, y, hv::ColorToPixel(hv::g_pixelFormat, 0x081018u * static_cast<uint32_t>(1 + (x ^ y) % 3)));
    hv::ImageTable[sprite].surface = std::move(s);
    hv::ImageTable[sprite].width = hv::ImageTable[sprite].height = kSprite;
    hv::ImageTable[work].surface = std::make_unique<Surface>(kW, kW, f);
    hv::WorkSurface = work;
    hv::g_sceneResources.imageCount = 1;
    hv::g_sceneResources.images = {sprite, sprite};
    if (f == PixelFormat::XRGB8888) {
      hv::elDraw::FillDrawKindTable32();
      hv::FillParticleDrawTable32();
    } else {
      hv::elDraw::FillDrawKindTable16();
      hv::FillParticleDrawTable16();
    }
    hv::FillParticleMotionTable();
    back->fillAll(hv::ColorToPixel(hv::g_pixelFormat, 0x102030));

    hv::g_objects.allocate(2);
    hv::ObjectRecord& t = hv::g_objects.records[1];
    t.set_state(hv::kStateRunning);
    t.set_kind(hv::kKindPlain);
    t.set_dDrawFn(21);
    t.set_dBMPID(0);
    t.set_cellWidth(kSprite);
    t.set_cellHeight(kSprite);
    t.set_initSrcRight(kSprite);
    t.set_initSrcBottom(kSprite);
    t.set_dZoom(100.0f);
    hv::ObjectRecord& r = hv::g_objects.records[0];
    r.set_state(hv::kStateStopped);  // moves and draws, no interval emission
    r.set_kind(hv::kKindEmitterRunning);
    hv::EmitterView e(r);
    e.record().seti(hv::emitterf::ringSize, kParticles);
    e.set_trailLength(0);
    e.set_lifeSpan(2000000000);
    e.set_motionKind(1);
    e.set_drawKind(drawKind);
    e.set_templateObj(1);
    e.set_colourAR(200);
    e.set_colourBR(40);
    e.set_derivedFlag(1);
    e.set_timeScaleValue(0.0f);  // the move runs but keeps every particle in place
    e.set_liveCount(kParticles);
    hv::AllocEmitterArrays();
    const auto& at = ThePlaces().at;
    std::span<hv::ParticleRecord> ring = hv::EmitterRing(0);
    for (int i = 0; i < kParticles; ++i) {
      hv::ParticleRecord& p = ring[static_cast<size_t>(i)];
      p.life = 2;
      p.x = static_cast<float>(at[static_cast<size_t>(i)].first);
      p.y = static_cast<float>(at[static_cast<size_t>(i)].second);
      p.width = p.height = kSprite;
      p.vx = 0.5f;
      p.vy = -0.25f;
    }
  }
  ~Scene() {
    hv::FreeEmitterArrays();
    hv::g_objects.clear();
    hv::ImageTable[sprite] = hv::ImageSlot{};
    hv::ImageTable[work] = hv::ImageSlot{};
    hv::g_screen.backBuffer = nullptr;
    hv::WorkSurface = -1;
    hv::g_sceneResources = hv::SceneResources{};
  }
};

PixelFormat FormatOf(const benchmark::State& st) { return st.range(0) == 32 ? PixelFormat::XRGB8888 : PixelFormat::RGB565; }

// One emitter frame: every particle moved, aged and drawn.
void EmitterFrame(benchmark::State& st, int32_t drawKind) {
  Scene s(FormatOf(st), drawKind);
  for (auto _ : st) {
    hv::RunEmitterObject(0);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kParticles);
}
void ParticleSprites(benchmark::State& st) { EmitterFrame(st, 16); }
void ParticlePixels(benchmark::State& st) { EmitterFrame(st, 1); }

// The reference: the same sprites drawn by the additive renderer directly.
template <typename P>
void DirectSprites(benchmark::State& st) {
  Scene s(FormatOf(st), 16);
  const Rect src{0, 0, kSprite, kSprite};
  const auto& at = ThePlaces().at;
  for (auto _ : st) {
    for (const auto& [x, y] : at) hv::elDraw::DrawAdd<P>(x, y, s.sprite, src);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kParticles);
}
// The twin of the argument's pixel width.
template <void (*F32)(benchmark::State&), void (*F16)(benchmark::State&)>
void ByWidth(benchmark::State& st) {
  if (st.range(0) == 32)
    F32(st);
  else
    F16(st);
}
void DirectAddSprites(benchmark::State& st) { ByWidth<DirectSprites<uint32_t>, DirectSprites<uint16_t>>(st); }

// The memory floor: the same sprites copied row by row onto the target, no
// blending at all.
template <typename P>
void CopySprites(benchmark::State& st) {
  Scene s(FormatOf(st), 16);
  Surface& from = *hv::ImageTable[s.sprite].surface;
  const auto& at = ThePlaces().at;
  for (auto _ : st) {
    for (const auto& [x, y] : at)
      for (int j = 0; j < kSprite; ++j) std::memcpy(s.back->row<P>(y + j) + x, from.row<P>(j), kSprite * sizeof(P));
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kParticles);
}
void CopySpriteRows(benchmark::State& st) { ByWidth<CopySprites<uint32_t>, CopySprites<uint16_t>>(st); }

// The same through the template's object draw kind (the additive sprite
// kind with its compose), placed by hand: the particle path less the walk.
void DirectKindSprites(benchmark::State& st) {
  Scene s(FormatOf(st), 16);
  hv::ObjectRecord& t = hv::g_objects.records[1];
  const auto& at = ThePlaces().at;
  for (auto _ : st) {
    for (const auto& [x, y] : at) {
      t.set_dXdwpos(static_cast<float>(x));
      t.set_dYdwpos(static_cast<float>(y));
      t.set_dDrawX1(0);
      t.set_dDrawY1(0);
      t.set_dDrawX2(kSprite);
      t.set_dDrawY2(kSprite);
      hv::DrawObjectKind(t.dDrawFn(), 1);
    }
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kParticles);
}

BENCHMARK(ParticleSprites)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlePixels)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectAddSprites)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopySpriteRows)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectKindSprites)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
