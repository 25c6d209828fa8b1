/*
 * Builds bitmap and PNG files in memory from descriptions. The bitmap writer lays out headers,
 * palette and pixel rows by hand and takes the fields as given, so odd combinations can be
 * produced. The PNG path packs samples into rows and lets libpng encode them into a byte vector.
 * The two shorthand functions only fill a description and pass it on.
 */
#include "image_writers.h"

#include <png.h>

#include <csetjmp>

#include "platform/byte_reader.h"

namespace hv::test {

std::vector<uint8_t> WriteBmp(const BmpSpec& s) {
  const uint32_t headerSize = s.coreHeader ? 12 : s.infoHeaderSize;
  const size_t entry = s.coreHeader ? 3 : 4;
  // A 40-byte header has no room for the colour masks, so they follow it as 12 more bytes and push
  // the pixel data back; larger headers hold them inside.
  const bool extraMasks = !s.coreHeader && s.compression == 3 && headerSize == 40;
  const size_t paletteBytes = s.palette.size() * entry;
  // A 256-entry palette after a 40-byte header gives 14 + 40 + 1024 = 1078; with extra masks and
  // no palette it is 66.
  const uint32_t offBits = static_cast<uint32_t>(14 + headerSize + (extraMasks ? 12 : 0) + paletteBytes);

  std::vector<uint8_t> bits = s.rawBits;
  if (bits.empty()) {
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    const size_t stride = ((static_cast<size_t>(s.width) * s.bitCount + 31) / 32) * 4;
    bits.assign(stride * static_cast<size_t>(s.height), 0);
    for (int32_t y = 0; y < s.height; ++y) {
      // A bottom-up file stores the last row first: with height 3, row 0 of pixels lands in file
      // row 2.
      const int32_t fileRow = s.topDown ? y : s.height - 1 - y;
      uint8_t* row = bits.data() + static_cast<size_t>(fileRow) * stride;
      for (int32_t x = 0; x < s.width; ++x) {
        // Without rawBits, pixels must hold at least width x height values.
        const uint32_t v = s.pixels[static_cast<size_t>(y) * s.width + x];
        switch (s.bitCount) {
          // Below 8 bits the leftmost pixel takes the highest bits: at 4 bits, x = 0 fills the
          // upper half of the byte. OR-ing works because the rows start zeroed.
          case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
          case 2: row[x / 4] |= static_cast<uint8_t>((v & 3) << (6 - 2 * (x % 4))); break;
          case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
          case 8: row[x] = static_cast<uint8_t>(v); break;
          case 16: row[x * 2] = static_cast<uint8_t>(v); row[x * 2 + 1] = static_cast<uint8_t>(v >> 8); break;
          case 24:
            row[x * 3] = static_cast<uint8_t>(v);
            row[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
            break;
          case 32:
            for (int i = 0; i < 4; ++i) row[x * 4 + i] = static_cast<uint8_t>(v >> (8 * i));
            break;
        }
      }
    }
  }

  ByteWriter w;
  w.u8('B');
  w.u8('M');
  w.u32(static_cast<uint32_t>(offBits + bits.size()));
  w.u32(0);
  w.u32(offBits);
  w.u32(headerSize);
  if (s.coreHeader) {
    w.u16(static_cast<uint16_t>(s.width));
    w.u16(static_cast<uint16_t>(s.height));
    w.u16(1);
    w.u16(static_cast<uint16_t>(s.bitCount));
  } else {
    w.i32(s.width);
    w.i32(s.topDown ? -s.height : s.height);
    w.u16(1);
    w.u16(static_cast<uint16_t>(s.bitCount));
    w.u32(s.compression);
    w.u32(static_cast<uint32_t>(bits.size()));
    w.i32(2835);
    w.i32(2835);
    w.u32(s.colorsUsed);
    w.u32(0);
    if (headerSize > 40 || extraMasks) {
      w.u32(s.masks[0]);
      w.u32(s.masks[1]);
      w.u32(s.masks[2]);
    }
    // Alpha mask and the rest of the larger headers stay zero.
    const size_t written = extraMasks ? 52 : headerSize > 40 ? 52 : 40;
    // The 52 bytes are the 40-byte base plus three masks, so a 108-byte header gets 56 zeros here
    // and a 40-byte one gets none.
    for (size_t i = written; i < headerSize; ++i) w.u8(0);
  }
  for (uint32_t c : s.palette) {
    w.u8(static_cast<uint8_t>(c));
    w.u8(static_cast<uint8_t>(c >> 8));
    w.u8(static_cast<uint8_t>(c >> 16));
    if (entry == 4) w.u8(0);
  }
  w.write(bits.data(), bits.size());
  return w.bytes();
}

std::vector<uint8_t> WriteBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& rgb) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bitCount = 24;
  s.pixels = rgb;
  return WriteBmp(s);
}

namespace {

// libpng hands over the file in pieces, so each call appends to the vector given to
// png_set_write_fn.
void WriteToVector(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Passed in place of null, which would make libpng fall back to a flush that expects a stdio file.
void FlushNothing(png_structp) {}

// Samples per pixel for a PNG colour type; grey, palette and unlisted types count as one.
int Channels(int colorType) {
  switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// Packs the samples into PNG rows (big-endian 16-bit, MSB-first packing).
std::vector<std::vector<uint8_t>> PackRows(const PngSpec& s) {
  const int ch = Channels(s.colorType);
  const size_t rowBytes = (static_cast<size_t>(s.width) * ch * s.bitDepth + 7) / 8;
  std::vector<std::vector<uint8_t>> rows(s.height, std::vector<uint8_t>(rowBytes, 0));
  for (uint32_t y = 0; y < s.height; ++y) {
    for (size_t i = 0; i < static_cast<size_t>(s.width) * ch; ++i) {
      const uint16_t v = s.samples[y * static_cast<size_t>(s.width) * ch + i];
      uint8_t* r = rows[y].data();
      switch (s.bitDepth) {
        case 16: r[i * 2] = static_cast<uint8_t>(v >> 8); r[i * 2 + 1] = static_cast<uint8_t>(v); break;
        case 8: r[i] = static_cast<uint8_t>(v); break;
        default: {
          // For depth 2, sample 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. A
          // sample must fit its depth, or it would spill into its left neighbour.
          const size_t bit = i * s.bitDepth;
          r[bit / 8] |= static_cast<uint8_t>(v << (8 - s.bitDepth - bit % 8));
        }
      }
    }
  }
  return rows;
}

// libpng reports errors by jumping back to the setjmp below. The vectors belong to the caller so
// that no destructor is skipped by that jump.
bool Encode(const PngSpec& s, std::vector<png_bytep>& pointers,
            std::vector<png_color>& plte, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, WriteToVector, FlushNothing);
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (s.colorType == 3) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  // One zero alpha clears palette entry 0 and leaves the others opaque; for grey or RGB the zero
  // colour, black, becomes the transparent one.
  png_byte trnsAlpha[1] = {0};
  png_color_16 trnsColour{};
  if (s.withTrns) {
    if (s.colorType == 3) png_set_tRNS(png, info, trnsAlpha, 1, nullptr);
    else png_set_tRNS(png, info, nullptr, 0, &trnsColour);
  }
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> WritePng(const PngSpec& s) {
  // The row pointers refer into rows, so it must stay alive and unchanged until Encode returns.
  auto rows = PackRows(s);
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  std::vector<png_color> plte;
  for (uint32_t c : s.palette)
    plte.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  std::vector<uint8_t> out;
  // A failure midway can leave part of a file in out, so it is emptied.
  if (!Encode(s, pointers, plte, out)) out.clear();
  return out;
}

std::vector<uint8_t> WritePngRgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha) {
  PngSpec s;
  s.width = width;
  s.height = height;
  s.colorType = alpha ? 6 : 2;
  // Samples go in channel order, not packed order: 0x80FF0000 becomes 255, 0, 0 and, with alpha,
  // 128.
  for (uint32_t p : argb) {
    s.samples.push_back(static_cast<uint16_t>((p >> 16) & 0xFF));
    s.samples.push_back(static_cast<uint16_t>((p >> 8) & 0xFF));
    s.samples.push_back(static_cast<uint16_t>(p & 0xFF));
    if (alpha) s.samples.push_back(static_cast<uint16_t>(p >> 24));
  }
  return WritePng(s);
}

}  // namespace hv::test
