// The pieces the image effects are made of: one blit of a source line,
// column or block, worked out in 64 bits and handed on saturated, and the
// screen lines and columns of the work surface drawn with wrap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/screen.h"

namespace hv::elDraw::effects {

inline platform::Rect R(int64_t l, int64_t t, int64_t r, int64_t b) {
  return platform::Rect{Sat32(l), Sat32(t), Sat32(r), Sat32(b)};
}

// Keyed (or opaque) copy of the source rectangle (l, t, r, b) of a slot to
// (x, y) of the drawing target; empty pieces draw nothing.
inline void Piece(int32_t slot, int64_t x, int64_t y, int64_t l, int64_t t, int64_t r, int64_t b, bool keyed = true) {
  if (r <= l || b <= t) return;
  if (keyed) BlitSlotToScreenKeyed(slot, Sat32(x), Sat32(y), R(l, t, r, b));
  else BlitSlotToScreen(slot, Sat32(x), Sat32(y), R(l, t, r, b));
}

// The half-open range [lo, hi) of lines from..to that lie on a source of
// `extent` lines; empty (lo >= hi) when none does.
struct Span {
  int64_t lo, hi;
};
inline Span OnSource(int64_t from, int64_t to, int64_t extent) {
  return Span{std::max<int64_t>(from, 0), std::min<int64_t>(to, extent)};
}

inline int64_t SourceWidth(int32_t slot) {
  const platform::Surface* s = SlotSurface(slot);
  return s ? s->width() : 0;
}
inline int64_t SourceHeight(int32_t slot) {
  const platform::Surface* s = SlotSurface(slot);
  return s ? s->height() : 0;
}

// Screen line L of the work surface drawn keyed onto the drawing target,
// rotated right by o pixels (left for o < 0) over the surface width.
inline void ScreenLineWrapped(int64_t L, int64_t o) {
  const int64_t sw = g_screen.surfaceWidth;
  Piece(WorkSurface, o, L, 0, L, sw, L + 1);
  if (o < 0) Piece(WorkSurface, sw + o, L, 0, L, -o, L + 1);
  if (o > 0) Piece(WorkSurface, 0, L, sw - o, L, sw, L + 1);
}

// One-pixel-wide column pieces of one slot, each clipped exactly as its own
// blit would be (a piece its blit would refuse draws nothing), so the
// picture is the one those blits in the order the pieces came would give.
// Instead of a blit per piece, which walks down a column of both surfaces,
// they are drawn together row by row (see Flush).  When the slot is the
// drawing target itself, the pieces are blitted one by one as they come.
class ColumnPieces {
 public:
  ColumnPieces(int32_t slot, bool keyed);
  ~ColumnPieces() { Flush(); }
  ColumnPieces(const ColumnPieces&) = delete;
  ColumnPieces& operator=(const ColumnPieces&) = delete;
  // Source column c, rows [top, bottom), to (x, y).
  void Add(int64_t x, int64_t y, int64_t c, int64_t top, int64_t bottom);
  void Flush();

  // A piece after clipping: target (x, y), source column c from row top.
  struct Column {
    int32_t x, y, c, top, rows;
  };

 private:
  int32_t slot_;
  bool keyed_;
  // The source and the drawing target, as they are when the pieces start.
  const platform::Surface* src_;
  platform::Surface* dst_;
  bool direct_;  // blitted one by one as they come
  bool drawn_;   // pieces are kept (both surfaces exist, in one format)
  std::vector<Column> columns_;
};

// Test seam: while set, column pieces are blitted one by one as they come,
// the picture that drawing them together must match.
extern bool ColumnPiecesOneByOneTestSeam;
// Test seam: while set, the pieces are merged without byte shuffles, as on
// a processor that has none.
extern bool ColumnPiecesNoShuffleTestSeam;
// Test seam: while set, the pieces are merged sixteen bytes at a time, as on
// a processor without thirty-two-byte vectors.
extern bool ColumnPiecesNarrowTestSeam;

// Screen column X of the work surface, rotated down by o pixels.
inline void ScreenColumnWrapped(ColumnPieces& out, int64_t X, int64_t o) {
  const int64_t sh = g_screen.surfaceHeight;
  out.Add(X, o, X, 0, sh);
  if (o < 0) out.Add(X, sh + o, X, 0, -o);
  if (o > 0) out.Add(X, 0, X, sh - o, sh);
}

// A random offset of -d .. d - 1 (d > 0) from the one random generator.
int64_t CentredRandom(int64_t d);

}  // namespace hv::elDraw::effects
