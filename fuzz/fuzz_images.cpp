// The image readers on arbitrary bytes: the BMP reader (plain and behind
// the "H" marker), the PNG reader, and the copy of whatever decodes into
// surfaces of each screen format.
#include <cstddef>
#include <cstdint>

#include "draw/bitmap.h"
#include "draw/image_table.h"

namespace {

void CopyEverywhere(const hv::Dib& d) {
  // Large (but allowed) images are decoded but not copied, to keep runs fast.
  if (static_cast<int64_t>(d.width) * d.height > (1 << 20)) return;
  for (auto f : {hv::platform::PixelFormat::XRGB8888, hv::platform::PixelFormat::RGB565}) {
    hv::platform::Surface same(d.width, d.height, f);
    hv::elDraw::CopyBitmapToSurface(d, same);
    hv::platform::Surface stretched(7, 3, f);
    hv::elDraw::CopyBitmapToSurface(d, stretched);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  hv::Dib d;
  if (hv::DecodeBmp(bytes, d)) CopyEverywhere(d);
  if (size > 0 && hv::DecodeMarkedBmp(bytes.subspan(1), d)) CopyEverywhere(d);
  if (hv::DecodePng(bytes, d)) CopyEverywhere(d);
  return 0;
}
