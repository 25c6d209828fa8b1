// Draws one image effect or tiled background from the input bytes: a small
// screen in 32 or 16 bits, an image of any size and pixels, the work surface,
// a clip, and an object record whose effect fields, source rectangle,
// position and effect state (huge, negative and not-a-number values
// included) come from the input.  Nothing may crash or touch memory outside
// the surfaces, and the column effects, which draw their pieces together,
// must give the picture, effect state and random draws of the same pieces
// blitted one by one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "core/frame_clock.h"
#include "core/running_state.h"
#include "core/runtime_options.h"
#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/effect_pieces.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/scene_resources.h"
#include "platform/surface.h"
#include "shell/process_state.h"
#include "input_bytes.h"

namespace {

using namespace hv;
using platform::PixelFormat;
using platform::Rect;
using platform::Surface;

using fuzzing::Bytes;

// Mostly small values (whole and quarter steps), now and then an edge.
float Value(Bytes& b, int32_t range) {
  // Of the eight remainders, 0 picks an edge, 1 a quarter step and the other six a whole number.
  // The quarter steps scale the same integer range, so a range of 120 reaches only -30 to 30
  // there.
  switch (b.u8() % 8) {
    case 0: {
      static const float kEdges[] = {0.0f, -0.0f, 1e9f, -1e9f, 3.0e38f, std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), 359.9f, 360.0f, -360.0f};
      return b.pick(kEdges);
    }
    case 1: return static_cast<float>(b.Int(-range, range)) * 0.25f;
    default: return static_cast<float>(b.Int(-range, range));
  }
}

constexpr int32_t kKinds[] = {8, 9, 10, 11, 12, 13, 24, 25, 26, 27, 28};
// A subset of kKinds: these are the kinds drawn a second time, piece by piece, for the comparison.
constexpr int32_t kColumnKinds[] = {8, 12, 13, 25, 26};
constexpr int32_t kImage = 4, kSecond = 5, kWork = 6;

bool IsColumnKind(int32_t kind) {
  for (int32_t k : kColumnKinds)
    if (k == kind) return true;
  return false;
}

// Owns the back buffer that g_screen.backBuffer points to without owning, so a Scene has to
// outlive every draw made from it.
struct Scene {
  std::unique_ptr<Surface> back;
  ObjectRecord record;
  int32_t kind = 8;
  Rect clip;
  uint32_t seed = 1;
};

// Screen, image (both forms), work surface and record from the input.
void Build(Bytes& b, Scene& s) {
  const PixelFormat f = b.u8() & 1 ? PixelFormat::XRGB8888 : PixelFormat::RGB565;
  // Sizes start at 1, so neither the screen nor the image is ever empty.
  const int32_t w = b.Int(1, 96), h = b.Int(1, 72), iw = b.Int(1, 80), ih = b.Int(1, 80);
  s.back = std::make_unique<Surface>(w, h, f);
  g_screen.backBuffer = s.back.get();
  g_screen.surfaceWidth = w;
  g_screen.surfaceHeight = h;
  g_screen.format = f;
  g_pixelFormat = MakePixelFormatInfo(f);
  g_options.gameWidth = w;
  g_options.gameHeight = h;
  // A few colours, the key among them.
  const uint32_t key = ColorToPixel(g_pixelFormat, 0xFF00FFu);
  const uint32_t colours[] = {key, ColorToPixel(g_pixelFormat, 0x302010u), ColorToPixel(g_pixelFormat, 0x10A0F0u),
                              ColorToPixel(g_pixelFormat, 0xF0F008u), 0};
  const uint8_t pattern = b.u8();
  auto image = std::make_unique<Surface>(iw, ih, f);
  for (int32_t y = 0; y < ih; ++y)
    for (int32_t x = 0; x < iw; ++x) {
      // Once b.n is zero the colour comes from the position instead, so a short input still fills
      // the whole image. With pattern 0, x = 1 and y = 2 give (7 + 26) % 5 = 3, the fourth colour.
      const uint32_t k = (static_cast<uint32_t>(x) * 7 + static_cast<uint32_t>(y) * 13 + pattern) % 5;
      image->setPixel(x, y, colours[b.n ? b.u8() % 5 : k]);
    }
  // A remainder of 0 leaves the image without a colour key, so its key-coloured pixels are
  // ordinary ones.
  if (b.u8() % 4) image->setColorKey(key);
  // The first slot takes a copy and the second the original, so each slot owns its own surface.
  ImageTable[kImage].surface = std::make_unique<Surface>(*image);
  ImageTable[kSecond].surface = std::move(image);
  for (int32_t slot : {kImage, kSecond}) {
    ImageTable[slot].width = static_cast<uint16_t>(iw);
    ImageTable[slot].height = static_cast<uint16_t>(ih);
    ImageTable[slot].name[0] = '*';
  }
  int32_t ww = 0, wh = 0;
  WorkSurfaceSize(ww, wh);
  ImageTable[kWork].surface = std::make_unique<Surface>(ww, wh, f);
  ImageTable[kWork].surface->setColorKey(key);
  ImageTable[kWork].name[0] = '*';
  WorkSurface = kWork;
  g_sceneResources.imageCount = 1;
  g_sceneResources.images = {kImage, kSecond};
  // The background uses no input bytes beyond pattern, and its diagonal bands make a misplaced or
  // missing pixel likely to show.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s.back->setPixel(x, y, colours[(x + y * 3 + pattern) % 5]);

  const int32_t cl = b.Int(-4, w), ct = b.Int(-4, h);
  // The right and bottom edges are drawn from cl and ct upwards, so the clip may be empty or reach
  // 4 pixels past the screen but is never inverted.
  s.clip = b.u8() & 1 ? Rect{0, 0, w, h} : Rect{cl, ct, b.Int(cl, w + 4), b.Int(ct, h + 4)};
  s.kind = kKinds[b.u8() % (sizeof kKinds / sizeof kKinds[0])];
  // Builds a 24-bit seed: 1 from the first read and 2 from the second give 1 << 8 | 2 = 258.
  s.seed = static_cast<uint32_t>(b.Int(0, 65535)) << 8 | b.u8();

  ObjectRecord& r = s.record;
  r = ObjectRecord{};
  r.set_kind(1);
  r.set_state(400);
  r.set_dDrawFn(s.kind);
  // Mostly image 0; otherwise -2 to 3, which includes numbers outside the single image counted in
  // g_sceneResources.
  r.set_dBMPID(b.u8() % 4 == 0 ? b.Int(-2, 3) : 0);
  const int32_t x1 = b.Int(-8, iw + 4), y1 = b.Int(-8, ih + 4);
  r.set_dDrawX1(x1);
  r.set_dDrawY1(y1);
  // The far edge may lie up to 2 before the near one or up to 8 past the image, so empty, inverted
  // and overhanging source rectangles all occur.
  r.set_dDrawX2(b.Int(x1 - 2, iw + 8));
  r.set_dDrawY2(b.Int(y1 - 2, ih + 8));
  r.set_cellWidth(b.Int(-2, iw + 8));
  r.set_cellHeight(b.Int(-2, ih + 8));
  r.set_dXdwpos(Value(b, 120));
  r.set_dYdwpos(Value(b, 120));
  r.set_dWaveMd(b.Int(-1, 4));
  r.set_dWaveWt(b.Int(-40, 40));
  r.set_dWaveSz(b.Int(-2, 6));
  r.set_dWaveSp(b.Int(-400, 400));
  r.set_dGapSz(b.Int(-24, 24));
  r.set_dDwType(b.Int(-1, 7));
  r.set_dDwSize(b.Int(-8, 260));
  r.set_dLineIv(b.Int(-8, 24));
  r.set_dFallSp(b.Int(-200, 200));
  r.set_dTilXSp(b.Int(-300, 300));
  r.set_dTilYSp(b.Int(-300, 300));
  r.set_dBlend(b.Int(-20, 220));
  r.set_dSXsize(Value(b, 200));
  r.set_dSYsize(Value(b, 200));
  r.set_effectCell0(b.u8() & 1 ? 1 : b.Int(-3, 3));
  r.set_effectCell1(Value(b, 2000));
  r.set_effectCell2(Value(b, 500));
  r.set_effectCell3(Value(b, 500));
  g_frameTime = b.u8() & 1 ? 1.0f / 60.0f : Value(b, 4);
}

// The picture, record and random state after one drawing.
struct Result {
  std::unique_ptr<Surface> picture;
  ObjectRecord record;
  uint32_t random;
};

// Puts back all that a draw may change (screen, work surface, record, clip and random seed), so
// two calls differ only in oneByOne. The result holds copies, because the next call overwrites the
// screen and the record.
Result Draw(const Scene& s, const Surface& start, bool oneByOne) {
  *s.back = start;
  ImageTable[kWork].surface->fillAll(0);
  g_objects.records[0] = s.record;
  ClipRect = s.clip;
  SeedRandom(s.seed);
  elDraw::effects::ColumnPiecesOneByOneTestSeam = oneByOne;
  DrawObjectKind(s.kind, 0);
  elDraw::effects::ColumnPiecesOneByOneTestSeam = false;
  return Result{std::make_unique<Surface>(*s.back), g_objects.records[0], RandomState()};
}

bool SameRecord(const ObjectRecord& a, const ObjectRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Takes the size from a alone; both pictures are copies of the same back buffer, so their sizes
// agree.
bool SamePicture(const Surface& a, const Surface& b) {
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x)
      if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetProcessState();
  Bytes b{data, size};
  const uint8_t ways = b.u8();
  // Bit 0 and bit 1 switch independently, so a first byte of 3 turns both on. Both stay set for
  // the two draws, which therefore run under the same settings.
  elDraw::effects::ColumnPiecesNarrowTestSeam = ways & 1;
  elDraw::effects::ColumnPiecesNoShuffleTestSeam = ways & 2;
  Scene s;
  Build(b, s);
  // Has to follow Build, which chooses the pixel format: 4 bytes per pixel selects the 32-bit
  // drawers.
  elDraw::FillDrawKindTable(false, 0, s.back->bytesPerPixel() == 4);
  g_objects.allocate(1);
  // Saved before the first draw, as the second must begin from the same background.
  const Surface start = *s.back;
  const Result together = Draw(s, start, false);
  if (IsColumnKind(s.kind)) {
    const Result alone = Draw(s, start, true);
    // The random state is compared too, so an extra or missing random draw is caught even when the
    // picture comes out the same.
    if (!SamePicture(*together.picture, *alone.picture) || !SameRecord(together.record, alone.record) ||
        together.random != alone.random)
      __builtin_trap();
  }
  elDraw::effects::ColumnPiecesNarrowTestSeam = false;
  elDraw::effects::ColumnPiecesNoShuffleTestSeam = false;
  g_objects.clear();
  // Globals survive from one input to the next, so the slots are emptied here and their surfaces
  // freed.
  for (int32_t slot : {kImage, kSecond, kWork}) ImageTable[slot] = ImageSlot{};
  g_sceneResources.images.clear();
  g_sceneResources.imageCount = 0;
  WorkSurface = -1;
  // The Scene frees its surface on return, which would leave this pointer dangling.
  g_screen.backBuffer = nullptr;
  return 0;
}
