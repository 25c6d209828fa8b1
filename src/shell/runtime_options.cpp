#include "shell/runtime_options.h"

namespace hv {

RuntimeOptions g_options;

}  // namespace hv
