// The emitter record: an object record of kind 15 (running) or 16 (paused)
// whose data words hold the settings and run-time state of a particle
// system.  Some words hold single-precision floats (the derived steps and
// the time scale value); they are reached through the float accessors.
// This file is the only place that names the words by number.
#pragma once

#include <cstdint>

#include "engine/object_record.h"
#include "particles/emitter_arrays.h"

namespace hv {

// Every emitter field after the ring words: I(name, word) an int field,
// F(name, word) a float one.  The groups name their fields by a common
// prefix: HV_EM_RGB p -> pR, pG, pB; HV_EM_PAIR p -> pRange, pOffset; HV_EM_SIDES p ->
// pLeft, pTop, pRight, pBottom; HV_EM_CHILD p -> pChild, pBurst, pFlags;
// HV_EM_FADE p -> pFade, pA, pB, pTrailStep (float), pLifeStep (float); each
// group on consecutive words from the one given.
#define HV_EM_RGB(X, p, w) X(p##R, w) X(p##G, (w) + 1) X(p##B, (w) + 2)
#define HV_EM_PAIR(I, p, w) I(p##Range, w) I(p##Offset, (w) + 1)
#define HV_EM_SIDES(I, p, w) I(p##Left, w) I(p##Top, (w) + 1) I(p##Right, (w) + 2) I(p##Bottom, (w) + 3)
#define HV_EM_CHILD(I, p, w) I(p##Child, w) I(p##Burst, (w) + 1) I(p##Flags, (w) + 2)
#define HV_EM_FADE(I, F, p, w) I(p##Fade, w) I(p##A, (w) + 1) I(p##B, (w) + 2) F(p##TrailStep, (w) + 3) F(p##LifeStep, (w) + 4)
#define HV_EMITTER_FIELDS(I, F)                                                                                    \
  I(lifeSpan, 4) I(burstCount, 5) I(emissionInterval, 6)                                                           \
  I(areaX, 7) I(areaY, 8) I(areaWidth, 9) I(areaXOffset, 10) I(areaHeight, 11) I(areaYOffset, 12)                   \
  I(emissionAngle, 13) I(angleRange, 14) I(angleOffset, 15) I(speed, 16) I(speedRange, 17) I(speedOffset, 18)      \
  I(attractionX, 19) I(attractionY, 20) HV_EM_RGB(I, colourA, 21) HV_EM_RGB(I, colourB, 26)                              \
  I(turnRate, 29) I(acceleration, 30)                                                                              \
  HV_EM_PAIR(I, driftX, 31) HV_EM_PAIR(I, driftY, 33) HV_EM_PAIR(I, wanderX, 35) HV_EM_PAIR(I, wanderY, 37)                     \
  I(timeScale, 39) I(gravityY, 40) I(gravityX, 41) I(ringSegments, 42) I(ringSegmentStep, 43)                     \
  I(motionKind, 44) I(drawKind, 45) I(parent, 46) I(target, 47) I(intervalCounter, 48) I(oneShot, 49)             \
  I(liveCount, 50) I(parity, 51) HV_EM_RGB(F, trailStep, 52)                                                          \
  I(screenX, 55) I(screenY, 56) F(timeScaleValue, 57) I(wanderX, 58) I(wanderY, 59) HV_EM_RGB(F, lifeStep, 60)        \
  I(templateObj, 63) I(areaShape, 64) I(radiusRangeEnd, 65) I(radius, 66)                                          \
  I(circleAngle, 67) I(circleStep, 68) I(circleStepPerParticle, 69) I(circleAngleRange, 70)                        \
  I(circleAngleOffset, 71) I(angleStep, 72) I(angleStepPerParticle, 73)                                            \
  I(mapLayer, 74) I(solidLow, 75) I(solidHigh, 76) I(bounceFactor, 77) I(mapHitAction, 78) I(mirrorSource, 79)     \
  I(clipFlag, 80) HV_EM_SIDES(I, clip, 81) I(derivedFlag, 85) HV_EM_SIDES(I, useClip, 86)                               \
  I(spriteAngleFlags, 90) I(aimAtOrigin, 91) I(scriptedProgram, 92) HV_EM_FADE(I, F, alpha, 93)                       \
  I(wanderXLimit, 98) I(wanderYLimit, 99) I(smoothMin, 100) I(smoothMag, 101) I(centredFan, 102)                   \
  I(centredCircle, 103) I(cullFlag, 104) I(cullMargin, 105) I(speedMax, 106) I(speedMin, 107) I(speedStep, 108)    \
  I(preStep, 109) I(aimObject, 110) I(originCompensation, 111) HV_EM_CHILD(I, birth, 112) HV_EM_CHILD(I, death, 115)     \
  I(ringCursor, 118) I(prevScreenX, 119) I(prevScreenY, 120) HV_EM_FADE(I, F, zoom, 121)                              \
  I(spriteRotation, 126) HV_EM_CHILD(I, hit, 127) I(drawBeforeMove, 130) I(templateDrawParam, 131)                   \
  I(peakLiveCount, 132) I(bounceLoss, 133) HV_EM_CHILD(I, alive, 134) I(baseX, 137) I(baseY, 138)

namespace ef {
#define HV_EF_WORD(name, w) name = (w),
enum : int {
  ring = emitterf::ring,
  ringSize = emitterf::ringSize,
  trailLength = emitterf::trailLength,
  HV_EMITTER_FIELDS(HV_EF_WORD, HV_EF_WORD)
};
#undef HV_EF_WORD
}  // namespace ef

// Named access to the emitter fields of a record.
class EmitterView {
 public:
  explicit EmitterView(ObjectRecord& r) : r_(&r) {}
  ObjectRecord& record() const { return *r_; }

#define HV_EI(name, idx) \
  int32_t name() const { return r_->i(idx); } \
  void set_##name(int32_t v) const { r_->seti(idx, v); }
#define HV_EF(name, idx) \
  float name() const { return r_->f(idx); } \
  void set_##name(float v) const { r_->setf(idx, v); }

  HV_EI(state, rf::state)
  HV_EI(ringSize, ef::ringSize)
  HV_EI(trailLength, ef::trailLength)
#define HV_EI_FIELD(name, w) HV_EI(name, ef::name)
#define HV_EF_FIELD(name, w) HV_EF(name, ef::name)
  HV_EMITTER_FIELDS(HV_EI_FIELD, HV_EF_FIELD)
#undef HV_EI_FIELD
#undef HV_EF_FIELD

#undef HV_EI
#undef HV_EF

 private:
  ObjectRecord* r_;
};

inline bool IsEmitterKind(int32_t kind) { return kind == kKindEmitterRunning || kind == kKindEmitterPaused; }

// The record of index i when it is a real record (0..N-1) of kind 15 or 16.
ObjectRecord* EmitterRecordAt(int64_t i);

// Brings the derived fields up to date: rewinds the ring cursor, sets the
// derived flag and computes the colour, blend and zoom steps, the clip
// rectangle in use and the time scale value.  A trail length of -1 or a
// life span of 0 makes the steps they divide 0.
void DeriveEmitterFields(EmitterView e);
// The same for a mirroring emitter, with the trail length and life span of
// its source; the cursor, the zoom steps and the time scale stay.
void DeriveMirrorFields(EmitterView e, int32_t trailLength, int32_t lifeSpan);

}  // namespace hv
