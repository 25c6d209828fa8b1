/*
 * Checks conversion between code page 932 and UTF-8 in both directions, first with tables of
 * chosen cases and then over all two-byte codes. The code page holds some characters more than
 * once, so converting to UTF-8 and back keeps the character but not always the bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"

namespace hv::platform {
namespace {

TEST(Cp932, LeadBytesAreExactlyTheTwoRanges) {
  for (int b = 0; b < 256; ++b) {
    // The gap from 0xA0 to 0xDF holds single bytes such as half-width katakana, 0xB1 being ｱ.
    const bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsCp932LeadByte(static_cast<uint8_t>(b)), expected) << std::hex << b;
  }
}

// Shared by both directions: the first table reads cp932 as input and utf8 as the expected result,
// the second the other way round.
struct ToUtf8Case {
  const char* what;
  std::string cp932;
  std::string utf8;
};

TEST(Cp932, ConvertsToUtf8) {
  const ToUtf8Case cases[] = {
      {"ASCII", "abc", "abc"},
      {"0x5C stays a backslash", "a\\b", "a\\b"},
      {"0x7E stays a tilde", "~", "~"},
      {"hiragana", "\x82\xA0", "あ"},
      {"trail byte 0x5C is not a backslash", "\x95\x5C\x8E\xA6", "表示"},
      {"full-width backslash", "\x81\x5F", "＼"},
      {"wave dash of this code page", "\x81\x60", "～"},
      {"minus of this code page", "\x81\x7C", "－"},
      {"NEC row 13", "\x87\x40\x87\x82\x87\x8A", "①№㈱"},
      {"IBM extension", "\xFA\x40", "ⅰ"},
      {"NEC-selected IBM extension", "\xED\x40", "纊"},
      {"half-width katakana", "\xB1\xDF", "ｱﾟ"},
      {"lead byte at the end ends the text", "a\x82", "a"},
      {"text stops at NUL", std::string("ab\0cd", 5), "ab"},
      {"lead byte before NUL ends the text", std::string("x\x82\0y", 4), "x"},
      {"lead byte with a bad trail: the trail is read alone", "\x82 x", "\xEF\xBF\xBD x"},
      {"undefined pair", "\x85\x40", "\xEF\xBF\xBD"},
      {"undefined single byte", "\x80", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.what;
}

TEST(Cp932, ConvertsFromUtf8WithTheCodePagesChoiceAmongDuplicates) {
  const ToUtf8Case cases[] = {
      {"ASCII and backslash", "a\\~", "a\\~"},
      {"kanji with a 0x5C trail", "\x95\x5C\x8E\xA6", "表示"},
      {"roman numeral: NEC row, not the IBM copy", "\x87\x54", "Ⅰ"},
      {"because: the JIS code, not the NEC or IBM copy", "\x81\xE6", "∵"},
      {"kanji: IBM row, not the NEC-selected copy", "\xFA\x5C", "纊"},
      {"half-width katakana", "\xB1", "ｱ"},
      {"JIS wave dash maps onto this code page's", "\x81\x60", "〜"},
      {"no such character", "?", "€"},
      {"malformed UTF-8", "?a", "\xC3" "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932) << c.what;
}

TEST(Cp932, EveryDefinedPairRoundTripsToACodeOfTheSameCharacter) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char32_t u = Cp932PairToUnicode(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      // U+FFFD marks a pair with no character, which has nothing to convert back.
      if (u == 0xFFFD) continue;
      const std::string utf8 = Cp932ToUtf8(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      const std::string back = Utf8ToCp932(utf8);
      // A character that could not be converted back would come out as a single '?', so the size
      // shows that a real pair was found.
      ASSERT_EQ(back.size(), 2u) << std::hex << lead << " " << trail;
      // Compares characters, not codes: ED 40 becomes 纊, which returns as FA 5C.
      EXPECT_EQ(Cp932ToUtf8(back), utf8) << std::hex << lead << " " << trail;
    }
  }
}

TEST(Cp932, ValidUtf8) {
  EXPECT_TRUE(IsValidUtf8("abc あ \xEF\xBF\xBD"));
  // 0x82 is a continuation byte and cannot start a character; on the next line a three-byte
  // sequence is cut after two.
  EXPECT_FALSE(IsValidUtf8("\x82\xA0"));
  EXPECT_FALSE(IsValidUtf8("\xE3\x81"));
}

}  // namespace
}  // namespace hv::platform
