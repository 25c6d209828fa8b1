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

namespace ef {
enum : int {
  ring = emitterf::ring,
  ringSize = emitterf::ringSize,
  trailLength = emitterf::trailLength,
  lifeSpan = 4,
  burstCount = 5,
  emissionInterval = 6,
  areaX = 7,
  areaY = 8,
  areaWidth = 9,
  areaXOffset = 10,
  areaHeight = 11,
  areaYOffset = 12,
  emissionAngle = 13,
  angleRange = 14,
  angleOffset = 15,
  speed = 16,
  speedRange = 17,
  speedOffset = 18,
  attractionX = 19,
  attractionY = 20,
  colourAR = 21,
  colourAG = 22,
  colourAB = 23,
  colourBR = 26,
  colourBG = 27,
  colourBB = 28,
  turnRate = 29,
  acceleration = 30,
  driftXRange = 31,
  driftXOffset = 32,
  driftYRange = 33,
  driftYOffset = 34,
  wanderXRange = 35,
  wanderXOffset = 36,
  wanderYRange = 37,
  wanderYOffset = 38,
  timeScale = 39,
  gravityY = 40,
  gravityX = 41,
  ringSegments = 42,
  ringSegmentStep = 43,
  motionKind = 44,
  drawKind = 45,
  parent = 46,
  target = 47,
  intervalCounter = 48,
  oneShot = 49,
  liveCount = 50,
  parity = 51,
  trailStepR = 52,  // float
  trailStepG = 53,  // float
  trailStepB = 54,  // float
  screenX = 55,
  screenY = 56,
  timeScaleValue = 57,  // float
  wanderX = 58,
  wanderY = 59,
  lifeStepR = 60,  // float
  lifeStepG = 61,  // float
  lifeStepB = 62,  // float
  templateObj = 63,
  areaShape = 64,
  radiusRangeEnd = 65,
  radius = 66,
  circleAngle = 67,
  circleStep = 68,
  circleStepPerParticle = 69,
  circleAngleRange = 70,
  circleAngleOffset = 71,
  angleStep = 72,
  angleStepPerParticle = 73,
  mapLayer = 74,
  solidLow = 75,
  solidHigh = 76,
  bounceFactor = 77,
  mapHitAction = 78,
  mirrorSource = 79,
  clipFlag = 80,
  clipLeft = 81,
  clipTop = 82,
  clipRight = 83,
  clipBottom = 84,
  derivedFlag = 85,
  useClipLeft = 86,
  useClipTop = 87,
  useClipRight = 88,
  useClipBottom = 89,
  spriteAngleFlags = 90,
  aimAtOrigin = 91,
  scriptedProgram = 92,
  alphaFade = 93,
  alphaA = 94,
  alphaB = 95,
  alphaTrailStep = 96,  // float
  alphaLifeStep = 97,   // float
  wanderXLimit = 98,
  wanderYLimit = 99,
  smoothMin = 100,
  smoothMag = 101,
  centredFan = 102,
  centredCircle = 103,
  cullFlag = 104,
  cullMargin = 105,
  speedMax = 106,
  speedMin = 107,
  speedStep = 108,
  preStep = 109,
  aimObject = 110,
  originCompensation = 111,
  birthChild = 112,
  birthBurst = 113,
  birthFlags = 114,
  deathChild = 115,
  deathBurst = 116,
  deathFlags = 117,
  ringCursor = 118,
  prevScreenX = 119,
  prevScreenY = 120,
  zoomFade = 121,
  zoomA = 122,
  zoomB = 123,
  zoomTrailStep = 124,  // float
  zoomLifeStep = 125,   // float
  spriteRotation = 126,
  hitChild = 127,
  hitBurst = 128,
  hitFlags = 129,
  drawBeforeMove = 130,
  templateDrawParam = 131,
  peakLiveCount = 132,
  bounceLoss = 133,
  aliveChild = 134,
  aliveBurst = 135,
  aliveFlags = 136,
  baseX = 137,
  baseY = 138,
};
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
  HV_EI(lifeSpan, ef::lifeSpan)
  HV_EI(burstCount, ef::burstCount)
  HV_EI(emissionInterval, ef::emissionInterval)
  HV_EI(areaX, ef::areaX)
  HV_EI(areaY, ef::areaY)
  HV_EI(areaWidth, ef::areaWidth)
  HV_EI(areaXOffset, ef::areaXOffset)
  HV_EI(areaHeight, ef::areaHeight)
  HV_EI(areaYOffset, ef::areaYOffset)
  HV_EI(emissionAngle, ef::emissionAngle)
  HV_EI(angleRange, ef::angleRange)
  HV_EI(angleOffset, ef::angleOffset)
  HV_EI(speed, ef::speed)
  HV_EI(speedRange, ef::speedRange)
  HV_EI(speedOffset, ef::speedOffset)
  HV_EI(attractionX, ef::attractionX)
  HV_EI(attractionY, ef::attractionY)
  HV_EI(colourAR, ef::colourAR)
  HV_EI(colourAG, ef::colourAG)
  HV_EI(colourAB, ef::colourAB)
  HV_EI(colourBR, ef::colourBR)
  HV_EI(colourBG, ef::colourBG)
  HV_EI(colourBB, ef::colourBB)
  HV_EI(turnRate, ef::turnRate)
  HV_EI(acceleration, ef::acceleration)
  HV_EI(driftXRange, ef::driftXRange)
  HV_EI(driftXOffset, ef::driftXOffset)
  HV_EI(driftYRange, ef::driftYRange)
  HV_EI(driftYOffset, ef::driftYOffset)
  HV_EI(wanderXRange, ef::wanderXRange)
  HV_EI(wanderXOffset, ef::wanderXOffset)
  HV_EI(wanderYRange, ef::wanderYRange)
  HV_EI(wanderYOffset, ef::wanderYOffset)
  HV_EI(timeScale, ef::timeScale)
  HV_EI(gravityY, ef::gravityY)
  HV_EI(gravityX, ef::gravityX)
  HV_EI(ringSegments, ef::ringSegments)
  HV_EI(ringSegmentStep, ef::ringSegmentStep)
  HV_EI(motionKind, ef::motionKind)
  HV_EI(drawKind, ef::drawKind)
  HV_EI(parent, ef::parent)
  HV_EI(target, ef::target)
  HV_EI(intervalCounter, ef::intervalCounter)
  HV_EI(oneShot, ef::oneShot)
  HV_EI(liveCount, ef::liveCount)
  HV_EI(parity, ef::parity)
  HV_EF(trailStepR, ef::trailStepR)
  HV_EF(trailStepG, ef::trailStepG)
  HV_EF(trailStepB, ef::trailStepB)
  HV_EI(screenX, ef::screenX)
  HV_EI(screenY, ef::screenY)
  HV_EF(timeScaleValue, ef::timeScaleValue)
  HV_EI(wanderX, ef::wanderX)
  HV_EI(wanderY, ef::wanderY)
  HV_EF(lifeStepR, ef::lifeStepR)
  HV_EF(lifeStepG, ef::lifeStepG)
  HV_EF(lifeStepB, ef::lifeStepB)
  HV_EI(templateObj, ef::templateObj)
  HV_EI(areaShape, ef::areaShape)
  HV_EI(radiusRangeEnd, ef::radiusRangeEnd)
  HV_EI(radius, ef::radius)
  HV_EI(circleAngle, ef::circleAngle)
  HV_EI(circleStep, ef::circleStep)
  HV_EI(circleStepPerParticle, ef::circleStepPerParticle)
  HV_EI(circleAngleRange, ef::circleAngleRange)
  HV_EI(circleAngleOffset, ef::circleAngleOffset)
  HV_EI(angleStep, ef::angleStep)
  HV_EI(angleStepPerParticle, ef::angleStepPerParticle)
  HV_EI(mapLayer, ef::mapLayer)
  HV_EI(solidLow, ef::solidLow)
  HV_EI(solidHigh, ef::solidHigh)
  HV_EI(bounceFactor, ef::bounceFactor)
  HV_EI(mapHitAction, ef::mapHitAction)
  HV_EI(mirrorSource, ef::mirrorSource)
  HV_EI(clipFlag, ef::clipFlag)
  HV_EI(clipLeft, ef::clipLeft)
  HV_EI(clipTop, ef::clipTop)
  HV_EI(clipRight, ef::clipRight)
  HV_EI(clipBottom, ef::clipBottom)
  HV_EI(derivedFlag, ef::derivedFlag)
  HV_EI(useClipLeft, ef::useClipLeft)
  HV_EI(useClipTop, ef::useClipTop)
  HV_EI(useClipRight, ef::useClipRight)
  HV_EI(useClipBottom, ef::useClipBottom)
  HV_EI(spriteAngleFlags, ef::spriteAngleFlags)
  HV_EI(aimAtOrigin, ef::aimAtOrigin)
  HV_EI(scriptedProgram, ef::scriptedProgram)
  HV_EI(alphaFade, ef::alphaFade)
  HV_EI(alphaA, ef::alphaA)
  HV_EI(alphaB, ef::alphaB)
  HV_EF(alphaTrailStep, ef::alphaTrailStep)
  HV_EF(alphaLifeStep, ef::alphaLifeStep)
  HV_EI(wanderXLimit, ef::wanderXLimit)
  HV_EI(wanderYLimit, ef::wanderYLimit)
  HV_EI(smoothMin, ef::smoothMin)
  HV_EI(smoothMag, ef::smoothMag)
  HV_EI(centredFan, ef::centredFan)
  HV_EI(centredCircle, ef::centredCircle)
  HV_EI(cullFlag, ef::cullFlag)
  HV_EI(cullMargin, ef::cullMargin)
  HV_EI(speedMax, ef::speedMax)
  HV_EI(speedMin, ef::speedMin)
  HV_EI(speedStep, ef::speedStep)
  HV_EI(preStep, ef::preStep)
  HV_EI(aimObject, ef::aimObject)
  HV_EI(originCompensation, ef::originCompensation)
  HV_EI(birthChild, ef::birthChild)
  HV_EI(birthBurst, ef::birthBurst)
  HV_EI(birthFlags, ef::birthFlags)
  HV_EI(deathChild, ef::deathChild)
  HV_EI(deathBurst, ef::deathBurst)
  HV_EI(deathFlags, ef::deathFlags)
  HV_EI(ringCursor, ef::ringCursor)
  HV_EI(prevScreenX, ef::prevScreenX)
  HV_EI(prevScreenY, ef::prevScreenY)
  HV_EI(zoomFade, ef::zoomFade)
  HV_EI(zoomA, ef::zoomA)
  HV_EI(zoomB, ef::zoomB)
  HV_EF(zoomTrailStep, ef::zoomTrailStep)
  HV_EF(zoomLifeStep, ef::zoomLifeStep)
  HV_EI(spriteRotation, ef::spriteRotation)
  HV_EI(hitChild, ef::hitChild)
  HV_EI(hitBurst, ef::hitBurst)
  HV_EI(hitFlags, ef::hitFlags)
  HV_EI(drawBeforeMove, ef::drawBeforeMove)
  HV_EI(templateDrawParam, ef::templateDrawParam)
  HV_EI(peakLiveCount, ef::peakLiveCount)
  HV_EI(bounceLoss, ef::bounceLoss)
  HV_EI(aliveChild, ef::aliveChild)
  HV_EI(aliveBurst, ef::aliveBurst)
  HV_EI(aliveFlags, ef::aliveFlags)
  HV_EI(baseX, ef::baseX)
  HV_EI(baseY, ef::baseY)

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
