// The present command: shows the finished back buffer now, for games that
// present by command (sRefrsh = 0) or show intermediate pictures.
#include "commands/handlers.h"
#include "draw/screen.h"
#include "engine/interpreter.h"

namespace hv {

// Command 142, any operands.
void CmdPresent(int32_t, int32_t, int32_t, int32_t, int32_t) {
  ChargeWork(kWorkPresent);
  elDraw::PresentFrame();
}

}  // namespace hv
