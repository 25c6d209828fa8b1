/*
 * Formats a printf-style string with 32-bit integer arguments into a bounded, zero-terminated
 * buffer. FormatIntegers walks the format once, copying plain bytes and parsing each conversion
 * into a Spec, while arguments are taken from the span strictly in order. Integer conversions go
 * on to EmitInteger, which works out sign, prefix, zeros and padding. All output passes through
 * one Sink, which drops whatever no longer fits, so the parsing code needs no length checks.
 */
#include "draw/int_format.h"

#include <algorithm>

namespace hv {

namespace {

// Widths and precisions beyond this cannot show in any buffer we format into.
constexpr int kMaxField = 4096;

class Sink {
 public:
  // One byte is held back for the terminating zero. A size of 0 would wrap to a huge capacity, so
  // FormatIntegers returns before building a Sink for it.
  Sink(char* out, size_t size) : out_(out), cap_(size - 1) {}
  void put(char c) {
    if (len_ < cap_) out_[len_++] = c;
  }
  void repeat(char c, int n) {
    for (int i = 0; i < n && len_ < cap_; ++i) out_[len_++] = c;
  }
  void text(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) put(s[i]);
  }
  // Returns the bytes kept, not the full untruncated length that snprintf reports.
  size_t finish() {
    out_[len_] = 0;
    return len_;
  }

 private:
  char* out_;
  size_t cap_, len_ = 0;
};

struct Spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  int precision = -1;  // -1: none given
};

// Digits of v in the given base, most significant first, into buf (at most
// 11 octal digits for 32 bits); returns the count.
int Digits(uint32_t v, uint32_t base, bool upper, char* buf) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char tmp[16];
  int n = 0;
  // The body runs once even for 0, which therefore yields the digit "0".
  do {
    tmp[n++] = set[v % base];
    v /= base;
  } while (v);
  for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  return n;
}

void EmitInteger(Sink& s, const Spec& sp, char conv, int32_t value) {
  const bool isSigned = conv == 'd' || conv == 'i';
  const uint32_t base = (conv == 'o') ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
  const bool negative = isSigned && value < 0;
  // Negating in unsigned arithmetic lets INT32_MIN become 2147483648 without signed overflow.
  const uint32_t mag = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  char digits[16];
  int nd = Digits(mag, base, conv == 'X', digits);
  if (sp.precision == 0 && mag == 0) nd = 0;  // "%.0d" of 0 shows no digit
  const int zerosForPrecision = sp.precision > nd ? sp.precision - nd : 0;
  char prefix[2];
  int np = 0;
  if (negative) prefix[np++] = '-';
  else if (isSigned && sp.plus) prefix[np++] = '+';
  else if (isSigned && sp.space) prefix[np++] = ' ';
  // Hex is never signed here, so no sign is overwritten; a value of 0 gets no prefix.
  if (sp.alt && base == 16 && mag != 0) {
    prefix[0] = '0';
    prefix[1] = conv;
    np = 2;
  }
  // "%#o" guarantees a leading zero digit.
  int leadZero = (sp.alt && base == 8 && zerosForPrecision == 0 && (nd == 0 || digits[0] != '0')) ? 1 : 0;
  // For "%+08d" of 42, body is 1 + 0 + 0 + 2 = 3 and pad is 5, giving "+0000042".
  const int body = np + zerosForPrecision + leadZero + nd;
  const int pad = sp.width > body ? sp.width - body : 0;
  // The 0 flag yields to '-' and to any given precision: "%08.3d" of 5 gives five spaces and
  // "005".
  const bool zeroPad = sp.zero && !sp.left && sp.precision < 0;
  if (!sp.left && !zeroPad) s.repeat(' ', pad);
  s.text(prefix, static_cast<size_t>(np));
  if (zeroPad) s.repeat('0', pad);
  s.repeat('0', zerosForPrecision + leadZero);
  s.text(digits, static_cast<size_t>(nd));
  if (sp.left) s.repeat(' ', pad);
}

}  // namespace

size_t FormatIntegers(char* out, size_t outSize, std::string_view fmt, std::span<const int32_t> args) {
  if (!out || outSize == 0) return 0;
  Sink s(out, outSize);
  size_t next = 0;
  auto takeArg = [&](int32_t& v) {
    if (next >= args.size()) return false;
    v = args[next++];
    return true;
  };
  size_t i = 0;
  const size_t n = fmt.size();
  while (i < n) {
    const char c = fmt[i++];
    // A zero byte ends the format even when the view is longer.
    if (c == 0) break;
    if (c != '%') {
      s.put(c);
      continue;
    }
    Spec sp;
    for (; i < n; ++i) {
      const char f = fmt[i];
      if (f == '-') sp.left = true;
      else if (f == '+') sp.plus = true;
      else if (f == ' ') sp.space = true;
      else if (f == '#') sp.alt = true;
      else if (f == '0') sp.zero = true;
      else break;
    }
    // A missing '*' argument only sets this flag; parsing goes on so that the rest of the
    // conversion is consumed instead of printed as text.
    bool haveArgs = true;
    if (i < n && fmt[i] == '*') {
      ++i;
      int32_t w = 0;
      if (takeArg(w)) {
        if (w < 0) {
          sp.left = true;
          // INT32_MIN has no positive counterpart, so INT32_MAX stands in and is then cut to
          // kMaxField.
          w = w == INT32_MIN ? INT32_MAX : -w;
        }
        sp.width = std::min<int32_t>(w, kMaxField);
      } else {
        haveArgs = false;
      }
    } else {
      while (i < n && fmt[i] >= '0' && fmt[i] <= '9') sp.width = std::min(sp.width * 10 + (fmt[i++] - '0'), kMaxField);
    }
    if (i < n && fmt[i] == '.') {
      ++i;
      sp.precision = 0;
      if (i < n && fmt[i] == '*') {
        ++i;
        int32_t p = 0;
        // A negative '*' precision counts as none given, which lets the 0 flag work again.
        if (takeArg(p)) sp.precision = p < 0 ? -1 : std::min<int32_t>(p, kMaxField);
        else haveArgs = false;
      } else {
        // Clamping after every digit keeps a long digit run from overflowing int.
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9')
          sp.precision = std::min(sp.precision * 10 + (fmt[i++] - '0'), kMaxField);
      }
    }
    // Length modifiers: h and hh narrow the value, l is 32 bits here; the
    // 64-bit and floating ones make the conversion unsupported.
    int narrow = 0;  // 1 short, 2 char
    bool unsupported = false;
    for (bool more = true; more && i < n;) {
      switch (fmt[i]) {
        case 'h': narrow = narrow ? 2 : 1; ++i; break;
        case 'l':
          if (i + 1 < n && fmt[i + 1] == 'l') {
            unsupported = true;
            ++i;
          }
          ++i;
          break;
        case 'w': ++i; break;
        case 'I':
          if (fmt.substr(i, 3) == "I64") { unsupported = true; i += 3; }
          else if (fmt.substr(i, 3) == "I32") i += 3;
          else { unsupported = true; ++i; }
          break;
        case 'L': case 'q': case 'j': case 'z': case 't': unsupported = true; ++i; break;
        default: more = false; break;
      }
    }
    // A format that ends inside a conversion drops that conversion.
    if (i >= n) break;
    const char conv = fmt[i++];
    if (conv == '%') {
      s.put('%');
      continue;
    }
    const bool integer = conv == 'd' || conv == 'i' || conv == 'u' || conv == 'o' || conv == 'x' || conv == 'X';
    // A skipped conversion leaves its value argument for the next one: "%s %d" with only 7 gives "
    // 7".
    if ((!integer && conv != 'c') || unsupported || !haveArgs) continue;
    int32_t v = 0;
    if (!takeArg(v)) continue;
    if (conv == 'c') {
      // Precision and the 0 flag have no effect on "%c"; it pads with spaces.
      const int pad = sp.width > 1 ? sp.width - 1 : 0;
      if (!sp.left) s.repeat(' ', pad);
      s.put(static_cast<char>(v));
      if (sp.left) s.repeat(' ', pad);
      continue;
    }
    const bool isSigned = conv == 'd' || conv == 'i';
    // Narrowing keeps the low bits: "%hu" of -1 gives 65535 and "%hhd" of 300 gives 44.
    if (narrow == 1) v = isSigned ? static_cast<int16_t>(v) : static_cast<uint16_t>(v);
    else if (narrow == 2) v = isSigned ? static_cast<int8_t>(v) : static_cast<uint8_t>(v);
    EmitInteger(s, sp, conv, v);
  }
  return s.finish();
}

}  // namespace hv
