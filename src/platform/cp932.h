// Code page 932 (Shift-JIS with the NEC and IBM rows): the text encoding of
// all game data.  The table is built once from iconv's "CP932" converter,
// which keeps 0x5C as a backslash and 0x7E as a tilde.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hv::platform {

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsCp932LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Trail bytes that can follow a lead byte: 0x40-0x7E and 0x80-0xFC.
constexpr bool IsCp932TrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The Unicode character of a single byte or of a lead/trail pair; U+FFFD
// for a byte or pair that code page 932 leaves undefined.
char32_t Cp932SingleToUnicode(uint8_t b);
char32_t Cp932PairToUnicode(uint8_t lead, uint8_t trail);

// Converts CP932 text to UTF-8, up to the end of the view or the first NUL.
// A lead byte at the end (or before the NUL) ends the text; undefined
// characters become U+FFFD; a double-byte character is never split.
std::string Cp932ToUtf8(std::string_view cp932);

// Converts UTF-8 text to CP932; characters CP932 cannot hold and malformed
// UTF-8 become '?'.
std::string Utf8ToCp932(std::string_view utf8);

// True when text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of c to out.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace hv::platform
