// A printf-style formatter that knows only integer arguments.  Game texts
// are used as formats (draw kind 38 hands an object's text to it), so the
// formatter must be safe for any format: integer conversions (d i u o x X c,
// with flags, width, precision and the h, hh, l length modifiers) take the
// next argument; "%%" gives "%"; every other conversion ("%s", "%n", "%f",
// "%p", 64-bit lengths, unknown letters) and every conversion left without
// an argument gives nothing and touches no memory.  The result is cut to
// the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace hv {

// Writes the formatted text and a terminating zero into out (outSize > 0);
// returns the number of bytes written before the zero.  A "%c" of 0 writes
// a zero byte like any other character.
size_t FormatIntegers(char* out, size_t outSize, std::string_view format, std::span<const int32_t> args);

inline size_t FormatIntegers(char* out, size_t outSize, std::string_view format,
                             std::initializer_list<int32_t> args) {
  return FormatIntegers(out, outSize, format, std::span<const int32_t>(args.begin(), args.size()));
}

}  // namespace hv
