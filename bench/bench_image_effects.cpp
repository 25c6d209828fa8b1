// Each image effect and tiled background over a full 640 x 480 frame in 32
// and 16 bits, beside memcpy of the same frame in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/frame_clock.h"
#include "core/runtime_options.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "engine/dispatch_tables.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/scene_resources.h"

namespace {

using hv::platform::PixelFormat;
using hv::platform::Rect;
using hv::platform::Surface;

// Times DrawObjectKind on one object for each row of kEffects, in 32-bit and 16-bit pixels,
// against a memcpy of a frame of the same depth. Bench builds the global state that drawing reads
// (screen, clip box, image slots, object table, draw table) and its destructor takes it down, so
// only one Bench may be alive at a time. ImageEffect gives the object full-frame defaults, lets
// the chosen row change them, then draws over and over. Both benchmarks count pixels as items, so
// their rates compare directly.
constexpr int kW = 640, kH = 480;

// Any first argument other than 32 selects RGB565; the registrations below pass just 32 and 16.
PixelFormat FormatOf(const benchmark::State& st) { return st.range(0) == 32 ? PixelFormat::XRGB8888 : PixelFormat::RGB565; }

// A 640 x 480 screen, a 640 x 640 work surface, image 0: a 640 x 480 picture
// (both forms) keyed on 0 with a few keyed pixels, and one object.
struct Bench {
  // Owns the screen that g_screen.backBuffer points to without owning.
  std::unique_ptr<Surface> back;
  // Slots in ImageTable. The first two hold equal copies of the picture and the third holds the
  // work surface.
  int32_t image = 4, second = 5, work = 6;
  Bench(PixelFormat f) {
    back = std::make_unique<Surface>(kW, kH, f);
    hv::g_screen.backBuffer = back.get();
    hv::g_screen.surfaceWidth = kW;
    hv::g_screen.surfaceHeight = kH;
    hv::elDraw::SetScreenFormat(f);
    hv::g_options.gameWidth = kW;
    hv::g_options.gameHeight = kH;
    hv::ClipRect = Rect{0, 0, kW, kH};
    auto s = std::make_unique<Surface>(kW, kH, f);
    // A pixel gets the key value 0 when x * 7 + y * 13 divides by 61: x = 0, 61, 122 in row 0 and
    // x = 33 in row 1 (231 + 13 = 244 = 4 * 61), so one pixel in 61 along a row. The other colours
    // cannot turn into the key: the low byte reaches at most 16 + 96 = 112 and the middle one 32 +
    // 88 = 120, so nothing carries and every channel stays above zero.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        s->setPixel(x, y, (x * 7 + y * 13) % 61 == 0 ? 0 : hv::ColorToPixel(hv::g_pixelFormat, 0x302010u + x % 97 + y % 89 * 256));
    s->setColorKey(0);
    // The copy has to come before the move on the next line, which leaves s empty.
    hv::ImageTable[image].surface = std::make_unique<Surface>(*s);
    hv::ImageTable[second].surface = std::move(s);
    for (int32_t slot : {image, second}) {
      hv::ImageTable[slot].width = kW;
      hv::ImageTable[slot].height = kH;
    }
    hv::ImageTable[work].surface = std::make_unique<Surface>(kW, kW, f);
    hv::ImageTable[work].surface->setColorKey(0);
    hv::WorkSurface = work;
    // One picture takes two entries in images, one for each form, so the count is 1 while two
    // slots are listed.
    hv::g_sceneResources.imageCount = 1;
    hv::g_sceneResources.images = {image, second};
    hv::g_objects.allocate(1);
    // Set by hand, since nothing in this bench ticks the frame clock.
    hv::g_frameTime = 1.0f / 60.0f;
    // A fixed seed starts the generator from the same state in every run.
    hv::SeedRandom(1);
    // Filled again for each Bench because the last argument follows the format: true at 32 bits,
    // false at 16.
    hv::elDraw::FillDrawKindTable(false, 0, f == PixelFormat::XRGB8888);
  }
  // This body runs before the member back is destroyed, so g_screen is cleared while its surface
  // still exists. Assigning empty slots frees the three image surfaces.
  ~Bench() {
    for (int32_t slot : {image, second, work}) hv::ImageTable[slot] = hv::ImageSlot{};
    hv::g_screen.backBuffer = nullptr;
    hv::WorkSurface = -1;
    hv::g_objects.clear();
    hv::g_sceneResources.images.clear();
    hv::g_sceneResources.imageCount = 0;
  }
  // The reference holds only until the destructor clears the object table.
  hv::ObjectRecord& obj() { return hv::g_objects.records[0]; }
};

// One row of the table: the kind handed to DrawObjectKind and a function that sets the fields this
// kind needs. The lambdas capture nothing, which is what lets them convert to a plain function
// pointer.
struct Effect {
  int kind;
  void (*set)(hv::ObjectRecord&);
};
// Full-frame objects: the whole picture at (0, 0); tiles of 16 x 16.
const Effect kEffects[] = {
    {8, [](hv::ObjectRecord& r) { r.set_dWaveMd(1), r.set_dWaveWt(8), r.set_dWaveSp(90); }},    // 0 wave rows
    {8, [](hv::ObjectRecord& r) { r.set_dWaveMd(3), r.set_dWaveWt(8), r.set_dWaveSp(90); }},    // 1 wave columns
    {9, [](hv::ObjectRecord& r) { r.set_dDrawX2(16), r.set_dDrawY2(16), r.set_dTilXSp(30); }},  // 2 tiled scroll
    {10, [](hv::ObjectRecord& r) { r.set_dDwSize(2); }},                                        // 3 repeat
    {11, [](hv::ObjectRecord& r) { r.set_dLineIv(1); }},                                        // 4 skip
    {12, [](hv::ObjectRecord& r) { r.set_dGapSz(4); }},                                         // 5 jitter rows
    {12, [](hv::ObjectRecord& r) { r.set_dGapSz(-4); }},                                        // 6 jitter columns
    {13, [](hv::ObjectRecord& r) { r.set_dDwType(1), r.set_dFallSp(60); }},                     // 7 drum rows
    {13, [](hv::ObjectRecord& r) { r.set_dDwType(3), r.set_dFallSp(60); }},                     // 8 drum columns
    {24, [](hv::ObjectRecord& r) { r.set_dDwType(0), r.set_dDwSize(200); }},                    // 9 wipe edges
    {24, [](hv::ObjectRecord& r) { r.set_dDwType(3), r.set_dDwSize(100), r.set_dLineIv(16), r.set_dGapSz(2); }},  // 10 strips
    {25, [](hv::ObjectRecord& r) { r.set_dDrawX2(16), r.set_dDrawY2(16), r.set_dWaveMd(1), r.set_dWaveWt(8); }},  // 11
    {25, [](hv::ObjectRecord& r) { r.set_dDrawX2(16), r.set_dDrawY2(16), r.set_dWaveMd(3), r.set_dWaveWt(8); }},  // 12
    {26, [](hv::ObjectRecord& r) { r.set_dDrawX2(16), r.set_dDrawY2(16), r.set_dGapSz(3); }},   // 13 shaken lines
    {26, [](hv::ObjectRecord& r) { r.set_dDrawX2(16), r.set_dDrawY2(16), r.set_dGapSz(-3); }},  // 14 shaken columns
    {27, [](hv::ObjectRecord& r) { r.set_dDrawX2(16), r.set_dDrawY2(16), r.set_dBlend(50); }},  // 15 translucent
    {28, [](hv::ObjectRecord& r) { r.set_dDrawX2(16), r.set_dDrawY2(16), r.set_dBlend(50); }},  // 16 additive
};

void ImageEffect(benchmark::State& st) {
  Bench b(FormatOf(st));
  const Effect& e = kEffects[st.range(1)];
  hv::ObjectRecord& r = b.obj();
  r.set_dDrawX2(kW);
  r.set_dDrawY2(kH);
  r.set_cellWidth(kW);
  r.set_cellHeight(kH);
  r.set_effectCell0(1);
  // Must follow the defaults above, because the tiled rows overwrite some of them: row 2 turns the
  // 640 x 480 draw box into a 16 x 16 tile, while row 0 keeps the full frame.
  e.set(r);
  for (auto _ : st) {
    hv::DrawObjectKind(e.kind, 0);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}
// Two depths times 17 rows give 34 runs. The upper bound 16 is the last index of kEffects and has
// to move with the table, as ImageEffect indexes it unchecked.
BENCHMARK(ImageEffect)->ArgsProduct({{32, 16}, benchmark::CreateDenseRange(0, 16, 1)})->Unit(benchmark::kMicrosecond);

// The reference: one frame's bytes copied.
void FrameMemcpy(benchmark::State& st) {
  // 640 * 480 * 4 = 1,228,800 bytes at 32 bits and half of that at 16.
  const size_t bytes = size_t{kW} * kH * static_cast<size_t>(st.range(0) / 8);
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : st) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kW * kH);
}
BENCHMARK(FrameMemcpy)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
