// The event interpreter: runs the 50 commands of an event program through
// the command table for one object, and calls programs as subroutines.
#pragma once

#include <cstdint>

namespace hv {

// A program may jump backwards forever or call itself without end.  One
// object's run ends for the frame after this many commands (calls included),
// and a call nested this deep is not made.  Far beyond what any game does.
constexpr int64_t kDefaultCommandsPerRun = 1'000'000;
constexpr int32_t kMaxCallDepth = 256;
// The command cap in force (the fuzz target lowers it to keep runs short).
extern int64_t g_commandsPerRun;

// The program run of the move modes: program counter := 0, then command PC
// of record program, PC + 1, while PC lies in 0..49.  The caller checks that
// program is an event program.
void RunEventProgram(int32_t obj, int32_t program);

// A subroutine call: when record program is an event program, runs it on obj
// from command 0 with obj's program counter saved and restored around it.
void CallEventProgram(int32_t obj, int32_t program);

}  // namespace hv
