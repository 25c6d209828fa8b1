#include "draw/sprites.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "draw/texture_format.h"
#include "engine/variables.h"

namespace hv {

namespace {

// A surface seen as pixels of type P: rows and the pitch in pixels.  Null
// when the surface is missing or its pixels have the other width.
template <typename P>
struct Pixels {
  P* base = nullptr;
  int64_t pitch = 0;
  int32_t width = 0, height = 0;
  explicit operator bool() const { return base != nullptr; }
  P* row(int64_t y) const { return base + y * pitch; }
};
template <typename P>
Pixels<P> Lock(platform::Surface* s) {
  if (!s || s->bytesPerPixel() != static_cast<int>(sizeof(P))) return {};
  return Pixels<P>{reinterpret_cast<P*>(s->pixels()), s->pitch() / static_cast<int64_t>(sizeof(P)), s->width(),
                   s->height()};
}

bool OnSurface(int64_t l, int64_t t, int64_t r, int64_t b, int32_t w, int32_t h) {
  return l >= 0 && t >= 0 && r <= w && b <= h;
}

// min(trunc(v), max) with negative and not-a-number values giving 0.
inline uint32_t ChannelOf(float v, uint32_t max) {
  return v >= static_cast<float>(max) ? max : (v > 0.0f ? static_cast<uint32_t>(v) : 0u);
}

// The per-pixel rules; d is the target pixel, s the (non-zero) source pixel.
// Channels have at most 8 bits in every screen format, which the tables of
// the scaled and translucent rules are indexed by.
struct CopyRule {
  uint32_t operator()(uint32_t, uint32_t s) const { return s; }
};
struct AddRule {
  PixelFormatInfo pf;
  uint32_t operator()(uint32_t d, uint32_t s) const {
    const uint32_t r = std::min(((d >> pf.shiftR) & pf.maxR) + ((s >> pf.shiftR) & pf.maxR), pf.maxR);
    const uint32_t g = std::min(((d >> pf.shiftG) & pf.maxG) + ((s >> pf.shiftG) & pf.maxG), pf.maxG);
    const uint32_t b = std::min(((d >> pf.shiftB) & pf.maxB) + ((s >> pf.shiftB) & pf.maxB), pf.maxB);
    return (r << pf.shiftR) | (g << pf.shiftG) | (b << pf.shiftB);
  }
};

// The additive rule over whole rows, for the layouts our screens use: in 32
// bits three 8-bit channels on byte boundaries (a per-byte saturating add,
// the bytes outside the channels cleared); in 16 bits contiguous fields (each
// field moved to the top of a 16-bit lane so that a saturating 16-bit add
// saturates exactly that field).  Other layouts go pixel by pixel through
// AddRule.  A source pixel 0 leaves its target pixel as it is.
struct AddLayout {
  enum Kind { kPerPixel, kBytes, kFields } kind = kPerPixel;
  uint32_t keep = 0;  // the channel bits
  // kFields: per channel the left shift to the lane top and the field's
  // mask there.
  int up[3] = {};
  uint16_t top[3] = {};
};


template <typename P>
AddLayout ComputeAddLayout(const PixelFormatInfo& pf) {
  AddLayout a;
  a.keep = pf.white;
  const uint32_t max[3] = {pf.maxR, pf.maxG, pf.maxB};
  const uint16_t shift[3] = {pf.shiftR, pf.shiftG, pf.shiftB};
  if (sizeof(P) == 4) {
    bool bytes = true;
    for (int c = 0; c < 3; ++c) bytes = bytes && max[c] == 0xFF && shift[c] % 8 == 0 && shift[c] <= 24;
    bytes = bytes && shift[0] != shift[1] && shift[0] != shift[2] && shift[1] != shift[2];
    if (bytes) a.kind = AddLayout::kBytes;
    return a;
  }
  for (int c = 0; c < 3; ++c) {
    const int width = std::bit_width(max[c]);
    if (max[c] == 0 || (max[c] & (max[c] + 1)) != 0 || shift[c] + width > 16) return a;
    a.up[c] = 16 - shift[c] - width;
    a.top[c] = static_cast<uint16_t>(max[c] << (16 - width));
  }
  a.kind = AddLayout::kFields;
  return a;
}

// The layout of pf, worked out again only when the format changes (every
// sprite of a frame asks for the same one).
template <typename P>
AddLayout AddLayoutOf(const PixelFormatInfo& pf) {
  struct Cache {
    uint32_t key[7] = {};
    AddLayout layout;
    bool valid = false;
  };
  thread_local Cache cache;
  const uint32_t key[7] = {pf.maxR, pf.maxG, pf.maxB, pf.shiftR, pf.shiftG, pf.shiftB, pf.white};
  if (!cache.valid || std::memcmp(key, cache.key, sizeof key) != 0) {
    std::memcpy(cache.key, key, sizeof key);
    cache.layout = ComputeAddLayout<P>(pf);
    cache.valid = true;
  }
  return cache.layout;
}

// Per-byte saturating add of the channel bytes of d and s (no carry crosses
// a byte): the low seven bits of each byte are summed, the eighth bit and the
// carry out of it worked out from the operands' top bits.
inline uint32_t AddBytesSaturated(uint32_t d, uint32_t s, uint32_t keep) {
  const uint32_t a = d & keep, b = s & keep, high = 0x80808080u & keep;
  const uint32_t low = (a & ~high) + (b & ~high);
  const uint32_t sum = low ^ ((a ^ b) & high);
  const uint32_t carry = ((a & b) | ((a | b) & low)) & high;
  return sum | ((carry >> 7) * 0xFFu);
}

// One 16-bit pixel of the field layout, branch-free per field.
inline uint32_t AddFieldsSaturated(uint32_t d, uint32_t s, const AddLayout& a) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t top = a.top[c];
    const uint32_t v = ((d << a.up[c]) & top) + ((s << a.up[c]) & top);  // up to 17 bits
    const uint32_t over = 0u - (v >> 16);                                   // all ones on a carry
    out |= ((v | over) & top) >> a.up[c];
  }
  return out;
}

// A block of rows: the target and source of row j at t + j x tp and
// s + j x sp, w pixels each.
template <typename P>
struct AddBlock {
  P* t;
  int64_t tp;
  const P* s;
  int64_t sp;
  int64_t w, h;
};

// Walks a block: Vec(t, s) adds kLanes pixels at once (SSE2), One(d, s)
// gives one pixel, used for the rest of each row and without SSE2.
template <int kLanes, typename P, typename Vec, typename One>
void WalkAddBlock(const AddBlock<P>& b, Vec vec, One one) {
  P* t = b.t;
  const P* s = b.s;
  for (int64_t j = 0; j < b.h; ++j, t += b.tp, s += b.sp) {
    int64_t i = 0;
#if defined(__SSE2__)
    for (; i + kLanes <= b.w; i += kLanes) vec(t + i, s + i);
#else
    (void)vec;
#endif
    for (; i < b.w; ++i)
      if (s[i] != 0) t[i] = static_cast<P>(one(t[i], s[i]));
  }
}

#if defined(__SSE2__)
// Sixteen bytes of target pixels at t become mix(target, source) of the
// source pixels at s; where a source pixel is 0 its target pixel stays.
template <typename P, typename Mix>
inline void MixPixels(P* t, const P* s, Mix mix) {
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
  const __m128i zero = _mm_setzero_si128();
  const __m128i clear = sizeof(P) == 4 ? _mm_cmpeq_epi32(sv, zero) : _mm_cmpeq_epi16(sv, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(t),
                   _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, mix(dv, sv))));
}
#endif

template <typename P>
void AddBytesRows(const AddBlock<P>& b, uint32_t keepBits) {
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi32(static_cast<int>(keepBits));
  const auto vec = [&](P* t, const P* s) {
    MixPixels(t, s, [&](__m128i dv, __m128i sv) { return _mm_and_si128(_mm_adds_epu8(dv, sv), keep); });
  };
#else
  const auto vec = [](P*, const P*) {};
#endif
  WalkAddBlock<16 / sizeof(P)>(b, vec, [&](uint32_t d, uint32_t s) { return AddBytesSaturated(d, s, keepBits); });
}

template <typename P>
void AddFieldsRows(const AddBlock<P>& b, const AddLayout& a) {
#if defined(__SSE2__)
  const __m128i up0 = _mm_cvtsi32_si128(a.up[0]), up1 = _mm_cvtsi32_si128(a.up[1]), up2 = _mm_cvtsi32_si128(a.up[2]);
  const __m128i top0 = _mm_set1_epi16(static_cast<short>(a.top[0]));
  const __m128i top1 = _mm_set1_epi16(static_cast<short>(a.top[1]));
  const __m128i top2 = _mm_set1_epi16(static_cast<short>(a.top[2]));
  const auto field = [](__m128i dv, __m128i sv, __m128i up, __m128i top) {
    const __m128i ds = _mm_and_si128(_mm_sll_epi16(dv, up), top);
    const __m128i ss = _mm_and_si128(_mm_sll_epi16(sv, up), top);
    return _mm_srl_epi16(_mm_and_si128(_mm_adds_epu16(ds, ss), top), up);
  };
  const auto vec = [&](P* t, const P* s) {
    MixPixels(t, s, [&](__m128i dv, __m128i sv) {
      return _mm_or_si128(_mm_or_si128(field(dv, sv, up0, top0), field(dv, sv, up1, top1)), field(dv, sv, up2, top2));
    });
  };
#else
  const auto vec = [](P*, const P*) {};
#endif
  WalkAddBlock<16 / sizeof(P)>(b, vec, [&](uint32_t d, uint32_t s) { return AddFieldsSaturated(d, s, a); });
}

// A surface drawn onto itself keeps the pixel-by-pixel order.
template <typename P>
void AddRows(const AddLayout& a, const AddRule& rule, const AddBlock<P>& b, bool sameSurface) {
  if (!sameSurface && a.kind == AddLayout::kBytes) return AddBytesRows(b, a.keep);
  if (!sameSurface && a.kind == AddLayout::kFields) return AddFieldsRows(b, a);
  P* t = b.t;
  const P* s = b.s;
  for (int64_t j = 0; j < b.h; ++j, t += b.tp, s += b.sp)
    for (int64_t i = 0; i < b.w; ++i)
      if (s[i] != 0) t[i] = static_cast<P>(rule(t[i], s[i]));
}
// Additive x strength: min(d + trunc(strength x s), max), below 0 giving 0.
// The products are worked out once per call for every channel value; those
// beyond +-256 act exactly like +-256 on channels of at most 8 bits, and a
// product that is not a number leaves 0.
struct AddScaledRule {
  PixelFormatInfo pf;
  int32_t add[256];
  AddScaledRule(const PixelFormatInfo& f, float k) : pf(f) {
    for (int v = 0; v < 256; ++v) {
      const float t = std::trunc(k * static_cast<float>(v));
      add[v] = t >= 256.0f ? 256 : (t > -256.0f ? static_cast<int32_t>(t) : -256);
    }
  }
  static uint32_t Channel(uint32_t d, int32_t a, uint32_t max) {
    const int32_t v = static_cast<int32_t>(d) + a;
    return v <= 0 ? 0u : (v >= static_cast<int32_t>(max) ? max : static_cast<uint32_t>(v));
  }
  uint32_t operator()(uint32_t d, uint32_t s) const {
    const uint32_t r = Channel((d >> pf.shiftR) & pf.maxR, add[(s >> pf.shiftR) & pf.maxR & 0xFF], pf.maxR);
    const uint32_t g = Channel((d >> pf.shiftG) & pf.maxG, add[(s >> pf.shiftG) & pf.maxG & 0xFF], pf.maxG);
    const uint32_t b = Channel((d >> pf.shiftB) & pf.maxB, add[(s >> pf.shiftB) & pf.maxB & 0xFF], pf.maxB);
    return (r << pf.shiftR) | (g << pf.shiftG) | (b << pf.shiftB);
  }
};
// Translucent: min(trunc(d x (1 - alpha) + s x alpha), max).  Both products
// are single-precision floats taken from tables made once per call, so the
// sum is the same float the per-pixel products would give.
struct AlphaRule {
  PixelFormatInfo pf;
  float keep[256], take[256];  // v x (1 - alpha), v x alpha
  AlphaRule(const PixelFormatInfo& f, float alpha) : pf(f) {
    const float inv = 1.0f - alpha;
    for (int v = 0; v < 256; ++v) {
      keep[v] = static_cast<float>(v) * inv;
      take[v] = static_cast<float>(v) * alpha;
    }
  }
  uint32_t Channel(uint32_t d, uint32_t s, uint32_t max) const { return ChannelOf(keep[d & 0xFF] + take[s & 0xFF], max); }
  uint32_t operator()(uint32_t d, uint32_t s) const {
    const uint32_t r = Channel((d >> pf.shiftR) & pf.maxR, (s >> pf.shiftR) & pf.maxR, pf.maxR);
    const uint32_t g = Channel((d >> pf.shiftG) & pf.maxG, (s >> pf.shiftG) & pf.maxG, pf.maxG);
    const uint32_t b = Channel((d >> pf.shiftB) & pf.maxB, (s >> pf.shiftB) & pf.maxB, pf.maxB);
    return (r << pf.shiftR) | (g << pf.shiftG) | (b << pf.shiftB);
  }
};

// The scaled and translucent rules over whole rows, for the same layouts as
// the additive rows: every channel value goes through the very single-
// precision products, sum and truncation the per-pixel rules use, four
// lanes at a time (SSE2 computes each IEEE product and sum exactly as the
// scalar code does; contraction into FMA is off for the whole build).  The
// clamps are ordered so that not-a-number lands where the per-pixel rules put
// it: max(v, lo) gives lo for a NaN v.  The rest of each row, builds without
// SSE2, other layouts and a surface drawn onto itself go through the
// per-pixel rule.
#if defined(__SSE2__)
// Translucent channels in 32-bit lanes: min(max(d x keep + s x take, 0), top)
// truncated.
struct AlphaLanes {
  __m128i operator()(__m128i d, __m128i s, __m128 keep, __m128 take, __m128 top) const {
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(d), keep), _mm_mul_ps(_mm_cvtepi32_ps(s), take));
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), top));
  }
};
// The scaled source term in 32-bit lanes: trunc(k x s) kept within +-256.
inline __m128i ScaledTerm(__m128i s, __m128 k) {
  const __m128 v = _mm_mul_ps(_mm_cvtepi32_ps(s), k);
  return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-256.0f)), _mm_set1_ps(256.0f)));
}
// For each byte of a pixel, in lane order, the channel maximum (255) or 0
// where the byte is no channel.
inline __m128 ByteTops(uint32_t keep) {
  float f[4];
  for (int i = 0; i < 4; ++i) f[i] = ((keep >> (8 * i)) & 0xFF) ? 255.0f : 0.0f;
  return _mm_setr_ps(f[0], f[1], f[2], f[3]);
}
#endif

// 32 bits, channels on byte boundaries.  Translucent: one channel of four
// pixels per set of lanes.  Scaled: each pixel's four bytes as four lanes,
// the bytes outside the channels coming out 0.
template <typename P>
void AlphaBytesRows(const AlphaRule& rule, const AddBlock<P>& b, float alpha) {
#if defined(__SSE2__)
  const PixelFormatInfo& pf = rule.pf;
  const __m128 keep = _mm_set1_ps(1.0f - alpha), take = _mm_set1_ps(alpha), top = _mm_set1_ps(255.0f);
  const __m128i byte = _mm_set1_epi32(0xFF);
  const __m128i r = _mm_cvtsi32_si128(pf.shiftR), g = _mm_cvtsi32_si128(pf.shiftG), bl = _mm_cvtsi32_si128(pf.shiftB);
  const auto channel = [&](__m128i dv, __m128i sv, __m128i sh) {
    const __m128i d = _mm_and_si128(_mm_srl_epi32(dv, sh), byte), v = _mm_and_si128(_mm_srl_epi32(sv, sh), byte);
    return _mm_sll_epi32(AlphaLanes{}(d, v, keep, take, top), sh);
  };
  const auto vec = [&](P* t, const P* s) {
    MixPixels(t, s, [&](__m128i dv, __m128i sv) {
      return _mm_or_si128(_mm_or_si128(channel(dv, sv, r), channel(dv, sv, g)), channel(dv, sv, bl));
    });
  };
#else
  (void)alpha;
  const auto vec = [](P*, const P*) {};
#endif
  WalkAddBlock<16 / sizeof(P)>(b, vec, rule);
}

template <typename P>
void AddScaledBytesRows(const AddScaledRule& rule, const AddBlock<P>& b, uint32_t keepBits, float k) {
#if defined(__SSE2__)
  const __m128 kv = _mm_set1_ps(k);
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_packs_epi32(_mm_cvttps_epi32(ByteTops(keepBits)), _mm_cvttps_epi32(ByteTops(keepBits)));
  const auto half = [&](__m128i d16, __m128i s16) {
    const __m128i a = _mm_packs_epi32(ScaledTerm(_mm_unpacklo_epi16(s16, zero), kv),
                                      ScaledTerm(_mm_unpackhi_epi16(s16, zero), kv));
    return _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(d16, a), zero), top);
  };
  const auto vec = [&](P* t, const P* s) {
    MixPixels(t, s, [&](__m128i dv, __m128i sv) {
      return _mm_packus_epi16(half(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero)), half(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero)));
    });
  };
#else
  (void)keepBits, (void)k;
  const auto vec = [](P*, const P*) {};
#endif
  WalkAddBlock<16 / sizeof(P)>(b, vec, rule);
}

// 16 bits, contiguous fields: each field shifted down and masked in 16-bit
// lanes, widened to two sets of 32-bit lanes for the float steps.
template <typename P>
void AlphaFieldsRows(const AlphaRule& rule, const AddBlock<P>& b, float alpha) {
#if defined(__SSE2__)
  const PixelFormatInfo& pf = rule.pf;
  const uint16_t shift[3] = {pf.shiftR, pf.shiftG, pf.shiftB};
  const uint32_t max[3] = {pf.maxR, pf.maxG, pf.maxB};
  const __m128 keep = _mm_set1_ps(1.0f - alpha), take = _mm_set1_ps(alpha);
  const __m128i zero = _mm_setzero_si128();
  struct Field {
    __m128i sh, mask;
    __m128 top;
  };
  Field f[3];
  for (int c = 0; c < 3; ++c)
    f[c] = Field{_mm_cvtsi32_si128(shift[c]), _mm_set1_epi16(static_cast<short>(max[c])),
                 _mm_set1_ps(static_cast<float>(max[c]))};
  const Field r = f[0], g = f[1], bl = f[2];
  const auto field = [&](__m128i dv, __m128i sv, const Field& c) {
    const __m128i d = _mm_and_si128(_mm_srl_epi16(dv, c.sh), c.mask);
    const __m128i v = _mm_and_si128(_mm_srl_epi16(sv, c.sh), c.mask);
    const __m128i lo = AlphaLanes{}(_mm_unpacklo_epi16(d, zero), _mm_unpacklo_epi16(v, zero), keep, take, c.top);
    const __m128i hi = AlphaLanes{}(_mm_unpackhi_epi16(d, zero), _mm_unpackhi_epi16(v, zero), keep, take, c.top);
    return _mm_sll_epi16(_mm_packs_epi32(lo, hi), c.sh);
  };
  const auto vec = [&](P* t, const P* s) {
    MixPixels(t, s, [&](__m128i dv, __m128i sv) {
      return _mm_or_si128(_mm_or_si128(field(dv, sv, r), field(dv, sv, g)), field(dv, sv, bl));
    });
  };
#else
  (void)alpha;
  const auto vec = [](P*, const P*) {};
#endif
  WalkAddBlock<16 / sizeof(P)>(b, vec, rule);
}

template <typename P>
void AddScaledFieldsRows(const AddScaledRule& rule, const AddBlock<P>& b, float k) {
#if defined(__SSE2__)
  const PixelFormatInfo& pf = rule.pf;
  const uint16_t shift[3] = {pf.shiftR, pf.shiftG, pf.shiftB};
  const uint32_t max[3] = {pf.maxR, pf.maxG, pf.maxB};
  const __m128 kv = _mm_set1_ps(k);
  const __m128i zero = _mm_setzero_si128();
  struct Field {
    __m128i sh, mask;
  };
  Field f[3];
  for (int c = 0; c < 3; ++c) f[c] = Field{_mm_cvtsi32_si128(shift[c]), _mm_set1_epi16(static_cast<short>(max[c]))};
  const Field r = f[0], g = f[1], bl = f[2];
  const auto field = [&](__m128i dv, __m128i sv, const Field& c) {
    const __m128i d = _mm_and_si128(_mm_srl_epi16(dv, c.sh), c.mask);
    const __m128i v = _mm_and_si128(_mm_srl_epi16(sv, c.sh), c.mask);
    const __m128i a =
        _mm_packs_epi32(ScaledTerm(_mm_unpacklo_epi16(v, zero), kv), ScaledTerm(_mm_unpackhi_epi16(v, zero), kv));
    return _mm_sll_epi16(_mm_min_epi16(_mm_max_epi16(_mm_add_epi16(d, a), zero), c.mask), c.sh);
  };
  const auto vec = [&](P* t, const P* s) {
    MixPixels(t, s, [&](__m128i dv, __m128i sv) {
      return _mm_or_si128(_mm_or_si128(field(dv, sv, r), field(dv, sv, g)), field(dv, sv, bl));
    });
  };
#else
  (void)k;
  const auto vec = [](P*, const P*) {};
#endif
  WalkAddBlock<16 / sizeof(P)>(b, vec, rule);
}

#if defined(__x86_64__)
// The same rows thirty-two bytes at a time, on processors with AVX2 (chosen
// at run time): the very lane steps of the sixteen-byte forms on twice the
// lanes.  Each unpack and pack works within sixteen-byte halves, as the
// sixteen-byte forms pair them, so every pixel keeps its place.  The
// columns left over at the right of the block are handed back for the
// sixteen-byte forms.
#define HV_WIDE __attribute__((target("avx2"), always_inline)) inline
struct WideAlphaLanes {
  HV_WIDE __m256i operator()(__m256i d, __m256i s, __m256 keep, __m256 take, __m256 top) const {
    const __m256 v =
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(d), keep), _mm256_mul_ps(_mm256_cvtepi32_ps(s), take));
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), top));
  }
};
HV_WIDE __m256i WideScaledTerm(__m256i s, __m256 k) {
  const __m256 v = _mm256_mul_ps(_mm256_cvtepi32_ps(s), k);
  return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-256.0f)), _mm256_set1_ps(256.0f)));
}
// 32 bits, channels on byte boundaries, translucent.
struct WideAlphaBytes {
  __m256 keep, take, top;
  __m256i byte;
  __m128i r, g, b;
  HV_WIDE __m256i Channel(__m256i dv, __m256i sv, __m128i sh) const {
    const __m256i d = _mm256_and_si256(_mm256_srl_epi32(dv, sh), byte);
    const __m256i v = _mm256_and_si256(_mm256_srl_epi32(sv, sh), byte);
    return _mm256_sll_epi32(WideAlphaLanes{}(d, v, keep, take, top), sh);
  }
  HV_WIDE __m256i operator()(__m256i dv, __m256i sv) const {
    return _mm256_or_si256(_mm256_or_si256(Channel(dv, sv, r), Channel(dv, sv, g)), Channel(dv, sv, b));
  }
};
// 32 bits, channels on byte boundaries, scaled additive.
struct WideAddScaledBytes {
  __m256 k;
  __m256i top;
  HV_WIDE __m256i Half(__m256i d16, __m256i s16) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_packs_epi32(WideScaledTerm(_mm256_unpacklo_epi16(s16, zero), k),
                                         WideScaledTerm(_mm256_unpackhi_epi16(s16, zero), k));
    return _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(d16, a), zero), top);
  }
  HV_WIDE __m256i operator()(__m256i dv, __m256i sv) const {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(Half(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(sv, zero)),
                               Half(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(sv, zero)));
  }
};
// 16 bits, contiguous fields: each field shifted down and masked, through
// the rule's step for one field (translucent, with the field maxima as
// floats, or scaled additive), shifted back and put together.
struct WideField {
  __m128i sh;
  __m256i mask;
  __m256 top;
};
template <typename Step>
struct WideFields {
  Step step;
  WideField f[3];
  HV_WIDE __m256i operator()(__m256i dv, __m256i sv) const {
    __m256i out = _mm256_setzero_si256();
#pragma GCC unroll 3
    for (const WideField& c : f) {
      const __m256i d = _mm256_and_si256(_mm256_srl_epi16(dv, c.sh), c.mask);
      const __m256i v = _mm256_and_si256(_mm256_srl_epi16(sv, c.sh), c.mask);
      out = _mm256_or_si256(out, _mm256_sll_epi16(step(d, v, c), c.sh));
    }
    return out;
  }
};
struct WideAlphaField {
  __m256 keep, take;
  HV_WIDE __m256i operator()(__m256i d, __m256i v, const WideField& c) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo =
        WideAlphaLanes{}(_mm256_unpacklo_epi16(d, zero), _mm256_unpacklo_epi16(v, zero), keep, take, c.top);
    const __m256i hi =
        WideAlphaLanes{}(_mm256_unpackhi_epi16(d, zero), _mm256_unpackhi_epi16(v, zero), keep, take, c.top);
    return _mm256_packs_epi32(lo, hi);
  }
};
struct WideAddScaledField {
  __m256 k;
  HV_WIDE __m256i operator()(__m256i d, __m256i v, const WideField& c) const {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_packs_epi32(WideScaledTerm(_mm256_unpacklo_epi16(v, zero), k),
                                         WideScaledTerm(_mm256_unpackhi_epi16(v, zero), k));
    return _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(d, a), zero), c.mask);
  }
};
#undef HV_WIDE

// The whole thirty-two-byte groups of every row of the block through mix;
// where a source pixel is 0 its target pixel stays.  The block of the
// columns left over.
template <typename P, typename Mix>
__attribute__((target("avx2"))) AddBlock<P> WideRows(const AddBlock<P>& b, const Mix& mix) {
  constexpr int64_t kLanes = 32 / static_cast<int64_t>(sizeof(P));
  const int64_t w = b.w / kLanes * kLanes;
  P* t = b.t;
  const P* s = b.s;
  const __m256i zero = _mm256_setzero_si256();
  for (int64_t j = 0; j < b.h; ++j, t += b.tp, s += b.sp)
    for (int64_t i = 0; i < w; i += kLanes) {
      __m256i* const at = reinterpret_cast<__m256i*>(t + i);
      const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      const __m256i dv = _mm256_loadu_si256(at);
      const __m256i clear = sizeof(P) == 4 ? _mm256_cmpeq_epi32(sv, zero) : _mm256_cmpeq_epi16(sv, zero);
      _mm256_storeu_si256(at, _mm256_blendv_epi8(mix(dv, sv), dv, clear));
    }
  return AddBlock<P>{b.t + w, b.tp, b.s + w, b.sp, b.w - w, b.h};
}
template <typename Fields>
__attribute__((target("avx2"))) void SetWideFields(Fields& m, const PixelFormatInfo& pf, bool floatTops) {
  const uint16_t shift[3] = {pf.shiftR, pf.shiftG, pf.shiftB};
  const uint32_t max[3] = {pf.maxR, pf.maxG, pf.maxB};
  for (int c = 0; c < 3; ++c)
    m.f[c] = WideField{_mm_cvtsi32_si128(shift[c]), _mm256_set1_epi16(static_cast<short>(max[c])),
                       _mm256_set1_ps(floatTops ? static_cast<float>(max[c]) : 0.0f)};
}
template <typename P>
__attribute__((target("avx2"))) AddBlock<P> WideAlphaRows(const AlphaRule& rule, const AddLayout& layout,
                                                          const AddBlock<P>& b, float alpha) {
  const __m256 keep = _mm256_set1_ps(1.0f - alpha), take = _mm256_set1_ps(alpha);
  if (layout.kind == AddLayout::kBytes) {
    const PixelFormatInfo& pf = rule.pf;
    return WideRows(b, WideAlphaBytes{keep, take, _mm256_set1_ps(255.0f), _mm256_set1_epi32(0xFF),
                                      _mm_cvtsi32_si128(pf.shiftR), _mm_cvtsi32_si128(pf.shiftG),
                                      _mm_cvtsi32_si128(pf.shiftB)});
  }
  WideFields<WideAlphaField> m{{keep, take}, {}};
  SetWideFields(m, rule.pf, true);
  return WideRows(b, m);
}
template <typename P>
__attribute__((target("avx2"))) AddBlock<P> WideAddScaledRows(const AddScaledRule& rule, const AddLayout& layout,
                                                              const AddBlock<P>& b, float k) {
  if (layout.kind == AddLayout::kBytes) {
    const __m128i tops = _mm_cvttps_epi32(ByteTops(layout.keep));
    const __m128i top = _mm_packs_epi32(tops, tops);
    return WideRows(b, WideAddScaledBytes{_mm256_set1_ps(k), _mm256_broadcastsi128_si256(top)});
  }
  WideFields<WideAddScaledField> m{{_mm256_set1_ps(k)}, {}};
  SetWideFields(m, rule.pf, false);
  return WideRows(b, m);
}
#endif

// A per-pixel rule with its factor and the screen's layout, decided once per
// call, for the row forms above.
template <typename P, typename Rule>
struct FactorRowsRule {
  Rule rule;
  float factor;
  AddLayout layout;
  FactorRowsRule(const PixelFormatInfo& pf, float k) : rule(pf, k), factor(k), layout(AddLayoutOf<P>(pf)) {}
};
// Whether the thirty-two-byte rows are used.
bool WideBlendRows() {
#if defined(__x86_64__)
  static const bool hasWide = __builtin_cpu_supports("avx2");
  return hasWide && !elDraw::BlendRowsNarrowTestSeam;
#else
  return false;
#endif
}
template <typename P>
void FactorRows(const FactorRowsRule<P, AlphaRule>& r, const AddBlock<P>& block) {
  AddBlock<P> b = block;
#if defined(__x86_64__)
  if (WideBlendRows()) b = WideAlphaRows(r.rule, r.layout, block, r.factor);
#endif
  if (r.layout.kind == AddLayout::kBytes) return AlphaBytesRows(r.rule, b, r.factor);
  AlphaFieldsRows(r.rule, b, r.factor);
}
template <typename P>
void FactorRows(const FactorRowsRule<P, AddScaledRule>& r, const AddBlock<P>& block) {
  AddBlock<P> b = block;
#if defined(__x86_64__)
  if (WideBlendRows()) b = WideAddScaledRows(r.rule, r.layout, block, r.factor);
#endif
  if (r.layout.kind == AddLayout::kBytes) return AddScaledBytesRows(r.rule, b, r.layout.keep, r.factor);
  AddScaledFieldsRows(r.rule, b, r.factor);
}

struct HalfRule {
  uint32_t m;
  uint32_t operator()(uint32_t d, uint32_t s) const { return ((d >> 1) & m) + ((s >> 1) & m); }
};

template <typename P>
HalfRule MakeHalf() {
  return HalfRule{sizeof(P) == 4 ? g_pixelFormat.doubleHalfMask : g_pixelFormat.halfMask};
}

// The additive rule with its row form for the screen's layout.
template <typename P>
struct AddRowsRule {
  AddRule rule;
  AddLayout layout;
  explicit AddRowsRule(const PixelFormatInfo& pf) : rule{pf}, layout(AddLayoutOf<P>(pf)) {}
};

// The rows of an unrotated operation: every non-zero source pixel meets its
// target pixel through the rule.
template <typename P, typename Rule>
void BlendRows(const Rule& rule, const AddBlock<P>& b, bool) {
  P* t = b.t;
  const P* s = b.s;
  for (int64_t j = 0; j < b.h; ++j, t += b.tp, s += b.sp)
    for (int64_t i = 0; i < b.w; ++i) {
      const P v = s[i];
      if (v != 0) t[i] = static_cast<P>(rule(t[i], v));
    }
}
template <typename P>
void BlendRows(const AddRowsRule<P>& r, const AddBlock<P>& b, bool sameSurface) {
  AddRows<P>(r.layout, r.rule, b, sameSurface);
}

template <typename P, typename Rule>
void BlendRows(const FactorRowsRule<P, Rule>& r, const AddBlock<P>& b, bool sameSurface) {
  if (!sameSurface && r.layout.kind != AddLayout::kPerPixel) return FactorRows<P>(r, b);
  BlendRows<P>(r.rule, b, sameSurface);
}

// The unrotated operations: the destination point and the source rectangle
// are cut to ClipRect, then every non-zero source pixel meets its target
// pixel through the rule.
template <typename P, typename Rule>
int DrawUnrotated(int32_t x0, int32_t y0, int32_t slot, const platform::Rect& src, const Rule& rule) {
  platform::Surface* target = g_screen.backBuffer;
  const platform::Rect c = ClipOnSurface(target);
  int64_t x = x0, y = y0, sl = src.left, st = src.top;
  int64_t w = static_cast<int64_t>(src.right) - src.left, h = static_cast<int64_t>(src.bottom) - src.top;
  if (x + w > c.right) w = c.right - x;
  if (y + h > c.bottom) h = c.bottom - y;
  if (x < c.left) {
    w -= c.left - x;
    sl += c.left - x;
    x = c.left;
  }
  if (y < c.top) {
    h -= c.top - y;
    st += c.top - y;
    y = c.top;
  }
  if (w < 0 || h < 0) return 1;
  const Pixels<P> s = Lock<P>(SlotSurface(slot));
  if (!s) return 0;
  const Pixels<P> t = Lock<P>(target);
  if (!t) return 0;
  if (w == 0 || h == 0 || !OnSurface(sl, st, sl + w, st + h, s.width, s.height)) return 1;
  BlendRows<P>(rule, AddBlock<P>{t.row(y) + x, t.pitch, s.row(st) + sl, s.pitch, w, h}, s.base == t.base);
  return 1;
}

// The rotating operations.  Every destination pixel inside both the
// destination rectangle and ClipRect is turned back by the angle about the
// centre (and divided by the zoom) into integer accumulators scaled by 360;
// only that clip window is walked, each row entered at its first column,
// all in 64-bit arithmetic.
template <typename P, bool kZoomed, typename Rule>
int DrawRotated(const platform::Rect& dst, int32_t angle, float z, int32_t slot, const platform::Rect& src,
                const Rule& rule) {
  platform::Surface* target = g_screen.backBuffer;
  const platform::Rect c = ClipOnSurface(target);
  const int64_t l = dst.left, tp = dst.top;
  const int64_t W = static_cast<int64_t>(dst.right) - dst.left, H = static_cast<int64_t>(dst.bottom) - dst.top;
  const int64_t x0 = std::max<int64_t>(0, c.left - l), y0 = std::max<int64_t>(0, c.top - tp);
  const int64_t x1 = l + W > c.right ? c.right - l : W, y1 = tp + H > c.bottom ? c.bottom - tp : H;
  if (x1 < x0 || y1 < y0 || (kZoomed && !(z > 0.0f))) return 1;
  const Pixels<P> s = Lock<P>(SlotSurface(slot));
  if (!s) return 0;
  const Pixels<P> t = Lock<P>(target);
  if (!t) return 0;
  const int64_t sw = static_cast<int64_t>(src.right) - src.left, sh = static_cast<int64_t>(src.bottom) - src.top;
  if (sw <= 0 || sh <= 0 || !OnSurface(src.left, src.top, src.right, src.bottom, s.width, s.height)) return 1;

  const int32_t a = ((angle % 360) + 360) % 360;
  const int64_t sn = RotationSineTable[a], cs = RotationSineTable[a + 90];
  int64_t cx = W >> 1, cy = H >> 1;
  if (kZoomed) {
    cx = TruncToInt(static_cast<float>(cx) * z);
    cy = TruncToInt(static_cast<float>(cy) * z);
  }
  const int64_t ox = (W + src.left - src.right) >> 1, oy = (H + src.top - src.bottom) >> 1;
  const int64_t P0 = (360 - cs) * cx + sn * cy, Q0 = (360 - cs) * cy - sn * cx;
  for (int64_t y = y0; y < y1; ++y) {
    int64_t p = P0 - y * sn + x0 * cs, q = Q0 + y * cs + x0 * sn;
    P* row = t.row(tp + y);
    for (int64_t x = x0; x < x1; ++x, p += cs, q += sn) {
      int64_t u = p / 360 - ox, v = q / 360 - oy;
      if (kZoomed) {
        u = TruncToInt(static_cast<float>(u) / z);
        v = TruncToInt(static_cast<float>(v) / z);
      }
      if (u < 0 || u >= sw || v < 0 || v >= sh) continue;
      const P px = s.row(src.top + v)[src.left + u];
      if (px != 0) row[l + x] = static_cast<P>(rule(row[l + x], px));
    }
  }
  return 1;
}

}  // namespace

namespace elDraw {

bool BlendRowsNarrowTestSeam = false;

template <typename P>
int DrawRot(int32_t angle, const platform::Rect& dst, int32_t slot, const platform::Rect& src) {
  return DrawRotated<P, false>(dst, angle, 1.0f, slot, src, CopyRule{});
}
template <typename P>
int DrawRotZoom(const platform::Rect& dst, int32_t angle, float zoom, int32_t slot, const platform::Rect& src) {
  return DrawRotated<P, true>(dst, angle, zoom, slot, src, CopyRule{});
}
template <typename P>
int DrawRotZoomAdd(const platform::Rect& dst, int32_t angle, float zoom, float strength, int32_t slot,
                   const platform::Rect& src) {
  return DrawRotated<P, true>(dst, angle, zoom, slot, src, AddScaledRule(g_pixelFormat, strength));
}
template <typename P>
int DrawRotZoomAlpha(const platform::Rect& dst, int32_t angle, float zoom, float alpha, int32_t slot,
                     const platform::Rect& src) {
  return DrawRotated<P, true>(dst, angle, zoom, slot, src, AlphaRule(g_pixelFormat, alpha));
}
template <typename P>
int DrawAdd(int32_t x, int32_t y, int32_t slot, const platform::Rect& src) {
  return DrawUnrotated<P>(x, y, slot, src, AddRowsRule<P>(g_pixelFormat));
}
template <typename P>
int DrawAddScaled(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, float strength) {
  return DrawUnrotated<P>(x, y, slot, src, FactorRowsRule<P, AddScaledRule>(g_pixelFormat, strength));
}
template <typename P>
int DrawAlpha(int32_t x, int32_t y, int32_t slot, const platform::Rect& src, float alpha) {
  return DrawUnrotated<P>(x, y, slot, src, FactorRowsRule<P, AlphaRule>(g_pixelFormat, alpha));
}
template <typename P>
int DrawHalf(int32_t x, int32_t y, int32_t slot, const platform::Rect& src) {
  return DrawUnrotated<P>(x, y, slot, src, MakeHalf<P>());
}

#define HV_SPRITE_OPS(P)                                                                                        \
  template int DrawRot<P>(int32_t, const platform::Rect&, int32_t, const platform::Rect&);                     \
  template int DrawRotZoom<P>(const platform::Rect&, int32_t, float, int32_t, const platform::Rect&);          \
  template int DrawRotZoomAdd<P>(const platform::Rect&, int32_t, float, float, int32_t, const platform::Rect&); \
  template int DrawRotZoomAlpha<P>(const platform::Rect&, int32_t, float, float, int32_t,                       \
                                   const platform::Rect&);                                                      \
  template int DrawAdd<P>(int32_t, int32_t, int32_t, const platform::Rect&);                                   \
  template int DrawAddScaled<P>(int32_t, int32_t, int32_t, const platform::Rect&, float);                      \
  template int DrawAlpha<P>(int32_t, int32_t, int32_t, const platform::Rect&, float);                          \
  template int DrawHalf<P>(int32_t, int32_t, int32_t, const platform::Rect&);
HV_SPRITE_OPS(uint32_t)
HV_SPRITE_OPS(uint16_t)
#undef HV_SPRITE_OPS

// Runs a texture pass: the destination is locked first, then the source;
// the area is ClipRect from its clipped origin to (right, bottom), cut to
// both surfaces.  op(d, s) gives the new destination pixel for s != 0.
template <typename P, typename Op>
static int TexturePass(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom, Op op) {
  const Pixels<P> d = Lock<P>(SlotSurface(dstSlot));
  if (!d) return 0;
  const Pixels<P> s = Lock<P>(SlotSurface(srcSlot));
  if (!s) return 0;
  const int64_t l = std::max(ClipRect.left, 0), t = std::max(ClipRect.top, 0);
  const int64_t r = std::min({right, ClipRect.right, d.width, s.width});
  const int64_t b = std::min({bottom, ClipRect.bottom, d.height, s.height});
  for (int64_t y = t; y < b; ++y) {
    P* dp = d.row(y);
    const P* sp = s.row(y);
    for (int64_t x = l; x < r; ++x)
      if (sp[x] != 0) dp[x] = static_cast<P>(op(dp[x], sp[x]));
  }
  return 1;
}

int CompositeAlpha32(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom) {
  const TextureFormatInfo tf = TextureFormat();
  const PixelFormatInfo pf = g_pixelFormat;
  return TexturePass<uint32_t>(dstSlot, srcSlot, right, bottom, [&](uint32_t d, uint32_t s) {
    const float a = static_cast<float>((s >> tf.alphaShift) & tf.alphaMax) / 255.0f, ia = 1.0f - a;
    auto mix = [&](uint16_t shift, uint32_t max, uint32_t screenMax) {
      const float v = a * static_cast<float>((s >> shift) & max) + ia * static_cast<float>((d >> shift) & max);
      return ChannelOf(v, screenMax) << shift;
    };
    return (d & tf.alphaMask) | mix(tf.redShift, tf.redMax, pf.maxR) | mix(tf.greenShift, tf.greenMax, pf.maxG) |
           mix(tf.blueShift, tf.blueMax, pf.maxB);
  });
}

int MaskToWhite16(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom) {
  const uint32_t alpha = TextureFormat().alphaMask;
  return TexturePass<uint16_t>(dstSlot, srcSlot, right, bottom,
                               [&](uint32_t d, uint32_t s) { return (s & alpha) ? 0xFFFFu : d; });
}

int ForceOpaque32(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom) {
  return TexturePass<uint32_t>(dstSlot, srcSlot, right, bottom, [](uint32_t, uint32_t s) { return s | 0xFF000000u; });
}

int ToAlphaFormat16(int32_t dstSlot, int32_t srcSlot, int32_t right, int32_t bottom) {
  const TextureFormatInfo tf = TextureFormat();
  const int64_t k = static_cast<int64_t>(tf.bitCount) - tf.alphaShift;
  const uint32_t opaque = tf.alphaShift < 32 ? tf.alphaMax << tf.alphaShift : 0;
  return TexturePass<uint16_t>(dstSlot, srcSlot, right, bottom, [&](uint32_t, uint32_t p) {
    const uint32_t moved = (k >= 0 && k < 32) ? p >> k : 0;
    return (moved & (tf.redMask | tf.greenMask)) | opaque | (p & tf.blueMask);
  });
}

}  // namespace elDraw
}  // namespace hv
