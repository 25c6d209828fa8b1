// The fuzz input read byte by byte, for the targets that build their cases
// from it; zeros once it is used up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hv::fuzzing {

struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t u8() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t i32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(u8()) << (8 * k);
    return static_cast<int32_t>(v);
  }
  // One of the options.
  template <typename T, size_t N>
  T pick(const T (&options)[N]) {
    return options[u8() % N];
  }
  // A value in lo..hi from two bytes.
  int32_t Int(int32_t lo, int32_t hi) {
    const uint32_t v = static_cast<uint32_t>(u8()) | static_cast<uint32_t>(u8()) << 8;
    return lo + static_cast<int32_t>(v % static_cast<uint32_t>(hi - lo + 1));
  }
};

}  // namespace hv::fuzzing
