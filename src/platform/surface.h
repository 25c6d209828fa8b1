// Memory surfaces standing in for display surfaces: width, height, pitch,
// 32-bit XRGB8888 or 16-bit RGB565/RGB555 pixels and an optional source
// colour key.  Surfaces are never lost; new ones are zero-filled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace hv::platform {

enum class PixelFormat : uint8_t { XRGB8888, RGB565, RGB555 };

inline int BytesPerPixel(PixelFormat f) { return f == PixelFormat::XRGB8888 ? 4 : 2; }

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
};

class Surface {
 public:
  Surface(int width, int height, PixelFormat format);

  int width() const { return width_; }
  int height() const { return height_; }
  int pitch() const { return pitch_; }  // bytes per row
  PixelFormat format() const { return format_; }
  int bytesPerPixel() const { return BytesPerPixel(format_); }
  Rect bounds() const { return Rect{0, 0, width_, height_}; }

  // Direct pixel access (the "lock"); rows are pitch() bytes apart.
  uint8_t* pixels() { return pixels_.data(); }
  const uint8_t* pixels() const { return pixels_.data(); }
  template <typename P>
  P* row(int y) { return reinterpret_cast<P*>(pixels_.data() + static_cast<size_t>(y) * pitch_); }
  template <typename P>
  const P* row(int y) const { return reinterpret_cast<const P*>(pixels_.data() + static_cast<size_t>(y) * pitch_); }

  // Read/write one native pixel; coordinates outside give 0 / are ignored.
  uint32_t getPixel(int x, int y) const;
  void setPixel(int x, int y, uint32_t value);

  // Source colour key: pixels equal to it are not copied by keyed blits.
  void setColorKey(uint32_t key) { hasKey_ = true; key_ = key; }
  void clearColorKey() { hasKey_ = false; }
  bool hasColorKey() const { return hasKey_; }
  uint32_t colorKey() const { return key_; }

  // Fills r (clipped to the surface) with a native pixel value.
  void fill(const Rect& r, uint32_t value);
  void fillAll(uint32_t value) { fill(bounds(), value); }

 private:
  int width_, height_, pitch_;
  PixelFormat format_;
  bool hasKey_ = false;
  uint32_t key_ = 0;
  std::vector<uint8_t> pixels_;
};

enum BltFlags : uint32_t {
  kBltNone = 0,
  kBltSrcColorKey = 1,  // skip source pixels equal to the source's key
};

// Copies src rectangle of src to dst rectangle of dst, stretching with
// nearest-neighbour sampling when the sizes differ.  Refuses (returns false,
// nothing drawn) any rectangle that is empty or not inside its surface.
// A blit onto its own surface behaves like memmove.  Both surfaces must have
// the same pixel format.
bool Blt(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect, uint32_t flags);

// Unstretched copy of srcRect to (x, y); same refusal rules as Blt.
bool BltFast(Surface& dst, int x, int y, const Surface& src, const Rect& srcRect, uint32_t flags);

}  // namespace hv::platform
