#include "engine/interpreter.h"

#include <algorithm>

#include "engine/dispatch_tables.h"
#include "engine/object_table.h"

namespace hv {

int64_t g_commandsPerRun = kDefaultCommandsPerRun;

// Commands left to the object whose run is in progress, and how deeply runs
// and calls are nested; the budget is renewed by an outermost run only, so a
// nested run cannot lift the cap of the one around it.
static int64_t g_commandsLeft = kDefaultCommandsPerRun;
static int32_t g_runDepth = 0;

int64_t g_frameWorkPerFrame = kDefaultFrameWork;
// This frame's budget, and what the outermost run in progress started with.
static int64_t g_frameWorkLeft = kDefaultFrameWork;
static int64_t g_runStartedWith = 0;

void StartFrameWork() { g_frameWorkLeft = g_frameWorkPerFrame; }

int64_t FrameWorkLeft() {
  return g_runDepth > 0 ? g_frameWorkLeft - (g_runStartedWith - g_commandsLeft) : g_frameWorkLeft;
}

void ChargeWork(int64_t units) {
  if (g_runDepth == 0 || units <= 0) return;
  g_commandsLeft = units >= g_commandsLeft ? 0 : g_commandsLeft - units;
}

// The first command from `from` on whose id is not 0, or 50; ids are tested
// four at a time while the rest of the program allows.
static int32_t EndOfNops(const int32_t* words, int32_t from) {
  constexpr int32_t k = programf::kWordsPerCommand;
  int32_t end = from;
  while (end + 4 <= kProgramCommands) {
    const int32_t* c = words + k * end;
    if ((c[0] | c[k] | c[2 * k] | c[3 * k]) != 0) break;
    end += 4;
  }
  while (end < kProgramCommands && words[k * end] == 0) ++end;
  return end;
}

// The program counter word of record self and the command words of record
// prog, or false when either index lies outside the table.
static bool Locate(uint64_t self, uint64_t prog, int32_t*& pcWord, const int32_t*& words) {
  ObjectRecord* base = g_objects.records.data();
  const uint64_t n = g_objects.records.size();
  if (self >= n || prog >= n) return false;
  pcWord = &base[self].w[rf::programCounter];
  words = &base[prog].w[programf::kFirstWord];
  return true;
}

// Runs commands of program on obj from its current program counter until the
// counter leaves 0..49 or the budget is spent.  The two records are looked
// up again after every command, since a command may change any record; a run
// of id-0 commands (the no-ops that fill the unused end of most programs) is
// stepped over without dispatch, each still counting toward the budget.
static void RunCommands(int32_t obj, int32_t program) {
  // Negative indices become huge unsigned ones and fail the range tests.
  const uint64_t self = static_cast<uint32_t>(obj);
  const uint64_t prog = static_cast<uint32_t>(program);
  int32_t* pcWord;
  const int32_t* words;
  if (!Locate(self, prog, pcWord, words)) return;
  int32_t pc = *pcWord;
  for (;;) {
    if (pc < 0 || pc >= kProgramCommands) return;
    if (words[programf::kWordsPerCommand * pc] == 0) {
      const int32_t end = EndOfNops(words, pc + 1);
      if (end - pc > g_commandsLeft) {
        *pcWord = pc + static_cast<int32_t>(g_commandsLeft);
        g_commandsLeft = 0;
        return;
      }
      g_commandsLeft -= end - pc;
      pc = end;
      *pcWord = pc;
      if (pc == kProgramCommands) return;
    }
    if (g_commandsLeft <= 0) return;
    --g_commandsLeft;
    const int32_t* c = words + programf::kWordsPerCommand * pc;
    const uint32_t id = static_cast<uint32_t>(c[0]);
    if (id < static_cast<uint32_t>(kCommandCount)) CommandTable[id](obj, c[1], c[2], c[3], c[4]);
    if (!Locate(self, prog, pcWord, words)) return;
    const int64_t next = static_cast<int64_t>(*pcWord) + 1;
    *pcWord = static_cast<int32_t>(static_cast<uint32_t>(next));
    if (next < 0 || next >= kProgramCommands) return;
    pc = static_cast<int32_t>(next);
  }
}

// Enters one level of runs and calls; false when the nesting cap is reached.
static bool EnterRun() {
  if (g_runDepth >= kMaxCallDepth) return false;
  if (g_runDepth == 0) {
    g_commandsLeft = std::max<int64_t>(0, std::min(g_commandsPerRun, g_frameWorkLeft));
    g_runStartedWith = g_commandsLeft;
  }
  ++g_runDepth;
  return true;
}

// Leaves one level; the outermost run hands what it used to the frame.
static void LeaveRun() {
  if (--g_runDepth == 0) g_frameWorkLeft -= g_runStartedWith - g_commandsLeft;
}

void RunEventProgram(int32_t obj, int32_t program) {
  ObjectRecord* self = g_objects.at(obj);
  if (!self || !EnterRun()) return;
  self->set_programCounter(0);
  RunCommands(obj, program);
  LeaveRun();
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
  LeaveRun();
}

}  // namespace hv
