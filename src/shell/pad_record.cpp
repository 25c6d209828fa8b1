#include "shell/pad_record.h"

namespace hv {

PadRecord g_pads[kPadRecords]{};

}  // namespace hv
