// The screen state is defined by the screen set-up; until that code is part
// of the build this weak definition stands in, and the real one replaces it.
#include "draw/screen.h"

namespace hv {
__attribute__((weak)) ScreenState g_screen;
}
