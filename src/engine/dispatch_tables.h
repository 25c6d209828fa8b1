// The dispatch tables the engine calls through: the command table the
// interpreter runs and the draw-kind table the object pass draws by.  The
// engine declares them; the behaviour folders fill their rows at game start
// (FillCommandTable in commands, the draw-kind fills in draw).  The object-
// kind and move-mode tables are in engine/object_pass.h and
// engine/move_modes.h.
#pragma once

#include <cstdint>

namespace hv {

// The 298-slot command table: every event command id maps to a handler
// taking the running object's index and the four operands.
constexpr int kCommandCount = 298;

using CommandHandler = void (*)(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

// No entry is ever empty: every slot holds CmdNop from program start.
extern CommandHandler CommandTable[kCommandCount];

// Runs command id for object obj; ids outside the table do nothing.
inline void RunCommand(int32_t id, int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (id >= 0 && id < kCommandCount && CommandTable[id]) CommandTable[id](obj, a1, a2, a3, a4);
}

void CmdNop(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

// The draw-kind table: 49 renderers indexed by an object's dDrawFn, each
// drawing the object once onto the current drawing target.
constexpr int kDrawKindCount = 49;

using DrawKindRenderer = void (*)(int32_t obj);

extern DrawKindRenderer DrawKindTable[kDrawKindCount];

// Runs the renderer of draw kind k for object obj; kinds outside the table
// draw nothing.
inline void DrawObjectKind(int32_t k, int32_t obj) {
  if (k >= 0 && k < kDrawKindCount && DrawKindTable[k]) DrawKindTable[k](obj);
}

// The engine's own rows: the object-kind and move-mode tables and the
// variable getters and setters.
void FillEngineTables();

}  // namespace hv
