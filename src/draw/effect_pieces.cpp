#include "draw/effect_pieces.h"

#include <tmmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace hv::elDraw::effects {

bool ColumnPiecesOneByOneTestSeam = false;
bool ColumnPiecesNoShuffleTestSeam = false;

ColumnPieces::ColumnPieces(int32_t slot, bool keyed) : slot_(slot), keyed_(keyed) {
  const platform::Surface* s = SlotSurface(slot);
  direct_ = !s || s == g_screen.backBuffer || ColumnPiecesOneByOneTestSeam;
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

// Sixteen bytes of pixels, for the copies below: with a select instead of a
// branch per pixel for the keyed ones.
typedef uint32_t Lanes32 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(16)));
template <typename P>
using Lanes = std::conditional_t<sizeof(P) == 4, Lanes32, Lanes16>;
template <typename P>
constexpr int32_t kLanes = 16 / sizeof(P);

// v where it is not the key, the target's pixels where it is.
template <typename P>
Lanes<P> Keep(Lanes<P> v, const P* d, P key) {
  using V = Lanes<P>;
  V dv;
  std::memcpy(&dv, d, sizeof dv);
  const V keep = (V)(v == (V{} + key));  // all ones where the source is the key
  return (v & ~keep) | (dv & keep);
}

// n pixels from s to d (keyed: those that are not the key).
template <typename P>
void CopyRun(P* __restrict d, const P* __restrict s, int32_t n, bool keyed, P key) {
  if (!keyed) {
    std::memcpy(d, s, static_cast<size_t>(n) * sizeof(P));
    return;
  }
  int32_t i = 0;
  for (; i + kLanes<P> <= n; i += kLanes<P>) {
    Lanes<P> v;
    std::memcpy(&v, s + i, sizeof v);
    v = Keep(v, d + i, key);
    std::memcpy(d + i, &v, sizeof v);
  }
  for (; i < n; ++i)
    if (s[i] != key) d[i] = s[i];
}

// Rows drawn together: the offsets and masks of a stretch are read once for
// them all.
constexpr int32_t kRows = 4;

// d[i] := s[base + at[i]] for n pixels (keyed: where that is not the key),
// on R rows, row r reading at base + r x sStep and writing d + r x dStep.
// The pixels are read one by one and written sixteen bytes at a time.
template <typename P, int32_t R>
void GatherRows(P* __restrict d, int64_t dStep, const P* __restrict s, int64_t base, int64_t sStep, const int64_t* at,
                int32_t n, bool keyed, P key) {
  int32_t i = 0;
  for (; i + kLanes<P> <= n; i += kLanes<P>) {
    const int64_t* a = at + i;
#pragma GCC unroll 4
    for (int32_t r = 0; r < R; ++r) {
      const P* const q = s + (base + r * sStep);
      Lanes<P> v;
      if constexpr (sizeof(P) == 4) {
        v = Lanes<P>{q[a[0]], q[a[1]], q[a[2]], q[a[3]]};
      } else {
        v = Lanes<P>{q[a[0]], q[a[1]], q[a[2]], q[a[3]], q[a[4]], q[a[5]], q[a[6]], q[a[7]]};
      }
      P* const t = d + r * dStep + i;
      if (keyed) v = Keep(v, t, key);
      std::memcpy(t, &v, sizeof v);
    }
  }
  for (; i < n; ++i)
    for (int32_t r = 0; r < R; ++r) {
      const P p = s[base + r * sStep + at[i]];
      if (!keyed || p != key) d[r * dStep + i] = p;
    }
}
template <typename P>
void GatherRun(P* d, int64_t dStep, const P* s, int64_t base, int64_t sStep, const int64_t* at, int32_t n, int32_t rows,
               bool keyed, P key) {
  if (rows == kRows) {
    GatherRows<P, kRows>(d, dStep, s, base, sStep, at, n, keyed, key);
    return;
  }
  for (int32_t r = 0; r < rows; ++r)
    GatherRows<P, 1>(d + r * dStep, dStep, s, base + r * sStep, sStep, at, n, keyed, key);
}

// Pieces next to one another on the target, drawn together on each row.  A
// run reads consecutive pixels of one source row: one copy per row.  In a
// merged stretch the pieces read consecutive source columns, so each group
// of sixteen bytes of target is merged from sixteen-byte reads of the few
// source rows its pixels come from.  Any other stretch is gathered pixel by
// pixel.
struct Stretch {
  int32_t x, n;
  int32_t piece;  // its first piece
  int32_t at;     // its first entry of the source offsets (a run has one)
  int32_t batch, batches;  // a merged stretch's batches
  bool run;
};
template <typename P>
struct Merge {
  int64_t offset;  // of the group's first column on the source row it reads
  Lanes<P> mask;   // the lanes that take their pixel from it
};
// The groups of a merged stretch that read the same number of source rows,
// drawn by one loop for that number.  Group k: target column column[first +
// k] of the stretch, merges from mergeAt + k x merges.
struct Batch {
  int32_t merges, first, groups, mergeAt;
};

// Runs shorter than this are gathered with their neighbours.
constexpr int32_t kMinRun = 8;
// Bands lower than this are drawn piece by piece on each row.
constexpr int32_t kPlanRows = 16;

template <typename P, int32_t C, int32_t R>
void MergeRows(P* d, int64_t dStep, const P* s0, int64_t base, int64_t sStep, const int32_t* column, const Merge<P>* m,
               int32_t groups, bool keyed, P key) {
  for (int32_t g = 0; g < groups; ++g) {
    Lanes<P> v[R] = {};
#pragma GCC unroll 16
    for (int32_t k = 0; k < C; ++k, ++m) {
      const Lanes<P> mask = m->mask;
      const P* const q = s0 + (base + m->offset);
#pragma GCC unroll 4
      for (int32_t r = 0; r < R; ++r) {
        Lanes<P> sv;
        std::memcpy(&sv, q + r * sStep, sizeof sv);
        v[r] |= sv & mask;
      }
    }
#pragma GCC unroll 4
    for (int32_t r = 0; r < R; ++r) {
      P* const t = d + r * dStep + column[g];
      if (keyed) v[r] = Keep(v[r], t, key);
      std::memcpy(t, &v[r], sizeof v[r]);
    }
  }
}
template <typename P, int32_t C>
void MergeBatch(P* d, int64_t dStep, const P* s0, int64_t base, int64_t sStep, const int32_t* column, const Merge<P>* m,
                int32_t groups, int32_t rows, bool keyed, P key) {
  if (rows == kRows) {
    MergeRows<P, C, kRows>(d, dStep, s0, base, sStep, column, m, groups, keyed, key);
    return;
  }
  for (int32_t r = 0; r < rows; ++r)
    MergeRows<P, C, 1>(d + r * dStep, dStep, s0, base + r * sStep, sStep, column, m, groups, keyed, key);
}
// The same with byte shuffles, where the processor has them: a merge's
// mask holds, for each byte of the group, the byte of its sixteen-byte read
// it takes (or 0x80: none), so a group's pixels need only lie near one
// another on their source rows, not on consecutive columns.
template <typename P, int32_t C, int32_t R>
__attribute__((target("ssse3"))) void ShuffleRows(P* d, int64_t dStep, const P* s0, int64_t base, int64_t sStep,
                                                  const int32_t* column, const Merge<P>* m, int32_t groups, bool keyed,
                                                  P key) {
  for (int32_t g = 0; g < groups; ++g) {
    __m128i v[R];
#pragma GCC unroll 4
    for (int32_t r = 0; r < R; ++r) v[r] = _mm_setzero_si128();
#pragma GCC unroll 16
    for (int32_t k = 0; k < C; ++k, ++m) {
      const __m128i control = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&m->mask));
      const P* const q = s0 + (base + m->offset);
#pragma GCC unroll 4
      for (int32_t r = 0; r < R; ++r)
        v[r] = _mm_or_si128(
            v[r], _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + r * sStep)), control));
    }
#pragma GCC unroll 4
    for (int32_t r = 0; r < R; ++r) {
      P* const t = d + r * dStep + column[g];
      Lanes<P> w;
      std::memcpy(&w, &v[r], sizeof w);
      if (keyed) w = Keep(w, t, key);
      std::memcpy(t, &w, sizeof w);
    }
  }
}
template <typename P, int32_t C>
void ShuffleBatch(P* d, int64_t dStep, const P* s0, int64_t base, int64_t sStep, const int32_t* column,
                  const Merge<P>* m, int32_t groups, int32_t rows, bool keyed, P key) {
  if (rows == kRows) {
    ShuffleRows<P, C, kRows>(d, dStep, s0, base, sStep, column, m, groups, keyed, key);
    return;
  }
  for (int32_t r = 0; r < rows; ++r)
    ShuffleRows<P, C, 1>(d + r * dStep, dStep, s0, base + r * sStep, sStep, column, m, groups, keyed, key);
}
template <typename P>
using MergeFn = void (*)(P*, int64_t, const P*, int64_t, int64_t, const int32_t*, const Merge<P>*, int32_t, int32_t,
                         bool, P);
template <typename P, size_t... I>
constexpr std::array<MergeFn<P>, sizeof...(I)> MergeTable(std::index_sequence<I...>) {
  return {&MergeBatch<P, static_cast<int32_t>(I) + 1>...};
}
template <typename P, size_t... I>
constexpr std::array<MergeFn<P>, sizeof...(I)> ShuffleTable(std::index_sequence<I...>) {
  return {&ShuffleBatch<P, static_cast<int32_t>(I) + 1>...};
}

// The target rows are cut into bands at every row where a piece starts or
// ends, so that within a band the same pieces cover every row.  For each
// band the pieces that cover it are put together into stretches, which are
// then drawn row by row.  A band of fewer than kPlanRows rows, where making
// the stretches would cost more than they save, is drawn piece by piece.
template <typename P>
void DrawColumns(platform::Surface& dst, const platform::Surface& src, const std::vector<ColumnPieces::Column>& cols,
                 bool keyed) {
  using V = Lanes<P>;
  constexpr int32_t L = kLanes<P>;
  static constexpr auto kMasked = MergeTable<P>(std::make_index_sequence<L>{});
  static constexpr auto kShuffled = ShuffleTable<P>(std::make_index_sequence<L>{});
  static const bool hasShuffles = __builtin_cpu_supports("ssse3");
  // Shuffled merges read L pixels from a piece's column on, or from the
  // last L of the row when that is nearer its end.
  const bool shuffle = hasShuffles && !ColumnPiecesNoShuffleTestSeam && src.width() >= L;
  const auto& kMerge = shuffle ? kShuffled : kMasked;
  const int64_t sStep = src.pitch() / static_cast<int64_t>(sizeof(P));
  const int64_t dStep = dst.pitch() / static_cast<int64_t>(sizeof(P));
  const size_t count = cols.size();
  // Every piece lies on the target, so its rows are marked on a list of
  // the target's row edges.
  std::vector<uint8_t> edge(static_cast<size_t>(dst.height()) + 1, 0);
  for (const ColumnPieces::Column& c : cols) {
    edge[static_cast<size_t>(c.y)] = 1;
    edge[static_cast<size_t>(c.y + c.rows)] = 1;
  }
  std::vector<int32_t> bounds;
  for (size_t y = 0; y < edge.size(); ++y)
    if (edge[y]) bounds.push_back(static_cast<int32_t>(y));

  // Source index of a piece's pixel on target row Y: Y x sStep + its offset.
  auto offset = [&](const ColumnPieces::Column& c) { return (int64_t{c.top} - c.y) * sStep + c.c; };
  auto joins = [](const ColumnPieces::Column& a,
                  const ColumnPieces::Column& b) {  // b continues a's run
    return b.x == a.x + 1 && b.c == a.c + 1 && int64_t{b.top} - b.y == int64_t{a.top} - a.y;
  };
  std::vector<const ColumnPieces::Column*> active;  // in stretch order
  std::vector<int64_t> at;
  std::vector<Stretch> stretches;
  std::vector<Batch> batches;
  std::vector<int32_t> columns;
  std::vector<Merge<P>> merges, found;
  std::vector<int32_t> foundCount;
  active.reserve(count);
  at.reserve(count);
  const P* const s0 = src.row<P>(0);
  const P key = static_cast<P>(src.colorKey());
  for (size_t b = 0; b + 1 < bounds.size(); ++b) {
    const int32_t lo = bounds[b], hi = bounds[b + 1];
    if (hi - lo < kPlanRows) {
      // Too few rows to be worth the stretches: with the bands of few rows
      // that follow, each piece down its rows there, in the pieces' order.
      int32_t end = hi;
      while (b + 2 < bounds.size() && bounds[b + 2] - bounds[b + 1] < kPlanRows) end = bounds[++b + 1];
      for (const ColumnPieces::Column& c : cols) {
        const int32_t from = std::max(c.y, lo), to = std::min(c.y + c.rows, end);
        if (from >= to) continue;
        const P* q = s0 + (int64_t{from} * sStep + offset(c));
        P* t = dst.row<P>(from) + c.x;
        for (int32_t Y = from; Y < to; ++Y, q += sStep, t += dStep)
          if (!keyed || *q != key) *t = *q;
      }
      continue;
    }
    active.clear();
    for (const ColumnPieces::Column& c : cols)
      if (c.y <= lo && c.y + c.rows >= hi) active.push_back(&c);
    if (active.empty()) continue;
    at.clear();
    stretches.clear();
    for (size_t k = 0; k < active.size();) {
      size_t end = k + 1;
      while (end < active.size() && joins(*active[end - 1], *active[end])) ++end;
      const bool run = end - k >= static_cast<size_t>(kMinRun);
      const int32_t x = active[k]->x;
      Stretch* last = stretches.empty() ? nullptr : &stretches.back();
      if (run || !last || last->run || x != last->x + last->n) {
        stretches.push_back(Stretch{x, 0, static_cast<int32_t>(k), static_cast<int32_t>(at.size()), 0, 0, run});
        last = &stretches.back();
      }
      last->n += static_cast<int32_t>(end - k);
      for (; k < end; ++k)
        if (!run || at.size() == static_cast<size_t>(last->at)) at.push_back(offset(*active[k]));
    }
    // The merges: with byte shuffles, every group of a stretch that is not a
    // run (see below); without, lane j of a group whose pieces read
    // consecutive source columns takes its pixel from the row it reads at
    // that row's offset for the group's first column, plus j.
    batches.clear();
    columns.clear();
    merges.clear();
    for (Stretch& st : stretches) {
      if (st.run || st.n < L) continue;
      const ColumnPieces::Column* const* p = active.data() + st.piece;
      bool consecutive = true;
      for (int32_t i = 0; i + L <= st.n && consecutive; i += L)
        for (int32_t j = 1; j < L && consecutive; ++j) consecutive = p[i + j]->c == p[i]->c + j;
      if (!consecutive && !shuffle) continue;
      found.clear();
      foundCount.clear();
      for (int32_t i = 0; i + L <= st.n; i += L) {
        const size_t group = found.size();
        if (shuffle) {
          // Each lane not yet placed opens a read of the L pixels from its
          // column (or the row's last L) on its source row, which also
          // serves every later lane of the group that lies in it.
          uint32_t placed = 0;
          for (int32_t j = 0; j < L; ++j) {
            if (placed >> j & 1) continue;
            const int64_t c = p[i + j]->c, rowAt = at[static_cast<size_t>(st.at + i + j)] - c;
            const int64_t from = std::min<int64_t>(c, src.width() - L);
            Merge<P> m{rowAt + from, V{}};
            uint8_t control[16];
            std::memset(control, 0x80, sizeof control);
            for (int32_t k = j; k < L; ++k) {
              const int64_t ck = p[i + k]->c;
              if (placed >> k & 1 || at[static_cast<size_t>(st.at + i + k)] - ck != rowAt || ck < from ||
                  ck >= from + L)
                continue;
              for (size_t byte = 0; byte < sizeof(P); ++byte)
                control[static_cast<size_t>(k) * sizeof(P) + byte] =
                    static_cast<uint8_t>(static_cast<size_t>(ck - from) * sizeof(P) + byte);
              placed |= 1u << k;
            }
            std::memcpy(&m.mask, control, sizeof control);
            found.push_back(m);
          }
          foundCount.push_back(static_cast<int32_t>(found.size() - group));
          continue;
        }
        for (int32_t j = 0; j < L; ++j) {
          const int64_t o = at[static_cast<size_t>(st.at + i + j)] - j;
          size_t m = group;
          while (m < found.size() && found[m].offset != o) ++m;
          if (m == found.size()) found.push_back(Merge<P>{o, V{}});
          found[m].mask[j] = static_cast<P>(~P{0});
        }
        foundCount.push_back(static_cast<int32_t>(found.size() - group));
      }
      st.batch = static_cast<int32_t>(batches.size());
      for (int32_t c = 1; c <= L; ++c) {
        Batch batch{c, static_cast<int32_t>(columns.size()), 0, static_cast<int32_t>(merges.size())};
        size_t m = 0;
        for (size_t g = 0; g < foundCount.size(); m += static_cast<size_t>(foundCount[g]), ++g) {
          if (foundCount[g] != c) continue;
          columns.push_back(static_cast<int32_t>(g) * L);
          merges.insert(merges.end(), found.begin() + static_cast<std::ptrdiff_t>(m),
                        found.begin() + static_cast<std::ptrdiff_t>(m) + c);
          ++batch.groups;
        }
        if (batch.groups > 0) batches.push_back(batch);
      }
      st.batches = static_cast<int32_t>(batches.size()) - st.batch;
    }
    // A few rows at a time, each stretch on all of them before the next:
    // on each row the stretches are still drawn in their order.
    for (int32_t Y = lo; Y < hi; Y += kRows) {
      const int32_t rows = std::min(kRows, hi - Y);
      P* const row = dst.row<P>(Y);
      const int64_t base = int64_t{Y} * sStep;
      for (const Stretch& st : stretches) {
        P* const d = row + st.x;
        if (st.run) {
          for (int32_t r = 0; r < rows; ++r)
            CopyRun(d + r * dStep, s0 + (base + r * sStep + at[static_cast<size_t>(st.at)]), st.n, keyed, key);
        } else if (st.batches == 0) {
          GatherRun(d, dStep, s0, base, sStep, at.data() + st.at, st.n, rows, keyed, key);
        } else {
          for (const Batch *t = batches.data() + st.batch, *e = t + st.batches; t != e; ++t)
            kMerge[static_cast<size_t>(t->merges - 1)](d, dStep, s0, base, sStep, columns.data() + t->first,
                                                       merges.data() + t->mergeAt, t->groups, rows, keyed, key);
          const int32_t tail = st.n / L * L;
          if (tail < st.n)
            GatherRun(d + tail, dStep, s0, base, sStep, at.data() + st.at + tail, st.n - tail, rows, keyed, key);
        }
      }
    }
  }
}

}  // namespace

// Every piece reads the source and writes the target, which are different
// surfaces, so the only order that matters is that of the writes to each
// target pixel; drawing the pieces row by row, each row in the pieces'
// order, keeps it, and walks both surfaces along their rows.
void ColumnPieces::Flush() {
  if (columns_.empty()) return;
  platform::Surface* dst = g_screen.backBuffer;
  const platform::Surface* src = SlotSurface(slot_);
  if (dst && src) {
    const bool keyed = keyed_ && src->hasColorKey();
    if (dst->bytesPerPixel() == 4) DrawColumns<uint32_t>(*dst, *src, columns_, keyed);
    else DrawColumns<uint16_t>(*dst, *src, columns_, keyed);
  }
  columns_.clear();
}

}  // namespace hv::elDraw::effects
