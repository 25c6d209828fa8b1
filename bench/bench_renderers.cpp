// Pixels per second of every software renderer on a 640 x 480 target in 32
// and 16 bits, beside memcpy of the same bytes and SDL's blitter doing the
// nearest equivalent (keyed copy, scaled copy), and a whole frame of 2,000
// keyed 32 x 32 sprites.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/object_draw.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "draw/sprites.h"

namespace {

using hv::platform::PixelFormat;
using hv::platform::Rect;
using hv::platform::Surface;

// Most cases draw one square of kSprite pixels a side at (100, 80), in our renderers, in Memcpy
// and in SDL alike, so that their pixel rates can be compared.
constexpr int kW = 640, kH = 480, kSprite = 256;

// A screen of the format with one sprite slot: a disc of patterned pixels
// on value 0 (a quarter of the square transparent), colour-keyed on 0.
struct Bench {
  // The constructor points global screen, clip and image table state at these surfaces and the
  // destructor takes the pointers back, so only one Bench may be alive at a time.
  std::unique_ptr<Surface> back;
  int32_t sprite = 4, work = 5;
  Bench(PixelFormat f, int spriteSize = kSprite) {
    back = std::make_unique<Surface>(kW, kH, f);
    hv::g_screen.backBuffer = back.get();
    hv::g_screen.surfaceWidth = kW;
    hv::g_screen.surfaceHeight = kH;
    hv::g_screen.stretchFlag = 1;
    hv::elDraw::SetScreenFormat(f);
    hv::elDraw::BuildRotationSineTable();
    hv::ClipRect = Rect{0, 0, kW, kH};
    auto s = std::make_unique<Surface>(spriteSize, spriteSize, f);
    // For size 256, c is 128 and the limit 16384 * 10 / 13 = 12603, a radius of about 112; for
    // size 32 it is 196, a radius of 14. Disc colours start at 0x404040, which stays above 0 in 16
    // bits too, so the key never removes them.
    const int c = spriteSize / 2;
    for (int y = 0; y < spriteSize; ++y)
      for (int x = 0; x < spriteSize; ++x)
        if ((x - c) * (x - c) + (y - c) * (y - c) < c * c * 10 / 13)
          s->setPixel(x, y, hv::ColorToPixel(hv::g_pixelFormat, 0x404040u + static_cast<uint32_t>(x * 7 + y * 3) % 0x7F));
    s->setColorKey(0);
    hv::ImageTable[sprite].surface = std::move(s);
    hv::ImageTable[sprite].width = hv::ImageTable[sprite].height = static_cast<uint16_t>(spriteSize);
    hv::ImageTable[work].surface = std::make_unique<Surface>(kW, kW, f);
    hv::WorkSurface = work;
    back->fillAll(hv::ColorToPixel(hv::g_pixelFormat, 0x203040));
  }
  ~Bench() {
    // This body runs before the member back is destroyed, so the global pointer is cleared while
    // its surface still exists. Assigning an empty slot releases the slot's surface.
    hv::ImageTable[sprite] = hv::ImageSlot{};
    hv::ImageTable[work] = hv::ImageSlot{};
    hv::g_screen.backBuffer = nullptr;
    hv::WorkSurface = -1;
  }
};

PixelFormat FormatOf(const benchmark::State& st) { return st.range(0) == 32 ? PixelFormat::XRGB8888 : PixelFormat::RGB565; }

// The first benchmark argument must be the bit depth, since the byte count divides it by 8: a 256
// x 256 call counts 65,536 pixels, which is 262,144 bytes in 32 bits and 131,072 in 16.
template <typename Draw>
void RunPixels(benchmark::State& st, int64_t pixelsPerCall, Draw draw) {
  for (auto _ : st) {
    draw();
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * pixelsPerCall);
  st.SetBytesProcessed(st.iterations() * pixelsPerCall * (st.range(0) / 8));
}

// The destination ends at (356, 336), inside the 640 x 480 screen, so the unrotated copies lose
// nothing to clipping.
const Rect kSrc{0, 0, kSprite, kSprite};
const Rect kDst{100, 80, 100 + kSprite, 80 + kSprite};

template <typename P>
void Renderers(benchmark::State& st) {
  Bench b(FormatOf(st));
  // This index also selects the label in kNames, so the cases, the names and the dense range 0 to
  // 11 must change together.
  const int which = static_cast<int>(st.range(1));
  // The count is the whole source square, transparent pixels included, and stays the same for the
  // rotated and zoomed cases whatever area they cover. Their rates are therefore per source pixel.
  const int64_t n = int64_t{kSprite} * kSprite;
  switch (which) {
    case 0: RunPixels(st, n, [&] { hv::elDraw::BlitSlotToScreenKeyed(b.sprite, 100, 80, kSrc); }); break;
    case 1: RunPixels(st, n, [&] { hv::elDraw::BlitSlotToScreen(b.sprite, 100, 80, kSrc); }); break;
    case 2: RunPixels(st, n, [&] { hv::elDraw::DrawAdd<P>(100, 80, b.sprite, kSrc); }); break;
    case 3: RunPixels(st, n, [&] { hv::elDraw::DrawAddScaled<P>(100, 80, b.sprite, kSrc, 0.6f); }); break;
    case 4: RunPixels(st, n, [&] { hv::elDraw::DrawAlpha<P>(100, 80, b.sprite, kSrc, 0.4f); }); break;
    case 5: RunPixels(st, n, [&] { hv::elDraw::DrawHalf<P>(100, 80, b.sprite, kSrc); }); break;
    case 6: RunPixels(st, n, [&] { hv::elDraw::DrawRot<P>(30, kDst, b.sprite, kSrc); }); break;
    case 7: RunPixels(st, n, [&] { hv::elDraw::DrawRotZoom<P>(kDst, 30, 0.8f, b.sprite, kSrc); }); break;
    case 8: RunPixels(st, n, [&] { hv::elDraw::DrawRotZoomAdd<P>(kDst, 30, 0.8f, 0.6f, b.sprite, kSrc); }); break;
    case 9: RunPixels(st, n, [&] { hv::elDraw::DrawRotZoomAlpha<P>(kDst, 30, 0.8f, 0.4f, b.sprite, kSrc); }); break;
    case 10:  // the stretched kinds' scaled copy into the work surface, 256 -> 384
      // The redirection is not undone here: the Bench serves this one case, and its destructor
      // clears the pointer. Items are the 384 * 384 = 147,456 destination pixels, not the source's
      // 65,536.
      hv::g_screen.backBuffer = hv::SlotSurface(b.work);
      RunPixels(st, 384 * 384, [&] { hv::elDraw::StretchBlitToWork(b.sprite, kSrc, 384, 384); });
      break;
    case 11: {  // compose: screen area to work, blend there, back
      RunPixels(st, n, [&] {
        hv::ComposeFrame f;
        // EndCompose runs only after a successful BeginCompose. The sprite goes to (0, 0) because
        // the blend happens in the work surface, while the screen position went to BeginCompose.
        if (hv::BeginCompose(100, 80, kSprite, kSprite, f)) {
          hv::elDraw::DrawAlpha<P>(0, 0, b.sprite, kSrc, 0.4f);
          hv::EndCompose(f);
        }
      });
      break;
    }
  }
}
const char* const kNames[] = {"BlitKeyed", "Blit", "Add", "AddScaled", "Alpha", "Half",
                              "Rot", "RotZoom", "RotZoomAdd", "RotZoomAlpha", "Stretch384", "ComposeAlpha"};

// P is fixed by the function but the surface format comes from the first argument, so this one may
// be registered with 32 only and Renderers16 with 16 only.
void Renderers32(benchmark::State& st) {
  st.SetLabel(kNames[st.range(1)]);
  Renderers<uint32_t>(st);
}
void Renderers16(benchmark::State& st) {
  st.SetLabel(kNames[st.range(1)]);
  Renderers<uint16_t>(st);
}
BENCHMARK(Renderers32)->ArgsProduct({{32}, benchmark::CreateDenseRange(0, 11, 1)});
BENCHMARK(Renderers16)->ArgsProduct({{16}, benchmark::CreateDenseRange(0, 11, 1)});

// The memory bandwidth limit: the sprite's bytes copied row by row.
void Memcpy(benchmark::State& st) {
  const int bpp = static_cast<int>(st.range(0)) / 8;
  // The source rows are packed while the destination keeps the screen's stride of 640 pixels. In
  // 32 bits the first row lands at byte (80 * 640 + 100) * 4 = 205,200, the spot the sprites use.
  std::vector<uint8_t> src(size_t{kSprite} * kSprite * bpp, 1), dst(size_t{kW} * kH * bpp);
  RunPixels(st, int64_t{kSprite} * kSprite, [&] {
    for (int y = 0; y < kSprite; ++y)
      std::memcpy(&dst[(size_t(80 + y) * kW + 100) * bpp], &src[size_t(y) * kSprite * bpp], size_t{kSprite} * bpp);
  });
}
BENCHMARK(Memcpy)->Arg(32)->Arg(16);

// SDL surfaces holding the same pixels as ours.
SDL_Surface* ToSdl(const Surface& s) {
  // Neither format has an alpha channel, so SDL copies pixels without blending by default. The
  // colour key is not carried over; callers set it, and they also free the returned surface.
  const Uint32 fmt = s.bytesPerPixel() == 4 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.width(), s.height(), s.bytesPerPixel() * 8, fmt);
  // Rows are copied singly because the two pitches may differ.
  for (int y = 0; y < s.height(); ++y)
    std::memcpy(static_cast<uint8_t*>(out->pixels) + size_t(y) * out->pitch, s.pixels() + size_t(y) * s.pitch(),
                size_t(s.width()) * s.bytesPerPixel());
  return out;
}

// SDL's keyed copy (1 plain colour key, 2 with RLE acceleration), opaque
// copy (0) and scaled copy (3).
void Sdl(benchmark::State& st) {
  Bench b(FormatOf(st));
  SDL_Surface* screen = ToSdl(*b.back);
  SDL_Surface* sprite = ToSdl(*hv::SlotSurface(b.sprite));
  const int mode = static_cast<int>(st.range(1));
  if (mode == 1 || mode == 2) SDL_SetColorKey(sprite, SDL_TRUE, 0);
  // SDL encodes the run lengths when the surface is first blitted, so that cost falls in the first
  // timed iteration.
  if (mode == 2) SDL_SetSurfaceRLE(sprite, 1);
  static const char* const names[] = {"SDL Blit", "SDL BlitKeyed", "SDL BlitKeyedRLE", "SDL BlitScaled384"};
  st.SetLabel(names[mode]);
  SDL_Rect src{0, 0, kSprite, kSprite}, dst{100, 80, kSprite, kSprite};
  if (mode == 3) {
    SDL_Surface* work = ToSdl(*hv::SlotSurface(b.work));
    // The same size as the Stretch384 case, so the two scaled copies compare directly.
    SDL_Rect big{0, 0, 384, 384};
    RunPixels(st, 384 * 384, [&] { SDL_BlitScaled(sprite, &src, work, &big); });
    SDL_FreeSurface(work);
  } else {
    RunPixels(st, int64_t{kSprite} * kSprite, [&] {
      // SDL writes the clipped rectangle back into its destination argument, so each call gets a
      // fresh copy.
      SDL_Rect d = dst;
      SDL_BlitSurface(sprite, &src, screen, &d);
    });
  }
  SDL_FreeSurface(sprite);
  SDL_FreeSurface(screen);
}
BENCHMARK(Sdl)->ArgsProduct({{32, 16}, {0, 1, 2, 3}});

// A full frame: 2,000 keyed 32 x 32 sprites at scattered places, some of
// them cut by the screen's edges; ours against SDL's keyed blit, and ours
// opaque for the cost of the rows alone.
std::vector<std::pair<int, int>> SpritePlaces() {
  std::vector<std::pair<int, int>> p;
  // The seed and steps match those of Quads in bench_rasteriser.cpp, so both files draw at the
  // same 2,000 places, the first x being 69. From x = 640 or y = 480 on, a sprite lies wholly off
  // the screen.
  uint32_t s = 7;
  for (int i = 0; i < 2000; ++i) {
    s = s * 1103515245u + 12345u;
    const int x = static_cast<int>((s >> 8) % (kW + 32)) - 16;
    s = s * 1103515245u + 12345u;
    const int y = static_cast<int>((s >> 8) % (kH + 32)) - 16;
    p.push_back({x, y});
  }
  return p;
}

void Frame2000(benchmark::State& st) {
  Bench b(FormatOf(st), 32);
  const auto places = SpritePlaces();
  const Rect src{0, 0, 32, 32};
  // The second argument is 0 for our keyed blit, 1 for SDL's and 2 for our opaque one, in the
  // order of names. SDL copies are made only for 1 and stay null otherwise.
  const bool sdl = st.range(1) == 1;
  static const char* const names[] = {"BlitSlotToScreenKeyed", "SDL BlitKeyed", "BlitSlotToScreen (opaque)"};
  st.SetLabel(names[st.range(1)]);
  SDL_Surface* screen = sdl ? ToSdl(*b.back) : nullptr;
  SDL_Surface* sprite = sdl ? ToSdl(*hv::SlotSurface(b.sprite)) : nullptr;
  if (sdl) SDL_SetColorKey(sprite, SDL_TRUE, 0);
  for (auto _ : st) {
    if (sdl) {
      SDL_Rect r{0, 0, 32, 32};
      for (auto [x, y] : places) {
        SDL_Rect d{x, y, 32, 32};
        SDL_BlitSurface(sprite, &r, screen, &d);
      }
    } else {
      // Both blits share one signature, so the choice is made once a frame and not once a sprite.
      const auto blit = st.range(1) == 2 ? hv::elDraw::BlitSlotToScreen : hv::elDraw::BlitSlotToScreenKeyed;
      for (auto [x, y] : places) blit(b.sprite, x, y, src);
    }
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * 2000);
  if (sdl) {
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(screen);
  }
}
BENCHMARK(Frame2000)->ArgsProduct({{32, 16}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace
