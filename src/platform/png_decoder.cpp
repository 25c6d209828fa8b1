// PNG reader on libpng.  The image comes out as the bitmap the loaders
// expect: RGB as 24 bits and RGB with alpha as 32 bits in blue-green-red
// order, palette and grey images as indices with a palette of 2^bits entries
// (2-bit images widened to 4 bits, 16-bit grey stripped to 8), grey with
// alpha as plain 8-bit grey.  Any libpng error fails this image only.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/decoded_image.h"

namespace hv {

namespace {

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// A read that cannot deliver every byte asked for is a decoding error.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "unexpected end of data");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

struct PngLayout {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  size_t channels = 0;  // bytes per pixel after the transforms
  int bitCount = 0;     // of the resulting bitmap
};

// Every libpng call happens here.  The caller owns all buffers, and nothing
// with a destructor lives in this frame or in the read callback, so libpng's
// longjmp on an error skips no destructor.
bool ReadPngImage(PngSource& src, PngLayout& layout, std::vector<uint8_t>& rows, std::vector<png_bytep>& rowPointers,
                  std::vector<uint32_t>& palette) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, ReadFromMemory);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &layout.width, &layout.height, &layout.depth, &layout.colorType, &interlace, nullptr,
               nullptr);
  if (!ImageSizeAllowed(layout.width, layout.height)) png_error(png, "image too large");

  switch (layout.colorType) {
    case PNG_COLOR_TYPE_RGB_ALPHA: layout.channels = 4; layout.bitCount = 32; break;
    case PNG_COLOR_TYPE_RGB: layout.channels = 3; layout.bitCount = 24; break;
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      layout.channels = 1;
      layout.bitCount = layout.depth == 2 ? 4 : layout.depth == 16 ? 8 : layout.depth;
      break;
    default: png_error(png, "unknown colour type");
  }
  if (layout.depth == 16) png_set_strip_16(png);
  // One byte per index; 2-bit values then sit in a 4-bit bitmap unchanged.
  if (layout.depth < 8) png_set_packing(png);
  if (layout.colorType == PNG_COLOR_TYPE_RGB || layout.colorType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
  if (layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != layout.channels * layout.width) png_error(png, "unexpected row layout");

  const size_t entries = size_t{1} << layout.bitCount;
  if (layout.channels == 1) {
    palette.assign(entries, 0);
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
      png_colorp plte = nullptr;
      int count = 0;
      if (png_get_PLTE(png, info, &plte, &count) == 0) count = 0;
      for (int i = 0; i < count && static_cast<size_t>(i) < entries; ++i)
        palette[i] = static_cast<uint32_t>(plte[i].blue) | static_cast<uint32_t>(plte[i].green) << 8 |
                     static_cast<uint32_t>(plte[i].red) << 16;
    } else {
      const int rampBits = layout.depth == 16 ? 8 : layout.depth;
      const uint32_t n = 1u << rampBits;
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t v = i * 255 / (n - 1);
        palette[i] = v | v << 8 | v << 16;
      }
    }
  }
  rows.resize(rowBytes * layout.height);
  rowPointers.resize(layout.height);
  for (png_uint_32 y = 0; y < layout.height; ++y) rowPointers[y] = rows.data() + rowBytes * y;
  png_read_image(png, rowPointers.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, Dib& out) {
  out = Dib{};
  PngSource src{bytes.data(), bytes.size(), 0};
  PngLayout layout;
  std::vector<uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  std::vector<uint32_t> palette;
  if (!ReadPngImage(src, layout, rows, rowPointers, palette)) return false;
  Dib d;
  d.width = static_cast<int32_t>(layout.width);
  d.height = static_cast<int32_t>(layout.height);
  d.bitCount = layout.bitCount;
  d.indexed = layout.channels == 1;
  d.palette = std::move(palette);
  if (layout.channels == 3) {
    const size_t n = static_cast<size_t>(layout.width) * layout.height;
    d.pixels.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(&d.pixels[i * 4], &rows[i * 3], 3);
      d.pixels[i * 4 + 3] = 0;
    }
  } else {
    d.pixels = std::move(rows);
  }
  out = std::move(d);
  return true;
}

}  // namespace hv
