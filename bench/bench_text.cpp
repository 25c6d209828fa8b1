// A full message window: 400 Japanese characters of 24-pixel IPA Gothic
// typed to the end (a call per line), again and again (the glyph images rendered once, on
// the first call), beside the same 400 glyphs blitted keyed from a sheet
// made beforehand, and beside a window typed to its end whose call has
// nothing more to do, shown each frame by one blit of its image.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "commands/handlers.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/gdi_text.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "engine/object_table.h"
#include "gamedata/event_data.h"
#include "engine/scene_resources.h"
#include "platform/font.h"
#include "core/runtime_options.h"
#include "support/harness.h"
#include "support/records.h"

namespace {

using hv::platform::PixelFormat;
using hv::platform::Rect;
using hv::platform::Surface;

constexpr int kScreen = 640, kCanvasW = 500, kCanvasH = 540, kChars = 400, kSize = 24;
constexpr int32_t kBase = 200;  // i0

// 400 double-byte characters: kana and kanji in turn.
std::string JapaneseText() {
  static const char* const kPieces[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x8A\xBF", "\x8E\x9A",
                                        "\x93\xFA", "\x96\x7B", "\x8C\xEA", "\x83\x41", "\x83\x4A"};
  std::string s;
  for (int i = 0; i < kChars; ++i) s += kPieces[i % 10];
  return s;
}

struct TextBench {
  hv::test::Harness h;
  std::unique_ptr<Surface> back;
  int32_t shown = 4, canvas = 5, work = 6, sheet = 7;
  TextBench() {
    back = std::make_unique<Surface>(kScreen, kScreen, PixelFormat::XRGB8888);
    hv::g_screen.backBuffer = back.get();
    hv::g_screen.surfaceWidth = hv::g_screen.surfaceHeight = kScreen;
    hv::g_options.gameWidth = hv::g_options.gameHeight = kScreen;
    hv::elDraw::SetScreenFormat(PixelFormat::XRGB8888);
    hv::ClipRect = Rect{0, 0, kScreen, kScreen};
    hv::g_eventTrailer = hv::EventDataTrailer{0, 0, kScreen, kScreen, 0};
    for (int32_t s : {shown, canvas}) {
      hv::ImageTable[s].surface = std::make_unique<Surface>(kCanvasW, kCanvasH, PixelFormat::XRGB8888);
      hv::ImageTable[s].surface->setColorKey(0);
    }
    hv::ImageTable[work].surface = std::make_unique<Surface>(kScreen, kScreen, PixelFormat::XRGB8888);
    hv::WorkSurface = work;
    hv::g_sceneResources.imageCount = 1;
    hv::g_sceneResources.images = {shown, canvas};
    hv::g_sceneResources.texts = {JapaneseText()};
    hv::ObjectRecord o = hv::test::ProgramObject(0);
    o.set_cScrCnt(1);
    o.set_dBMPID(0);
    o.set_cellWidth(kCanvasW);
    o.set_cellHeight(kCanvasH);
    o.set_cHitX1(0);
    o.set_cHitY1(0);
    o.set_cHitX2(kCanvasW - 4);
    o.set_cHitY2(kCanvasH - 4);
    h.Load({hv::test::Program({{8, 0, 0, 0, 0}}), o});
    set(4, 1000);  // the whole text in one call
    set(6, 1);     // 標準ゴシック: IPA Gothic
    set(7, kSize);
    set(11, 255), set(12, 255), set(13, 255);
  }
  ~TextBench() {
    for (int32_t s : {shown, canvas, work, sheet}) hv::ImageTable[s] = hv::ImageSlot{};
    hv::WorkSurface = -1;
    hv::g_screen.backBuffer = nullptr;
    hv::g_sceneResources = hv::SceneResources{};
  }
  void set(int32_t k, int32_t v) { hv::g_objects.at(1)->set_iUser(k, v); }
  int32_t get(int32_t k) { return hv::g_objects.at(1)->iUser(k); }
  // Restarts the window and types until the end of the text: one call
  // per line, since a line break ends a call.
  void TypeAll() {
    set(0, -1);
    for (int call = 0; call < 100 && get(0) != 3; ++call) hv::CmdMessageWindow(1, 0, 0, kBase, 0);
  }
};

void BM_MessageWindowTypedWhole(benchmark::State& st) {
  TextBench b;
  b.TypeAll();  // the first call renders the glyph images
  if (b.get(0) != 3) st.SkipWithError("the text did not fit the window");
  for (auto _ : st) {
    b.TypeAll();
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kChars);
}
BENCHMARK(BM_MessageWindowTypedWhole)->Unit(benchmark::kMillisecond);

// The same glyphs in a sheet of 24 x 24 cells, copied keyed one by one to
// the same places on the canvas, with the same surface copies around them.
void BM_GlyphSheetBlitWhole(benchmark::State& st) {
  TextBench b;
  constexpr int kCells = 10;
  hv::ImageTable[b.sheet].surface = std::make_unique<Surface>(kSize * kCells, kSize, PixelFormat::XRGB8888);
  hv::ImageTable[b.sheet].surface->setColorKey(0);
  {
    hv::platform::Surface* saved = hv::g_screen.backBuffer;
    hv::g_screen.backBuffer = hv::ImageTable[b.sheet].surface.get();
    const std::string text = JapaneseText();
    hv::elDraw::BeginTextByFontNumber(1, 0, kSize, 0, 0, 0);
    hv::elDraw::SetTextInk(0xFFFFFF);
    for (int i = 0; i < kCells; ++i) hv::elDraw::DrawString(text.substr(2 * i, 2), 0, i * kSize, 0);
    hv::elDraw::EndTextDraw();
    hv::g_screen.backBuffer = saved;
  }
  const int perLine = (kCanvasW - 4) / kSize;
  const Rect whole{0, 0, kCanvasW, kCanvasH};
  for (auto _ : st) {
    hv::elDraw::ClearImage(b.shown);
    hv::elDraw::ClearImage(b.canvas);
    hv::platform::Surface* saved = hv::g_screen.backBuffer;
    hv::g_screen.backBuffer = hv::ImageTable[b.work].surface.get();
    hv::elDraw::BlitSlotToScreen(b.canvas, 0, 0, whole);
    for (int i = 0; i < kChars; ++i) {
      const int cell = i % kCells;
      hv::elDraw::BlitSlotToScreenKeyed(b.sheet, (i % perLine) * kSize, (i / perLine) * (kSize + 2),
                                        Rect{cell * kSize, 0, cell * kSize + kSize, kSize});
    }
    hv::g_screen.backBuffer = saved;
    hv::elDraw::BlitSlotToSlot(b.canvas, b.work, 0, 0, whole);
    hv::elDraw::BlitSlotToSlotKeyed(b.shown, b.canvas, 0, 0, Rect{0, 0, kCanvasW - 4, kCanvasH - 4});
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kChars);
}
BENCHMARK(BM_GlyphSheetBlitWhole)->Unit(benchmark::kMillisecond);

// The same 400 glyphs from the font's cache, a text run per character as
// the window opens them, with the same copies as the sheet's case.
void BM_GlyphCacheDrawWhole(benchmark::State& st) {
  TextBench b;
  b.TypeAll();  // renders the glyph images once
  const std::string text = JapaneseText();
  const int perLine = (kCanvasW - 4) / kSize;
  const Rect whole{0, 0, kCanvasW, kCanvasH};
  for (auto _ : st) {
    hv::elDraw::ClearImage(b.shown);
    hv::elDraw::ClearImage(b.canvas);
    hv::platform::Surface* saved = hv::g_screen.backBuffer;
    hv::g_screen.backBuffer = hv::ImageTable[b.work].surface.get();
    hv::elDraw::BlitSlotToScreen(b.canvas, 0, 0, whole);
    for (int i = 0; i < kChars; ++i) {
      hv::elDraw::BeginTextByFontNumber(1, 0, kSize, 0, 0, 0);
      hv::elDraw::SetTextInk(0xFFFFFF);
      hv::elDraw::DrawString(std::string_view(text).substr(2 * static_cast<size_t>(i), 2), 0, (i % perLine) * kSize,
                             (i / perLine) * (kSize + 2));
      hv::elDraw::EndTextDraw();
    }
    hv::g_screen.backBuffer = saved;
    hv::elDraw::BlitSlotToSlot(b.canvas, b.work, 0, 0, whole);
    hv::elDraw::BlitSlotToSlotKeyed(b.shown, b.canvas, 0, 0, Rect{0, 0, kCanvasW - 4, kCanvasH - 4});
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * kChars);
}
BENCHMARK(BM_GlyphCacheDrawWhole)->Unit(benchmark::kMillisecond);

// A window typed to its end: each frame's call returns at once and the
// frame shows the image with one keyed blit.
void BM_MessageWindowShownEachFrame(benchmark::State& st) {
  TextBench b;
  b.TypeAll();
  for (auto _ : st) {
    hv::CmdMessageWindow(1, 0, 0, kBase, 0);
    hv::elDraw::BlitSlotToScreenKeyed(b.shown, 20, 20, Rect{0, 0, kCanvasW, kCanvasH});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MessageWindowShownEachFrame)->Unit(benchmark::kMillisecond);

}  // namespace
