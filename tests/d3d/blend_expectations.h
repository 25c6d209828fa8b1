// The channel values the flats' seven blend modes should give, worked out
// per channel with x * y / 255 rounded.
#pragma once

#include <algorithm>
#include <cstdint>

namespace hv::test {

// Mode m (0 replace, 1 alpha, 2 additive, 3 darken, 4 invert, 5 modulate,
// 6 multiply) for source channel s over destination channel d at alpha a,
// saturated at 255.
inline uint32_t BlendedChannel(int m, uint32_t s, uint32_t d, uint32_t a) {
  auto mul = [](uint32_t x, uint32_t y) { return (x * y + 127) / 255; };
  uint32_t v = 0;
  switch (m) {
    case 0: v = s; break;
    case 1: v = mul(s, a) + mul(d, 255 - a); break;
    case 2: v = d + mul(s, a); break;
    case 3: v = mul(d, 255 - a); break;
    case 4: v = mul(s, 255 - d); break;
    case 5: v = mul(s, d) + mul(d, a); break;
    case 6: v = mul(d, s); break;
  }
  return std::min(v, 255u);
}

}  // namespace hv::test
