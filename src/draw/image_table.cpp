#include "draw/image_table.h"

namespace hv {

ImageSlot ImageTable[kImageSlots];
int32_t ImageBitmapWidth[kImageSlots] = {};
int32_t ImageBitmapHeight[kImageSlots] = {};

}  // namespace hv
