// Bitmap resources built into the program.
#pragma once

#include <string_view>

#include "draw/bitmap.h"

namespace hv {

// The built-in bitmap named `name` (compared without regard to case); false
// when the program has none of that name.
bool FindBuiltinBitmap(std::string_view name, Dib& out);

}  // namespace hv
