#include "platform/cp932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace hv::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Unicode of every byte pair: index lead * 256 + trail for double-byte
// characters, index b for single bytes (lead 0).  0 marks undefined.
struct Cp932Tables {
  std::array<char16_t, 65536> toUnicode{};
  std::unordered_map<char32_t, uint16_t> fromUnicode;  // first CP932 code of each character
};

// Converts one CP932 sequence with iconv; 0 when iconv refuses it.
char32_t ConvertWithIconv(iconv_t cd, const uint8_t* in, size_t n) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char inBuf[2];
  std::memcpy(inBuf, in, n);
  char* ip = inBuf;
  size_t il = n;
  char32_t out[2] = {0, 0};
  char* op = reinterpret_cast<char*>(out);
  size_t ol = sizeof out;
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return 0;
  if (sizeof out - ol != sizeof(char32_t)) return 0;
  return out[0];
}

// The CP932 code a UTF-32LE-to-CP932 converter gives for c (one or two
// bytes), 0 when it has none.
uint16_t ConvertToCp932(iconv_t back, char32_t c) {
  iconv(back, nullptr, nullptr, nullptr, nullptr);
  char32_t in = c;
  char* ip = reinterpret_cast<char*>(&in);
  size_t il = sizeof in;
  unsigned char outBytes[4];
  char* op = reinterpret_cast<char*>(outBytes);
  size_t ol = sizeof outBytes;
  uint16_t code = 0;
  if (iconv(back, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0) {
    const size_t n = sizeof outBytes - ol;
    if (n == 1) code = outBytes[0];
    if (n == 2) code = static_cast<uint16_t>(outBytes[0] << 8 | outBytes[1]);
  }
  return code;
}

uint16_t ConvertToCp932WithIconv(char32_t c) {
  iconv_t back = iconv_open("CP932", "UTF-32LE");
  if (back == reinterpret_cast<iconv_t>(-1)) return 0;
  const uint16_t code = ConvertToCp932(back, c);
  iconv_close(back);
  return code;
}

const Cp932Tables& Tables() {
  static const Cp932Tables* tables = [] {
    auto* t = new Cp932Tables;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      // Without the converter only ASCII is known.
      for (int b = 0; b < 0x80; ++b) t->toUnicode[static_cast<size_t>(b)] = static_cast<char16_t>(b);
    } else {
      for (int b = 0; b < 256; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        if (IsCp932LeadByte(byte)) continue;
        t->toUnicode[static_cast<size_t>(b)] = static_cast<char16_t>(b == 0 ? 0 : ConvertWithIconv(cd, &byte, 1));
      }
      for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsCp932LeadByte(static_cast<uint8_t>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
          if (!IsCp932TrailByte(static_cast<uint8_t>(trail))) continue;
          const uint8_t pair[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
          const char32_t c = ConvertWithIconv(cd, pair, 2);
          if (c > 0 && c <= 0xFFFF) t->toUnicode[static_cast<size_t>(lead * 256 + trail)] = static_cast<char16_t>(c);
        }
      }
      iconv_close(cd);
    }
    // Reverse map: iconv's own choice among duplicate codes (the NEC row
    // over the IBM duplicates of symbols, the IBM rows over the NEC-selected
    // copies of kanji), else the first code in table order.
    iconv_t back = iconv_open("CP932", "UTF-32LE");
    const bool haveBack = back != reinterpret_cast<iconv_t>(-1);
    for (int code = 1; code < 65536; ++code) {
      const char32_t c = t->toUnicode[static_cast<size_t>(code)];
      if (c == 0 || t->fromUnicode.count(c)) continue;
      const uint16_t chosen = haveBack ? ConvertToCp932(back, c) : 0;
      t->fromUnicode.emplace(c, chosen ? chosen : static_cast<uint16_t>(code));
    }
    if (haveBack) iconv_close(back);
    return t;
  }();
  return *tables;
}

// Decodes one UTF-8 character at s[i]; advances i; U+FFFD on malformed input.
char32_t NextUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<uint8_t>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  char32_t c;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

}  // namespace

char32_t Cp932SingleToUnicode(uint8_t b) {
  if (b == 0) return 0;
  if (IsCp932LeadByte(b)) return kReplacement;
  const char32_t c = Tables().toUnicode[b];
  return c ? c : kReplacement;
}

char32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail) {
  if (!IsCp932LeadByte(lead) || !IsCp932TrailByte(trail)) return kReplacement;
  const char32_t c = Tables().toUnicode[static_cast<size_t>(lead) * 256 + trail];
  return c ? c : kReplacement;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  for (size_t i = 0; i < cp932.size(); ++i) {
    const auto b = static_cast<uint8_t>(cp932[i]);
    if (b == 0) break;
    if (!IsCp932LeadByte(b)) {
      AppendUtf8(out, Cp932SingleToUnicode(b));
      continue;
    }
    if (i + 1 >= cp932.size() || cp932[i + 1] == '\0') break;  // a lead byte before the end ends the text
    const auto trail = static_cast<uint8_t>(cp932[i + 1]);
    if (!IsCp932TrailByte(trail)) {
      // Not a character: the lead byte alone is undefined; the next byte
      // is read on its own.
      AppendUtf8(out, kReplacement);
      continue;
    }
    AppendUtf8(out, Cp932PairToUnicode(b, trail));
    ++i;
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const char32_t c = NextUtf8(text, i);
    // NextUtf8 gives U+FFFD for malformed input; a real U+FFFD is 3 bytes
    // EF BF BD.
    if (c == kReplacement && !(i - at == 3 && text.substr(at, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

std::string Utf8ToCp932(std::string_view utf8) {
  const Cp932Tables& t = Tables();
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = NextUtf8(utf8, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    auto it = t.fromUnicode.find(c);
    uint16_t code = 0;
    if (it != t.fromUnicode.end()) {
      code = it->second;
    } else if (c != kReplacement) {
      code = ConvertToCp932WithIconv(c);  // compatibility forms such as U+301C
    }
    if (code == 0) {
      out += '?';
    } else if (code < 0x100) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    }
  }
  return out;
}

}  // namespace hv::platform
