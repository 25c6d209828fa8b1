#include "draw/effect_pieces.h"

namespace hv::elDraw::effects {

ColumnPieces::ColumnPieces(int32_t slot, bool keyed) : slot_(slot), keyed_(keyed) {
  const platform::Surface* s = SlotSurface(slot);
  direct_ = !s || s == g_screen.backBuffer;
}

void ColumnPieces::Add(int64_t x, int64_t y, int64_t c, int64_t top, int64_t bottom) {
  if (direct_) {
    Piece(slot_, x, y, c, top, c + 1, bottom, keyed_);
    return;
  }
  if (bottom <= top) return;
  const platform::Surface* src = SlotSurface(slot_);
  const platform::Surface* dst = g_screen.backBuffer;
  if (!src || !dst || src->format() != dst->format()) return;
  int64_t cx = Sat32(x), cy = Sat32(y);
  platform::Rect r = R(c, top, c + 1, bottom);
  if (!ClipCopy(*dst, *src, cx, cy, r)) return;
  columns_.push_back(Column{static_cast<int32_t>(cx), static_cast<int32_t>(cy), r.left, r.top, r.height()});
}

namespace {

// One column down the target: a strided loop with no call per row.
template <typename P>
void DrawColumn(platform::Surface& dst, const platform::Surface& src, const ColumnPieces::Column& c, bool keyed) {
  const size_t dStep = static_cast<size_t>(dst.pitch()) / sizeof(P), sStep = static_cast<size_t>(src.pitch()) / sizeof(P);
  P* d = dst.row<P>(c.y) + c.x;
  const P* s = src.row<P>(c.top) + c.c;
  if (keyed && src.hasColorKey()) {
    const P key = static_cast<P>(src.colorKey());
    for (int32_t k = 0; k < c.rows; ++k, d += dStep, s += sStep)
      if (*s != key) *d = *s;
  } else {
    for (int32_t k = 0; k < c.rows; ++k, d += dStep, s += sStep) *d = *s;
  }
}

}  // namespace

void ColumnPieces::Flush() {
  if (columns_.empty()) return;
  platform::Surface* dst = g_screen.backBuffer;
  const platform::Surface* src = SlotSurface(slot_);
  if (dst && src) {
    for (const Column& c : columns_) {
      if (dst->bytesPerPixel() == 4) DrawColumn<uint32_t>(*dst, *src, c, keyed_);
      else DrawColumn<uint16_t>(*dst, *src, c, keyed_);
    }
  }
  columns_.clear();
}

}  // namespace hv::elDraw::effects
