#include "engine/dispatch_tables.h"

#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/variables.h"

namespace hv {

void CmdNop(int32_t, int32_t, int32_t, int32_t, int32_t) {}

CommandHandler CommandTable[kCommandCount] = {};

// Every entry holds CmdNop from program start, so the table never has an
// empty slot, even before it is filled.
[[maybe_unused]] static const bool s_tableStartsAsNops = [] {
  for (auto& e : CommandTable) e = CmdNop;
  return true;
}();

DrawKindRenderer DrawKindTable[kDrawKindCount] = {};

void FillEngineTables() {
  FillObjectKindTable();
  FillMoveModeTable();
  FillVariableGetterTable();
  FillVariableSetterTable();
}

}  // namespace hv
