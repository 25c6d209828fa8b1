// The object pass: once per frame every live record of the scene goes to
// the processor of its kind, plain objects outside layers are drawn right
// after their update, the frame parity and frame-skip flags are kept, and
// the next positions are committed.
#pragma once

#include <cstdint>

namespace hv {

constexpr int kObjectKindCount = 17;

using ObjectKindProcessor = void (*)(int32_t index);

// Indexed by ObjectKind (0..16); filled once at game start.
extern ObjectKindProcessor ObjectKindTable[kObjectKindCount];

// Every entry := no-op; then kind 1 (plain objects) and 11..14 (layers, map
// layers, sorted layers).  The particle systems fill kinds 15 and 16
// (FillParticleTables).
void FillObjectKindTable();

// Runs the processor of kind for record index; kinds outside the table do
// nothing.
inline void RunObjectKind(int64_t kind, int32_t index) {
  if (kind >= 0 && kind < kObjectKindCount && ObjectKindTable[kind]) ObjectKindTable[kind](index);
}

// One frame of the object pass over the current object table.
void ProcessObjectsFrame();

// cEvtID (variable 9): the record the object pass is running; N after the
// pass.  Variables that work relative to the current object read it.
extern int32_t g_currentObject;
// dHalfAB (variable 7): the frame parity flag, 0 or 1, toggled every frame
// that is not skipped.  The scene unload sets it to 1.
extern int32_t g_halfAB;
// Set when this frame was judged late (only while g_frameSkipMode is on):
// layers and emitters skip their drawing, the frame loop its wait and present.
extern bool g_frameSkip;
// sFrmSkp (variable 95): frame-skip measuring on when non-zero; 0 at start.
extern int32_t g_frameSkipMode;

// The millisecond clock of the frame-skip test (32 bits, unsigned
// differences): the platform clock, or a fake one put here by tests.
using MillisecondClock = uint32_t (*)();
extern MillisecondClock g_objectPassClock;
// Both frame-skip time stamps := 0, as at start.
void ResetFrameSkipStamps();

// The layer kinds 11-14 are filled by the draw family, the emitter kinds
// 15 and 16 by the particle family.

// When 3D is usable: texture filtering of stage 0 := point for minification
// and magnification, before the pass draws an object itself.  The selector
// is filled by the 3D layer's draw-kind fill (null without a usable device).
extern void (*PointFilterSelector)();
void SelectPointFilteringForObjectDraw();

// When 3D is usable: texture filtering of stage 0 := min for minification
// and mag for magnification (1 point, 2 linear), kept in the filter state;
// the layers and the emitters pick theirs from their records.  Filled by the
// same fill as the point selector; without it nothing changes.
constexpr int32_t kTextureFilterPoint = 1;
constexpr int32_t kTextureFilterLinear = 2;
extern void (*TextureFilterSelector)(int32_t min, int32_t mag);
void SelectTextureFilteringForDraw(int32_t min, int32_t mag);

}  // namespace hv
