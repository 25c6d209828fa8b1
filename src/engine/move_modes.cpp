#include "engine/move_modes.h"

#include "core/int_math.h"
#include "engine/object_init.h"
#include "engine/interpreter.h"
#include "engine/object_table.h"
#include "engine/variables.h"

namespace hv {

MoveModeFn MoveModeTable[kMoveModeCount] = {};

static void MoveModePaused(int32_t) {}

void FillMoveModeTable() {
  for (auto& e : MoveModeTable) e = MoveModePaused;
  MoveModeTable[0] = MoveModePathOnly;
  MoveModeTable[1] = MoveModeProgram;
  MoveModeTable[2] = MoveModeFollowMouse;
  MoveModeTable[3] = MoveModeProgramOnly;
  MoveModeTable[6] = MoveModeAnimOnce;
  MoveModeTable[8] = MoveModeAnimLoop;
  MoveModeTable[10] = MoveModeFollowParent;
}

void RunPlainObject(int32_t index) {
  const ObjectRecord* r = g_objects.at(index);
  if (!r) return;
  const int32_t mode = r->moveMode();
  if (mode >= 0 && mode < kMoveModeCount && MoveModeTable[mode]) MoveModeTable[mode](index);
}

// The first-run initialisation of every active mode: CmdInitObject while
// cScrCnt is 0.  Returns true when it ran.
static bool InitIfFresh(int32_t index) {
  const ObjectRecord* r = g_objects.at(index);
  if (!r || r->cScrCnt() != 0) return false;
  CmdInitObject(index, 0, 0, 0, 0);
  return true;
}

// cScrCnt += 1 when the object ends its update running.
static void CountRunIfRunning(int32_t index) {
  ObjectRecord* r = g_objects.at(index);
  if (r && r->state() == kStateRunning) r->set_cScrCnt(WrapAdd(r->cScrCnt(), 1));
}

static void StepPathIfAny(int32_t index) {
  const ObjectRecord* r = g_objects.at(index);
  if (r && r->cPthEvt() != 0) PathFollowStep(index);
}

static void ApplyVelocity(int32_t index) {
  ObjectRecord* r = g_objects.at(index);
  if (!r) return;
  r->set_cXnpos(r->cXnpos() + r->cXadd());
  r->set_cYnpos(r->cYnpos() + r->cYadd());
  r->set_cZnpos(r->cZnpos() + r->cZadd());
}

// The record's program when it is an event program, else -1.
static int32_t ProgramOf(int32_t index) {
  const ObjectRecord* r = g_objects.at(index);
  if (!r) return -1;
  const int32_t p = r->program();
  const ObjectRecord* prog = g_objects.at(p);
  return (prog && prog->kind() == kKindProgram) ? p : -1;
}

// Mode 0: path only.
void MoveModePathOnly(int32_t index) {
  if (!g_objects.at(index)) return;
  InitIfFresh(index);
  const ObjectRecord* r = g_objects.at(index);
  if (!r || r->state() != kStateRunning) return;
  StepPathIfAny(index);
  if (ObjectRecord* again = g_objects.at(index)) again->set_cScrCnt(WrapAdd(again->cScrCnt(), 1));
}

// Mode 1: path and velocity while running, then the program in either state.
void MoveModeProgram(int32_t index) {
  const int32_t program = ProgramOf(index);
  if (program < 0) return;
  InitIfFresh(index);
  const ObjectRecord* r = g_objects.at(index);
  if (r && r->state() == kStateRunning) {
    StepPathIfAny(index);
    ApplyVelocity(index);
  }
  RunEventProgram(index, program);
  CountRunIfRunning(index);
}

// Mode 2: the next position follows the mouse every frame, in any state.
void MoveModeFollowMouse(int32_t index) {
  if (InitIfFresh(index)) {
    const ObjectRecord* r = g_objects.at(index);
    if (r) MoveCursorToClientPoint(r->cInitX(), r->cInitY());
  }
  ObjectRecord* r = g_objects.at(index);
  if (!r) return;
  r->set_cXnpos(GetVariable(76, *r));  // sMse_X
  r->set_cYnpos(GetVariable(77, *r));  // sMse_Y
  if (r->animSet() != 0 && r->state() == kStateRunning) {
    AnimStepForwardWrap(*r);
    if (ObjectRecord* again = g_objects.at(index)) again->set_cScrCnt(WrapAdd(again->cScrCnt(), 1));
  }
}

// Mode 3: the program only.
void MoveModeProgramOnly(int32_t index) {
  const int32_t program = ProgramOf(index);
  if (program < 0) return;
  InitIfFresh(index);
  RunEventProgram(index, program);
  CountRunIfRunning(index);
}

// Modes 6 and 8: path, velocity and one animation step while running; mode 6
// stops the object on the step that wraps the animation.
static void MoveModeAnim(int32_t index, bool once) {
  ObjectRecord* r = g_objects.at(index);
  if (!r || r->animSet() == 0) return;
  if (InitIfFresh(index)) {
    if (ObjectRecord* again = g_objects.at(index)) again->set_cAnmCnt(again->cAnimSp());
  }
  r = g_objects.at(index);
  if (!r || r->state() != kStateRunning) return;
  StepPathIfAny(index);
  ApplyVelocity(index);
  r = g_objects.at(index);
  if (!r) return;
  const int32_t stepped = AnimStepForwardWrap(*r);
  r = g_objects.at(index);
  if (!r) return;
  if (once && stepped == 0) r->set_state(kStateStopped);
  r->set_cScrCnt(WrapAdd(r->cScrCnt(), 1));
}

void MoveModeAnimOnce(int32_t index) { MoveModeAnim(index, true); }
void MoveModeAnimLoop(int32_t index) { MoveModeAnim(index, false); }

// Mode 10: position from the parent plus the initial offset; shown only
// while the parent runs and shows the object's parent frame.
void MoveModeFollowParent(int32_t index) {
  const ObjectRecord* r = g_objects.at(index);
  if (!r || r->cParent() == 0) return;
  InitIfFresh(index);
  ObjectRecord* self = g_objects.at(index);
  if (!self) return;
  const ObjectRecord* parent = g_objects.at(static_cast<int64_t>(index) + self->cParent());
  if (!parent) return;
  self->set_cXnpos(parent->cXnpos() + static_cast<float>(self->cInitX()));
  self->set_cYnpos(static_cast<float>(self->cInitY()) + parent->cYnpos());
  const bool shown = parent->state() == kStateRunning && parent->cNowFrm() == self->parentFrame();
  self->set_state(shown ? kStateRunning : kStateStopped);
  CountRunIfRunning(index);
}

}  // namespace hv
