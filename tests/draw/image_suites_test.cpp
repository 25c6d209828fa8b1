// The image readers over the public conformance suites: every good PNG of
// PngSuite decodes to its expected pixels (after the loaders' transforms:
// 16-bit channels stripped, transparency ignored), every broken one is
// refused; every good BMP of BMP Suite matches its reference rendering,
// questionable ones decode sensibly or are refused, bad ones are refused.
#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "draw/bitmap.h"
#include "platform/byte_reader.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

const fs::path kData = HV_TESTDATA_DIR;

std::vector<uint8_t> Bytes(const fs::path& p) {
  std::vector<uint8_t> b;
  EXPECT_TRUE(ReadWholeFile(p.string(), b)) << p;
  return b;
}

std::vector<int> ReadJsonInts(const fs::path& p) {
  std::vector<uint8_t> b = Bytes(p);
  std::vector<int> v;
  int cur = 0;
  bool in = false;
  for (uint8_t c : b) {
    if (std::isdigit(c)) {
      cur = cur * 10 + (c - '0');
      in = true;
    } else if (in) {
      v.push_back(cur);
      cur = 0;
      in = false;
    }
  }
  return v;
}

// RGB of every pixel as 0xRRGGBB.
std::vector<uint32_t> Rgb(const Dib& d) {
  std::vector<uint32_t> v;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) v.push_back(d.at(x, y) & 0xFFFFFF);
  return v;
}

// A reference rendering (0xAARRGGBB) read with libpng's simplified
// interface, an independent path from the reader under test.
bool ReadReference(const fs::path& p, int& w, int& h, std::vector<uint32_t>& rgb) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, p.string().c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  rgb.clear();
  for (size_t i = 0; i + 3 < buf.size(); i += 4)
    rgb.push_back(static_cast<uint32_t>(buf[i + 3] << 24 | buf[i] << 16 | buf[i + 1] << 8 | buf[i + 2]));
  return true;
}

std::vector<fs::path> Files(const fs::path& dir, const char* ext) {
  std::vector<fs::path> v;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ext) v.push_back(e.path());
  std::sort(v.begin(), v.end());
  return v;
}

TEST(PngSuite, GoodFilesDecodeToTheirPixelsAndBrokenOnesAreRefused) {
  const auto files = Files(kData / "pngsuite" / "png", ".png");
  ASSERT_GT(files.size(), 150u);
  for (const auto& f : files) {
    const std::string stem = f.stem().string();
    Dib d;
    const bool ok = DecodePng(Bytes(f), d);
    if (stem[0] == 'x') {
      EXPECT_FALSE(ok) << stem << " is broken and must be refused";
      EXPECT_TRUE(d.pixels.empty()) << stem;
      continue;
    }
    ASSERT_TRUE(ok) << stem;
    // 16-bit files are compared with their 16-bit values' high bytes: the
    // loader strips the low byte rather than rounding.
    const bool sixteen = stem.compare(stem.size() - 2, 2, "16") == 0;
    std::vector<int> rgba = ReadJsonInts(kData / "pngsuite" / "json" / (stem + ".json"));
    if (sixteen)
      for (int& v : rgba) v >>= 8;
    ASSERT_EQ(rgba.size(), static_cast<size_t>(d.width) * d.height * 4) << stem;
    const std::vector<uint32_t> got = Rgb(d);
    size_t bad = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      const uint32_t want = static_cast<uint32_t>(rgba[i * 4] << 16 | rgba[i * 4 + 1] << 8 | rgba[i * 4 + 2]);
      if (got[i] != want && bad++ < 3)
        ADD_FAILURE() << stem << " pixel " << i << ": got " << std::hex << got[i] << " want " << want;
    }
    EXPECT_EQ(bad, 0u) << stem;
  }
}

// The bitmap each colour type and depth becomes.
TEST(PngSuite, BitmapFormOfEachColourTypeAndDepth) {
  struct Case {
    const char* file;
    int bitCount;
    bool indexed;
    size_t paletteSize;
  };
  const Case cases[] = {
      {"basn0g01", 1, true, 2},   {"basn0g02", 4, true, 16},   {"basn0g04", 4, true, 16},
      {"basn0g08", 8, true, 256}, {"basn0g16", 8, true, 256},  {"basn2c08", 24, false, 0},
      {"basn2c16", 24, false, 0}, {"basn3p01", 1, true, 2},    {"basn3p02", 4, true, 16},
      {"basn3p04", 4, true, 16},  {"basn3p08", 8, true, 256},  {"basn4a08", 8, true, 256},
      {"basn4a16", 8, true, 256}, {"basn6a08", 32, false, 0},  {"basn6a16", 32, false, 0},
  };
  for (const Case& c : cases) {
    Dib d;
    ASSERT_TRUE(DecodePng(Bytes(kData / "pngsuite" / "png" / (std::string(c.file) + ".png")), d)) << c.file;
    EXPECT_EQ(d.bitCount, c.bitCount) << c.file;
    EXPECT_EQ(d.indexed, c.indexed) << c.file;
    EXPECT_EQ(d.palette.size(), c.paletteSize) << c.file;
  }
}

// A 2-bit grey image keeps its four values (a ramp at its own depth) in a
// 16-entry palette whose other entries are black.
TEST(PngSuite, TwoBitGreyRampSitsInAFourBitPalette) {
  Dib d;
  ASSERT_TRUE(DecodePng(Bytes(kData / "pngsuite" / "png" / "basn0g02.png"), d));
  EXPECT_EQ(d.palette[0], 0x000000u);
  EXPECT_EQ(d.palette[1], 0x555555u);
  EXPECT_EQ(d.palette[2], 0xAAAAAAu);
  EXPECT_EQ(d.palette[3], 0xFFFFFFu);
  for (size_t i = 4; i < 16; ++i) EXPECT_EQ(d.palette[i], 0u);
  for (uint8_t idx : d.pixels) EXPECT_LT(idx, 4);
}

// Reference renderings whose names differ from the bitmap's.
const std::map<std::string, std::string> kSameAs = {
    {"pal1wb", "pal1"},       {"pal4rle", "pal4"},        {"pal8-0", "pal8"},          {"pal8os2", "pal8"},
    {"pal8rle", "pal8"},      {"pal8topdown", "pal8"},    {"pal8v4", "pal8"},          {"pal8v5", "pal8"},
    {"rgb16-565pal", "rgb16-565"}, {"rgb16bfdef", "rgb16"}, {"rgb24pal", "rgb24"},     {"rgb32", "rgb24"},
    {"rgb32bf", "rgb24"},     {"rgb32bfdef", "rgb24"},    {"pal8nonsquare", "pal8nonsquare-e"},
};

fs::path ReferenceFor(const std::string& stem) {
  const auto it = kSameAs.find(stem);
  return kData / "bmpsuite" / "reference" / ((it == kSameAs.end() ? stem : it->second) + ".png");
}

// Compares the colours of every pixel the reference shows opaque (the
// readers ignore alpha, and a reference shows undefined pixels clear).
void ExpectMatchesReference(const Dib& d, const fs::path& ref, const std::string& what) {
  int w = 0, h = 0;
  std::vector<uint32_t> want;
  ASSERT_TRUE(ReadReference(ref, w, h, want)) << ref;
  ASSERT_EQ(d.width, w) << what;
  ASSERT_EQ(d.height, h) << what;
  const std::vector<uint32_t> got = Rgb(d);
  size_t bad = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if ((want[i] >> 24) == 0xFF && got[i] != (want[i] & 0xFFFFFF) && bad++ < 3)
      ADD_FAILURE() << what << " pixel " << i << ": got " << std::hex << got[i] << " want " << want[i];
  EXPECT_EQ(bad, 0u) << what;
}

TEST(BmpSuite, GoodFilesMatchTheirReferences) {
  const auto files = Files(kData / "bmpsuite" / "g", ".bmp");
  ASSERT_GT(files.size(), 20u);
  for (const auto& f : files) {
    const std::string stem = f.stem().string();
    Dib d;
    ASSERT_TRUE(DecodeBmp(Bytes(f), d)) << stem;
    ExpectMatchesReference(d, ReferenceFor(stem), stem);
  }
}

// Questionable files: whatever is decoded has the header's size and, where
// a reference rendering exists, its colours.  Which ones are read is a
// choice; these are the forms the reader supports.  Three references of
// channels wider than 8 bits are rendered through a colour conversion the
// reader does not make (it scales each channel linearly), so only their
// size is checked.
TEST(BmpSuite, QuestionableFilesDecodeCorrectlyOrAreRefused) {
  const std::map<std::string, bool> expectDecoded = {
      {"pal8offs", true},       {"pal8os2sp", true},      {"pal8os2-hs", true},    {"pal8os2-sz", true},
      {"pal8os2v2", true},      {"pal8os2v2-sz", true},   {"pal8os2v2-40sz", true}, {"pal8os2v2-16", true},
      {"rgb16-231", true},      {"rgb16-3103", true},     {"rgb32-111110", true},  {"rgb32-7187", true},
      {"rgb32-xbgr", true},     {"rgb32h52", true},       {"rgba32h56", true},     {"rgb24largepal", true},
      {"rgb24prof", true},      {"rgb24lprof", true},     {"rgb24prof2", true},    {"pal4rlecut", true},
      {"pal8rlecut", true},     {"pal4rletrns", true},    {"pal8rletrns", true},   {"rgba16-4444", true},
      {"rgba16-5551", true},    {"rgba16-1924", true},    {"rgba32-1", true},      {"rgba32-2", true},
      {"rgba32-1010102", true}, {"rgba32-61754", true},   {"rgba32-81284", true},  {"rgb16faketrns", true},
      {"rgb32fakealpha", true}, {"pal1p1", true},         {"pal2", false},         {"pal2color", false},
      {"pal1huffmsb", false},   {"rgb24jpeg", false},     {"rgb24png", false},     {"rgb24rle24", false},
      {"rgba32abf", false},     {"rgba64", false},        {"pal8oversizepal", false},
  };
  const auto files = Files(kData / "bmpsuite" / "q", ".bmp");
  for (const auto& f : files) {
    const std::string stem = f.stem().string();
    Dib d;
    const bool ok = DecodeBmp(Bytes(f), d);
    const auto it = expectDecoded.find(stem);
    ASSERT_NE(it, expectDecoded.end()) << stem << " has no expectation";
    EXPECT_EQ(ok, it->second) << stem;
    if (!ok) {
      EXPECT_TRUE(d.pixels.empty()) << stem;
      continue;
    }
    EXPECT_EQ(d.width, 127) << stem;
    EXPECT_EQ(d.height, 64) << stem;
    const fs::path ref = kData / "bmpsuite" / "reference" / (stem + ".png");
    const bool converted = stem == "rgb32-7187" || stem == "rgba32-61754" || stem == "rgba32-81284";
    if (fs::exists(ref) && !converted) ExpectMatchesReference(d, ref, stem);
  }
}

// Bad files are refused, except three whose fault lies in a field that
// decoding does not use (density, file size, image size of an uncompressed
// bitmap): those decode to the same picture as their sound original.
TEST(BmpSuite, BadFilesAreRefused) {
  const std::map<std::string, std::string> harmless = {
      {"baddens1", "pal1"}, {"baddens2", "pal1"}, {"badfilesize", "pal1"}, {"badbitssize", "pal1"}};
  const auto files = Files(kData / "bmpsuite" / "b", ".bmp");
  ASSERT_GT(files.size(), 15u);
  for (const auto& f : files) {
    const std::string stem = f.stem().string();
    Dib d;
    const bool ok = DecodeBmp(Bytes(f), d);
    const auto it = harmless.find(stem);
    if (it == harmless.end()) {
      EXPECT_FALSE(ok) << stem;
      EXPECT_TRUE(d.pixels.empty()) << stem;
    } else if (ok) {
      Dib good;
      ASSERT_TRUE(DecodeBmp(Bytes(kData / "bmpsuite" / "g" / (it->second + ".bmp")), good));
      EXPECT_EQ(d.pixels, good.pixels) << stem;
      EXPECT_EQ(d.palette, good.palette) << stem;
    }
  }
}

}  // namespace
}  // namespace hv
