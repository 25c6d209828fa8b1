#include "draw/effect_pieces.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace hv::elDraw::effects {

bool ColumnPiecesOneByOneTestSeam = false;
bool ColumnPiecesNoShuffleTestSeam = false;
bool ColumnPiecesNarrowTestSeam = false;

ColumnPieces::ColumnPieces(int32_t slot, bool keyed)
    : slot_(slot), keyed_(keyed), src_(SlotSurface(slot)), dst_(g_screen.backBuffer) {
  direct_ = !src_ || src_ == dst_ || ColumnPiecesOneByOneTestSeam;
  // A blit between surfaces of different formats copies nothing.
  drawn_ = dst_ && src_ && src_->format() == dst_->format();
}

void ColumnPieces::Add(int64_t x, int64_t y, int64_t c, int64_t top, int64_t bottom) {
  if (direct_) {
    Piece(slot_, x, y, c, top, c + 1, bottom, keyed_);
    return;
  }
  if (bottom <= top || !drawn_) return;
  int64_t cx = Sat32(x), cy = Sat32(y);
  platform::Rect r = R(c, top, c + 1, bottom);
  if (!ClipCopy(*dst_, *src_, cx, cy, r)) return;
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
  bool wide;  // merged thirty-two bytes at a time
  int32_t window, windows;  // its groups drawn down their rows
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
constexpr int32_t kMinMergedRun = 64;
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
// The key in every lane, and thirty-two bytes of pixels stored at t (keyed:
// where they are not the key).
template <typename P>
__attribute__((target("avx2"), always_inline)) inline __m256i WideKeys(P key) {
  return sizeof(P) == 4 ? _mm256_set1_epi32(static_cast<int32_t>(key)) : _mm256_set1_epi16(static_cast<int16_t>(key));
}
template <typename P>
__attribute__((target("avx2"), always_inline)) inline void StoreWide(P* t, __m256i v, bool keyed, __m256i keys) {
  __m256i* const at = reinterpret_cast<__m256i*>(t);
  if (keyed) {
    const __m256i keep = sizeof(P) == 4 ? _mm256_cmpeq_epi32(v, keys) : _mm256_cmpeq_epi16(v, keys);
    v = _mm256_blendv_epi8(v, _mm256_loadu_si256(at), keep);
  }
  _mm256_storeu_si256(at, v);
}

// Thirty-two bytes at a time, where the processor has AVX2: for a stretch
// whose pieces read consecutive source columns, lane j of a group takes its
// pixel from a thirty-two-byte read of the row it reads, at that row's
// offset for the group's first column, plus j; twice the pixels of a
// sixteen-byte group for little more than the same work per read row.
struct WideMerge {
  int64_t offset;
  uint8_t mask[32];  // 0xff on the bytes of the lanes that take this read
};
template <typename P, int32_t C, int32_t R>
__attribute__((target("avx2"))) void WideRows(P* d, int64_t dStep, const P* s0, int64_t base, int64_t sStep,
                                              const int32_t* column, const WideMerge* m, int32_t groups, bool keyed,
                                              P key) {
  const __m256i keys = WideKeys(key);
  for (int32_t g = 0; g < groups; ++g) {
    __m256i v[R];
#pragma GCC unroll 4
    for (int32_t r = 0; r < R; ++r) v[r] = _mm256_setzero_si256();
#pragma GCC unroll 16
    for (int32_t k = 0; k < C; ++k, ++m) {
      const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m->mask));
      const P* const q = s0 + (base + m->offset);
#pragma GCC unroll 4
      for (int32_t r = 0; r < R; ++r)
        v[r] = _mm256_or_si256(
            v[r], _mm256_and_si256(mask, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + r * sStep))));
    }
#pragma GCC unroll 4
    for (int32_t r = 0; r < R; ++r) StoreWide<P>(d + r * dStep + column[g], v[r], keyed, keys);
  }
}
// The kernels above draw their groups on R rows at once; a batch draws them
// on any number of rows up to kRows, kRows at once or one by one.  One
// table per kernel holds the batches for 1, 2, ... merges per group.
template <typename P, typename M>
using RowsFn = void (*)(P*, int64_t, const P*, int64_t, int64_t, const int32_t*, const M*, int32_t, bool, P);
template <typename P, typename M>
using BatchFn = void (*)(P*, int64_t, const P*, int64_t, int64_t, const int32_t*, const M*, int32_t, int32_t, bool,
                         P);
template <typename P, typename M, RowsFn<P, M> All, RowsFn<P, M> One>
void RowsBatch(P* d, int64_t dStep, const P* s0, int64_t base, int64_t sStep, const int32_t* column, const M* m,
               int32_t groups, int32_t rows, bool keyed, P key) {
  if (rows == kRows) {
    All(d, dStep, s0, base, sStep, column, m, groups, keyed, key);
    return;
  }
  for (int32_t r = 0; r < rows; ++r)
    One(d + r * dStep, dStep, s0, base + r * sStep, sStep, column, m, groups, keyed, key);
}
struct MaskedKernel {
  template <typename P, int32_t C, int32_t R>
  static constexpr RowsFn<P, Merge<P>> fn = &MergeRows<P, C, R>;
};
struct ShuffleKernel {
  template <typename P, int32_t C, int32_t R>
  static constexpr RowsFn<P, Merge<P>> fn = &ShuffleRows<P, C, R>;
};
struct WideKernel {
  template <typename P, int32_t C, int32_t R>
  static constexpr RowsFn<P, WideMerge> fn = &WideRows<P, C, R>;
};
template <typename P, typename M, typename K, size_t... I>
constexpr std::array<BatchFn<P, M>, sizeof...(I)> BatchTable(std::index_sequence<I...>) {
  return {&RowsBatch<P, M, K::template fn<P, static_cast<int32_t>(I) + 1, kRows>,
                     K::template fn<P, static_cast<int32_t>(I) + 1, 1>>...};
}

// A group whose lanes read a few neighbouring source rows, drawn down its
// rows: the rows under the group are kept in registers and each step down
// reads one new row, instead of one read per row a lane reads on every
// target row.  The rows are one window of W rows, or two (W and V rows)
// where the lanes read two sets of rows far apart, as in a wave whose lines
// alternate.  q, r: the group's first column on the highest row of each
// window for the first target row; m: the mask of each row of the windows.
constexpr int32_t kMaxWindow = 10;
constexpr int32_t kMaxSplit = 4;
template <typename P, int32_t W, int32_t V>
__attribute__((target("avx2"))) void WindowRows(P* d, int64_t dStep, const P* q, const P* r, int64_t sStep,
                                                const WideMerge* m, int32_t rows, bool keyed, P key) {
  const __m256i keys = WideKeys(key);
  constexpr int32_t N = W + V;
  __m256i mask[N], v[N];  // v: the W rows of the first window, then the V rows of the second
#pragma GCC unroll 16
  for (int32_t k = 0; k < N; ++k) mask[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m[k].mask));
#pragma GCC unroll 16
  for (int32_t k = 1; k < W; ++k) v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + (k - 1) * sStep));
#pragma GCC unroll 16
  for (int32_t k = 1; k < V; ++k) v[W + k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + (k - 1) * sStep));
  q += (W - 1) * sStep;
  r += (V > 0 ? V - 1 : 0) * sStep;
  for (int32_t Y = 0; Y < rows; ++Y, q += sStep, r += sStep, d += dStep) {
#pragma GCC unroll 16
    for (int32_t k = 0; k + 1 < W; ++k) v[k] = v[k + 1];
    v[W - 1] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    if constexpr (V > 0) {
#pragma GCC unroll 16
      for (int32_t k = W; k + 1 < N; ++k) v[k] = v[k + 1];
      v[N - 1] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r));
    }
    __m256i out = _mm256_and_si256(v[0], mask[0]);
#pragma GCC unroll 16
    for (int32_t k = 1; k < N; ++k) out = _mm256_or_si256(out, _mm256_and_si256(v[k], mask[k]));
    StoreWide<P>(d, out, keyed, keys);
  }
}
template <typename P>
using WindowFn = void (*)(P*, int64_t, const P*, const P*, int64_t, const WideMerge*, int32_t, bool, P);
// Entry [W - 1][V]: one window of W rows (V = 0) or two of W and V rows.
template <typename P, size_t W, size_t... V>
constexpr std::array<WindowFn<P>, sizeof...(V)> WindowRow(std::index_sequence<V...>) {
  return {&WindowRows<P, static_cast<int32_t>(W) + 1, (W < kMaxSplit ? static_cast<int32_t>(V) : 0)>...};
}
template <typename P, size_t... W>
constexpr std::array<std::array<WindowFn<P>, kMaxSplit + 1>, sizeof...(W)> WindowTable(std::index_sequence<W...>) {
  return {WindowRow<P, W>(std::make_index_sequence<kMaxSplit + 1>{})...};
}
// A group drawn down its rows: its first column in the stretch, the rows of
// its windows (second = 0: one window), the source offsets of the highest
// row of each for its first column, and its first mask.
struct WindowGroup {
  int32_t column, first, second;
  int64_t offset, secondOffset;
  int32_t maskAt;
};
// Rows drawn together by the stretches in turn; a group drawn down its rows
// first reads the rows above them, so the more of them the better, while
// the rows of both surfaces stay in the second-level cache.
constexpr int32_t kSweepRows = 64;

// The lists a drawing works with, kept from one drawing to the next so that
// a frame's effects do not allocate them again.
template <typename P>
struct Scratch {
  std::vector<uint8_t> edge;
  std::vector<int32_t> bounds;
  std::vector<const ColumnPieces::Column*> active;
  std::vector<int64_t> at;
  std::vector<Stretch> stretches;
  std::vector<Batch> batches;
  std::vector<int32_t> columns;
  std::vector<Merge<P>> merges, found;
  std::vector<WideMerge> wideMerges, wideFound;
  std::vector<WindowGroup> windows;
  std::vector<int32_t> foundCount, groupAt;
  std::vector<int32_t> lastOn;  // the last opaque piece on each target column
};
template <typename P>
Scratch<P>& ScratchOf() {
  static thread_local Scratch<P> scratch;
  return scratch;
}

// The thirty-two-byte groups of a stretch whose pieces read consecutive
// source columns, from the stretch's start; the last one ends with the
// stretch and may overlap the one before, whose pixels it writes again with
// the same values.  Lane j of a group takes its pixel from the row it reads
// at that row's offset for the group's first column, plus j.
template <typename P>
void PlanWide(Stretch& st, Scratch<P>& scratch, int64_t sStep) {
  constexpr int32_t WL = 32 / static_cast<int32_t>(sizeof(P));
  const auto& at = scratch.at;
  auto& batches = scratch.batches;
  auto& columns = scratch.columns;
  auto& wideMerges = scratch.wideMerges;
  auto& wideFound = scratch.wideFound;
  auto& windows = scratch.windows;
  auto& foundCount = scratch.foundCount;
  auto& groupAt = scratch.groupAt;
  wideFound.clear();
  foundCount.clear();
  groupAt.clear();
  for (int32_t i = 0;; i += WL) {
    const int32_t g = std::min(i, st.n - WL);
    const size_t group = wideFound.size();
    for (int32_t j = 0; j < WL; ++j) {
      const int64_t o = at[static_cast<size_t>(st.at + g + j)] - j;
      size_t m = group;
      while (m < wideFound.size() && wideFound[m].offset != o) ++m;
      if (m == wideFound.size()) wideFound.emplace_back().offset = o;
      std::memset(wideFound[m].mask + static_cast<size_t>(j) * sizeof(P), 0xff, sizeof(P));
    }
    foundCount.push_back(static_cast<int32_t>(wideFound.size() - group));
    groupAt.push_back(g);
    if (g + WL >= st.n) break;
  }
  st.wide = true;
  // A group whose lanes read few rows close together is drawn down its rows
  // (the reads of its rows' masks come from a tiny table); one whose rows
  // lie far apart, as in a wave with alternating lines, by its merges.
  st.window = static_cast<int32_t>(windows.size());
  {
    size_t m = 0;
    for (size_t g = 0; g < foundCount.size(); m += static_cast<size_t>(std::abs(foundCount[g])), ++g) {
      // The group's rows in order; one window over them all, or two split
      // at the widest gap between them.
      const size_t n = static_cast<size_t>(foundCount[g]);
      std::array<int64_t, 32> rowsRead;
      for (size_t k = 0; k < n; ++k) rowsRead[k] = wideFound[m + k].offset;
      std::sort(rowsRead.begin(), rowsRead.begin() + static_cast<std::ptrdiff_t>(n));
      int64_t w = (rowsRead[n - 1] - rowsRead[0]) / sStep + 1, v = 0;
      size_t split = n;
      if (w > kMaxWindow || w > 2 * static_cast<int64_t>(n)) {
        if (n < 2) continue;
        split = 1;
        for (size_t k = 2; k < n; ++k)
          if (rowsRead[k] - rowsRead[k - 1] > rowsRead[split] - rowsRead[split - 1]) split = k;
        w = (rowsRead[split - 1] - rowsRead[0]) / sStep + 1;
        v = (rowsRead[n - 1] - rowsRead[split]) / sStep + 1;
        if (w > kMaxSplit || v > kMaxSplit || w + v > 2 * static_cast<int64_t>(n)) continue;
      }
      const int64_t first = rowsRead[0], second = split < n ? rowsRead[split] : 0;
      windows.push_back(WindowGroup{groupAt[g], static_cast<int32_t>(w), static_cast<int32_t>(v), first, second,
                                    static_cast<int32_t>(wideMerges.size())});
      wideMerges.resize(wideMerges.size() + static_cast<size_t>(w + v), WideMerge{0, {}});
      for (size_t k = m; k < m + n; ++k) {
        const int64_t o = wideFound[k].offset;
        const int64_t row = o < second || split == n ? (o - first) / sStep : w + (o - second) / sStep;
        // Each row is read by one merge of the group.
        std::memcpy(wideMerges[static_cast<size_t>(windows.back().maskAt + row)].mask, wideFound[k].mask,
                    sizeof wideFound[k].mask);
      }
      foundCount[g] = -foundCount[g];  // drawn down its rows, not merged
    }
  }
  st.windows = static_cast<int32_t>(windows.size()) - st.window;
  st.batch = static_cast<int32_t>(batches.size());
  for (int32_t c = 1; c <= WL; ++c) {
    Batch batch{c, static_cast<int32_t>(columns.size()), 0, static_cast<int32_t>(wideMerges.size())};
    size_t m = 0;
    for (size_t g = 0; g < foundCount.size(); m += static_cast<size_t>(std::abs(foundCount[g])), ++g) {
      if (foundCount[g] != c) continue;
      columns.push_back(groupAt[g]);
      wideMerges.insert(wideMerges.end(), wideFound.begin() + static_cast<std::ptrdiff_t>(m),
                        wideFound.begin() + static_cast<std::ptrdiff_t>(m) + c);
      ++batch.groups;
    }
    if (batch.groups > 0) batches.push_back(batch);
  }
  st.batches = static_cast<int32_t>(batches.size()) - st.batch;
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
  static constexpr auto kMasked = BatchTable<P, Merge<P>, MaskedKernel>(std::make_index_sequence<L>{});
  static constexpr auto kShuffled = BatchTable<P, Merge<P>, ShuffleKernel>(std::make_index_sequence<L>{});
  static constexpr int32_t WL = 32 / static_cast<int32_t>(sizeof(P));
  static constexpr auto kWide = BatchTable<P, WideMerge, WideKernel>(std::make_index_sequence<WL>{});
  static constexpr auto kWindow = WindowTable<P>(std::make_index_sequence<kMaxWindow>{});
  static const bool hasShuffles = __builtin_cpu_supports("ssse3");
  static const bool hasWide = __builtin_cpu_supports("avx2");
  const bool wide = hasWide && !ColumnPiecesNarrowTestSeam;
  // Shuffled merges read L pixels from a piece's column on, or from the
  // last L of the row when that is nearer its end.
  const bool shuffle = hasShuffles && !ColumnPiecesNoShuffleTestSeam && src.width() >= L;
  const auto& kMerge = shuffle ? kShuffled : kMasked;
  const int64_t sStep = src.pitch() / static_cast<int64_t>(sizeof(P));
  const int64_t dStep = dst.pitch() / static_cast<int64_t>(sizeof(P));
  const size_t count = cols.size();
  // Every piece lies on the target, so its rows are marked on a list of
  // the target's row edges.
  Scratch<P>& scratch = ScratchOf<P>();
  std::vector<uint8_t>& edge = scratch.edge;
  edge.assign(static_cast<size_t>(dst.height()) + 1, 0);
  for (const ColumnPieces::Column& c : cols) {
    edge[static_cast<size_t>(c.y)] = 1;
    edge[static_cast<size_t>(c.y + c.rows)] = 1;
  }
  std::vector<int32_t>& bounds = scratch.bounds;
  bounds.clear();
  for (size_t y = 0; y < edge.size(); ++y)
    if (edge[y]) bounds.push_back(static_cast<int32_t>(y));

  // Source index of a piece's pixel on target row Y: Y x sStep + its offset.
  auto offset = [&](const ColumnPieces::Column& c) { return (int64_t{c.top} - c.y) * sStep + c.c; };
  auto joins = [](const ColumnPieces::Column& a,
                  const ColumnPieces::Column& b) {  // b continues a's run
    return b.x == a.x + 1 && b.c == a.c + 1 && int64_t{b.top} - b.y == int64_t{a.top} - a.y;
  };
  auto& active = scratch.active;  // in stretch order
  auto& at = scratch.at;
  auto& stretches = scratch.stretches;
  auto& batches = scratch.batches;
  auto& columns = scratch.columns;
  auto& merges = scratch.merges;
  auto& found = scratch.found;
  auto& wideMerges = scratch.wideMerges;
  auto& windows = scratch.windows;
  auto& foundCount = scratch.foundCount;
  auto& lastOn = scratch.lastOn;
  if (!keyed && lastOn.size() < static_cast<size_t>(dst.width())) lastOn.resize(static_cast<size_t>(dst.width()));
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
    if (!keyed) {
      // Opaque pieces on the same target column cover the same rows of the
      // band, so only the last of them shows there.
      for (size_t k = 0; k < active.size(); ++k) lastOn[static_cast<size_t>(active[k]->x)] = static_cast<int32_t>(k);
      size_t kept = 0;
      for (size_t k = 0; k < active.size(); ++k)
        if (lastOn[static_cast<size_t>(active[k]->x)] == static_cast<int32_t>(k)) active[kept++] = active[k];
      active.resize(kept);
    }
    at.clear();
    stretches.clear();
    for (size_t k = 0; k < active.size();) {
      size_t end = k + 1;
      while (end < active.size() && joins(*active[end - 1], *active[end])) ++end;
      bool run = end - k >= static_cast<size_t>(kMinRun);
      if (run && (wide || shuffle) && end - k < static_cast<size_t>(kMinMergedRun)) {
        // A run merged by a thirty-two-byte read or a byte shuffle costs
        // little more than its copy: a short run beside pieces that can be
        // merged with it (the next source columns, or with shuffles any
        // near ones) joins their stretch instead of splitting it.
        auto next = [&](size_t a) {
          return active[a + 1]->x == active[a]->x + 1 && (shuffle || active[a + 1]->c == active[a]->c + 1);
        };
        if ((k > 0 && next(k - 1)) || (end < active.size() && next(end - 1))) run = false;
      }
      const int32_t x = active[k]->x;
      Stretch* last = stretches.empty() ? nullptr : &stretches.back();
      if (run || !last || last->run || x != last->x + last->n) {
        stretches.push_back(
            Stretch{x, 0, static_cast<int32_t>(k), static_cast<int32_t>(at.size()), 0, 0, run, false, 0, 0});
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
    wideMerges.clear();
    windows.clear();
    for (Stretch& st : stretches) {
      if (st.run || st.n < L) continue;
      const ColumnPieces::Column* const* p = active.data() + st.piece;
      if (wide && st.n >= WL) {
        bool all = true;
        for (int32_t j = 1; j < st.n && all; ++j) all = p[j]->c == p[0]->c + j;
        if (all) {
          PlanWide(st, scratch, sStep);
          continue;
        }
      }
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
    // Stretch st on the rows [Y, Y + rows), rows <= kRows.
    auto DrawStretch = [&](const Stretch& st, int32_t Y, int32_t rows) {
      P* const d = dst.row<P>(Y) + st.x;
      const int64_t base = int64_t{Y} * sStep;
      if (st.run) {
        for (int32_t r = 0; r < rows; ++r)
          CopyRun(d + r * dStep, s0 + (base + r * sStep + at[static_cast<size_t>(st.at)]), st.n, keyed, key);
      } else if (st.wide) {
        for (const Batch *t = batches.data() + st.batch, *e = t + st.batches; t != e; ++t)
          kWide[static_cast<size_t>(t->merges - 1)](d, dStep, s0, base, sStep, columns.data() + t->first,
                                                    wideMerges.data() + t->mergeAt, t->groups, rows, keyed, key);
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
    };
    // A sweep of rows at a time, each stretch on all of them before the
    // next, so that on each row the stretches are still drawn in their
    // order; a stretch a few rows at a time, its groups drawn down their
    // rows down the whole sweep.
    for (int32_t top = lo; top < hi; top += kSweepRows) {
      const int32_t bottom = std::min(hi, top + kSweepRows);
      for (const Stretch& st : stretches) {
        for (const WindowGroup *w = windows.data() + st.window, *e = w + st.windows; w != e; ++w)
          kWindow[static_cast<size_t>(w->first - 1)][static_cast<size_t>(w->second)](
              dst.row<P>(top) + st.x + w->column, dStep, s0 + (int64_t{top} * sStep + w->offset),
              s0 + (int64_t{top} * sStep + w->secondOffset), sStep, wideMerges.data() + w->maskAt, bottom - top,
              keyed, key);
        for (int32_t Y = top; Y < bottom; Y += kRows)
          DrawStretch(st, Y, std::min(kRows, bottom - Y));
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
  const bool keyed = keyed_ && src_->hasColorKey();
  if (dst_->bytesPerPixel() == 4) DrawColumns<uint32_t>(*dst_, *src_, columns_, keyed);
  else DrawColumns<uint16_t>(*dst_, *src_, columns_, keyed);
  columns_.clear();
}

}  // namespace hv::elDraw::effects
