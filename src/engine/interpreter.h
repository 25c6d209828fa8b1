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

// The work of one frame's object pass is bounded too, so that no program,
// however many objects loop, holds a frame for long.  Every command costs 1;
// commands that reach files, fill the screen or present charge more, in
// proportion to their work (ChargeWork).  Once a frame's budget is spent,
// the run in progress and every later run of that frame end as a run ends
// at its own cap.  Costs follow only from what the commands do, never from
// time, so the same program always stops at the same command.
constexpr int64_t kDefaultFrameWork = 5'000'000;
// The budget in force (tests and the fuzz target may change it).
extern int64_t g_frameWorkPerFrame;
// Work units of the costly commands: about one plain command each.
constexpr int64_t kWorkFileRead = 5'000;      // opening and reading a file
constexpr int64_t kWorkFileWrite = 100'000;   // a file written and synced to disk
constexpr int64_t kWorkPresent = 1'000'000;   // a present, which may wait for the display
constexpr int64_t WorkForBytesRead(int64_t bytes) { return bytes / 16; }
// Written bytes reach the disk before the write returns.
constexpr int64_t WorkForBytesWritten(int64_t bytes) { return bytes * 4; }
constexpr int64_t WorkForPixels(int64_t pixels) { return pixels / 8; }
constexpr int64_t WorkForMemory(int64_t bytes) { return bytes / 32; }

// Renews the budget: the object pass calls it at the start of every frame.
void StartFrameWork();
// Charges a command's work beyond its own 1 to the run in progress (nothing
// outside a run).
void ChargeWork(int64_t units);
// What is left of this frame's budget.
int64_t FrameWorkLeft();

// The program run of the move modes: program counter := 0, then command PC
// of record program, PC + 1, while PC lies in 0..49.  The caller checks that
// program is an event program.
void RunEventProgram(int32_t obj, int32_t program);

// A subroutine call: when record program is an event program, runs it on obj
// from command 0 with obj's program counter saved and restored around it.
void CallEventProgram(int32_t obj, int32_t program);

}  // namespace hv
