// The integer-only formatter: integer conversions as printf gives them, and
// hostile formats that neither read nor write memory they do not own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "draw/int_format.h"

namespace hv {
namespace {

std::string Format(std::string_view fmt, std::initializer_list<int32_t> args, size_t size = 256) {
  std::vector<char> buf(size + 16, '#');
  const size_t n = FormatIntegers(buf.data(), size, fmt, args);
  EXPECT_LT(n, size);
  EXPECT_EQ(buf[n], 0);
  for (size_t i = size; i < buf.size(); ++i) EXPECT_EQ(buf[i], '#') << "wrote past the buffer";
  return std::string(buf.data(), n);
}

// Every case is checked against the C library's own printf with the same
// integer arguments.
TEST(IntFormat, IntegerConversionsMatchPrintf) {
  const char* formats[] = {
      "%d",    "%i",     "%5d",   "%-5d|",  "%05d",  "%+d",   "% d",   "%.3d",   "%.0d",   "%8.3d", "%-+6d|",
      "%u",    "%x",     "%X",    "%#x",    "%#X",   "%o",    "%#o",   "%#.0o",  "%hd",    "%hu",   "%hhd",
      "%hhx",  "%c",     "%3c|",  "%-3c|", "%%",    "a%%b%d", "%d%d%d", "[%4x]", "%010.4d",
      "%+05d", "%-010d|", "%#08x",
  };
  const int32_t values[] = {0, 7, -7, 42, 65, -1, 123456, INT32_MIN, INT32_MAX, 300};
  for (const char* f : formats) {
    for (int32_t v : values) {
      char want[256];
      const int n = std::snprintf(want, sizeof want, f, v, v, v);
      EXPECT_EQ(Format(f, {v, v, v}), std::string(want, static_cast<size_t>(n))) << f << " with " << v;
    }
  }
}

// "l" is the 32-bit long of the system the games were made on.
TEST(IntFormat, LongIsThirtyTwoBits) {
  EXPECT_EQ(Format("%ld %lu %lx", {-7, -7, -7}), "-7 4294967289 fffffff9");
}

TEST(IntFormat, StarWidthAndPrecisionTakeArguments) {
  EXPECT_EQ(Format("%*d|", {5, 3}), "    3|");
  EXPECT_EQ(Format("%*d|", {-5, 3}), "3    |");
  EXPECT_EQ(Format("%.*d", {4, 3}), "0003");
  EXPECT_EQ(Format("%.*d", {-1, 3}), "3");
}

// Conversions that would read a pointer, write through one, read a double
// or a 64-bit value, and conversions left without an argument, give
// nothing; the text around them stays.
TEST(IntFormat, NonIntegerAndUnsupportedConversionsGiveNothing) {
  struct Case {
    const char* fmt;
    const char* want;
  };
  const Case cases[] = {
      {"a%sb", "ab"},       {"a%nb", "ab"},       {"%s%s%s%s%s%s", ""}, {"%f|%e|%g", "||"},
      {"%p", ""},           {"%lld|%I64d", "|"},  {"%lf", ""},          {"%S%C", ""},
      {"%y%d", "5"},        {"%", ""},            {"abc%", "abc"},      {"%5", ""},
      {"%-", ""},           {"%ls", ""},          {"%zd%jd%td", ""},    {"%Lf", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.fmt, {5}), c.want) << c.fmt;
  // Five arguments serve five conversions; a sixth gives nothing.
  EXPECT_EQ(Format("%d%d%d%d%d%d", {1, 2, 3, 4, 5}), "12345");
  EXPECT_EQ(Format("%d", {}), "");
}

TEST(IntFormat, OutputIsCutToTheBuffer) {
  EXPECT_EQ(Format("%99999d", {1}).size(), 255u);
  EXPECT_EQ(Format("%2147483647d", {1}).size(), 255u);
  EXPECT_EQ(Format("%.99999d", {1}).size(), 255u);
  EXPECT_EQ(Format("%*d", {INT32_MIN, 1}).size(), 255u);
  const std::string r = Format("%-99999d", {7});
  EXPECT_EQ(r[0], '7');
  EXPECT_EQ(Format("abcdef", {}, 4), "abc");
  EXPECT_EQ(Format("%d", {123456}, 4), "123");
  EXPECT_EQ(Format("x", {}, 1), "");
  // A long format of plain text is cut as well.
  EXPECT_EQ(Format(std::string(1000, 'q'), {}).size(), 255u);
}

TEST(IntFormat, FormatEndsAtItsFirstZeroByteAndCharZeroIsWritten) {
  const char text[] = {'a', '%', 'd', 0, 'z', 'z'};
  EXPECT_EQ(Format(std::string_view(text, sizeof text), {9}), "a9");
  char buf[8];
  const size_t n = FormatIntegers(buf, sizeof buf, "x%cy", {0});
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::memcmp(buf, "x\0y", 4), 0);
}

}  // namespace
}  // namespace hv
