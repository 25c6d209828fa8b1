// Move modes: the fixed routine that updates a plain object each frame
// (path, velocity, animation, program, parent, mouse), chosen by the
// object's move mode through MoveModeTable.
#pragma once

#include <cstdint>

#include "engine/object_record.h"

namespace hv {

constexpr int kMoveModeCount = 12;

using MoveModeFn = void (*)(int32_t index);

// Indexed by the record's move mode (0..11); filled once at game start.
extern MoveModeFn MoveModeTable[kMoveModeCount];

// Stores the twelve modes; 4, 5, 7, 9 and 11 are the paused forms of 1, 3,
// 6, 8 and 0 and do nothing.
void FillMoveModeTable();

// ObjectKindTable entry 1: the move mode of record index; modes outside the
// table do nothing.
void RunPlainObject(int32_t index);

void MoveModePathOnly(int32_t index);      // 0
void MoveModeProgram(int32_t index);       // 1
void MoveModeFollowMouse(int32_t index);   // 2
void MoveModeProgramOnly(int32_t index);   // 3 (also run for particle programs)
void MoveModeAnimOnce(int32_t index);      // 6
void MoveModeAnimLoop(int32_t index);      // 8
void MoveModeFollowParent(int32_t index);  // 10

// Call-outs of the move modes built by other families.
// One step of the object along its path record.
void PathFollowStep(int32_t index);
// One forward animation step that wraps from the last frame to the first;
// 0 on the wrapping step, else non-zero (also left in cRetVal).
int32_t AnimStepForwardWrap(ObjectRecord& rec);
// The other three animation steppers: forward holding on the last frame,
// backward wrapping to the last frame, backward holding on the first.
int32_t AnimStepForwardHold(ObjectRecord& rec);
int32_t AnimStepBackwardWrap(ObjectRecord& rec);
int32_t AnimStepBackwardHold(ObjectRecord& rec);
// One emission of emitter record index, as the fire-emitter path point asks:
// the particle family stores its emission here when it fills its rows of
// the engine's tables; until then the point only sets the area origin.
using EmitterEmitFn = void (*)(int32_t index);
extern EmitterEmitFn EmitterEmitEntry;
// Moves the system cursor to the point (x, y) of the game window's client area.
void MoveCursorToClientPoint(int32_t x, int32_t y);

}  // namespace hv
