#include "engine/interpreter.h"

#include "commands/command_table.h"
#include "engine/object_table.h"

namespace hv {

int64_t g_commandsPerRun = kDefaultCommandsPerRun;

// Commands left to the object whose run is in progress, and how deeply runs
// and calls are nested; the budget is renewed by an outermost run only, so a
// nested run cannot lift the cap of the one around it.
static int64_t g_commandsLeft = kDefaultCommandsPerRun;
static int32_t g_runDepth = 0;

// Runs commands of program on obj from its current program counter until the
// counter leaves 0..49 or the budget is spent.  Records are looked up again
// after every command, since a command may change any of them.
static void RunCommands(int32_t obj, int32_t program) {
  for (;;) {
    ObjectRecord* self = g_objects.at(obj);
    const ObjectRecord* prog = g_objects.at(program);
    if (!self || !prog) return;
    const int32_t pc = self->programCounter();
    if (pc < 0 || pc >= kProgramCommands) return;
    if (g_commandsLeft <= 0) return;
    --g_commandsLeft;
    const EventCommand c = prog->command(pc);
    RunCommand(c.id, obj, c.a1, c.a2, c.a3, c.a4);
    self = g_objects.at(obj);
    if (!self) return;
    const int64_t next = static_cast<int64_t>(self->programCounter()) + 1;
    self->set_programCounter(static_cast<int32_t>(static_cast<uint32_t>(next)));
    if (next < 0 || next >= kProgramCommands) return;
  }
}

// Enters one level of runs and calls; false when the nesting cap is reached.
static bool EnterRun() {
  if (g_runDepth >= kMaxCallDepth) return false;
  if (g_runDepth == 0) g_commandsLeft = g_commandsPerRun;
  ++g_runDepth;
  return true;
}

void RunEventProgram(int32_t obj, int32_t program) {
  ObjectRecord* self = g_objects.at(obj);
  if (!self || !EnterRun()) return;
  self->set_programCounter(0);
  RunCommands(obj, program);
  --g_runDepth;
}

void CallEventProgram(int32_t obj, int32_t program) {
  const ObjectRecord* prog = g_objects.at(program);
  ObjectRecord* self = g_objects.at(obj);
  if (!prog || prog->kind() != kKindProgram || !self) return;
  if (!EnterRun()) return;
  const int32_t saved = self->programCounter();
  self->set_programCounter(0);
  RunCommands(obj, program);
  if (ObjectRecord* again = g_objects.at(obj)) again->set_programCounter(saved);
  --g_runDepth;
}

}  // namespace hv
