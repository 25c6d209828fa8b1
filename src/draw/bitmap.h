// The BMP readers of the decoded bitmaps (platform/decoded_image.h) the
// image loaders copy into surfaces.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/decoded_image.h"

namespace hv {

// Reads a Windows bitmap file (starting with "BM"); false, leaving out
// empty, for anything that is not a sound bitmap of a supported form.
bool DecodeBmp(std::span<const uint8_t> file, Dib& out);
// Reads the rest of a file whose first byte was the marker "H": a complete
// bitmap file whose signature is not checked, offsets counted from the
// byte after the marker.  A PNG behind the marker is not a bitmap.
bool DecodeMarkedBmp(std::span<const uint8_t> afterMarker, Dib& out);

}  // namespace hv
