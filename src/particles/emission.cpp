/*
 * Turns an emitter's settings into particles in its ring. EmitterEmit looks for free slots from
 * the ring cursor and passes each to ParticleSpawn, stepping the angles and speed in the record
 * itself between particles, so ParticleSpawn finds the current values there. A birth child leads
 * from ParticleSpawn back into EmitterEmit, and a stack of running emitter indices breaks loops.
 * The derived steps are computed at the first emission that finds the derived flag clear.
 */
#include "particles/emission.h"

#include <algorithm>
#include <cmath>

#include "engine/angles.h"
#include "core/int_math.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "core/runtime_options.h"

namespace hv {

ObjectRecord* EmitterRecordAt(int64_t i) {
  ObjectRecord* r = g_objects.real(i);
  return r && IsEmitterKind(r->kind()) ? r : nullptr;
}

namespace {

// The division drops the fraction before the result becomes a float: 255 to 0 over 2 gives 127,
// where StepPerFrame gives 127.5.
float StepOver(int32_t a, int32_t b, int32_t divisor) {
  return static_cast<float>(DivTrunc(WrapSub(a, b), divisor));
}
float StepPerFrame(int32_t a, int32_t b, int32_t lifeSpan) {
  if (lifeSpan == 0) return 0.0f;
  return static_cast<float>(WrapSub(a, b)) / static_cast<float>(lifeSpan);
}

void DeriveSteps(EmitterView e, int32_t trailLength, int32_t lifeSpan) {
  const int32_t n = WrapAdd(trailLength, 1);
  e.set_trailStepR(StepOver(e.colourAR(), e.colourBR(), n));
  e.set_trailStepG(StepOver(e.colourAG(), e.colourBG(), n));
  e.set_trailStepB(StepOver(e.colourAB(), e.colourBB(), n));
  e.set_lifeStepR(StepPerFrame(e.colourAR(), e.colourBR(), lifeSpan));
  e.set_lifeStepG(StepPerFrame(e.colourAG(), e.colourBG(), lifeSpan));
  e.set_lifeStepB(StepPerFrame(e.colourAB(), e.colourBB(), lifeSpan));
  e.set_alphaTrailStep(StepOver(e.alphaA(), e.alphaB(), n));
  e.set_alphaLifeStep(StepPerFrame(e.alphaA(), e.alphaB(), lifeSpan));
  e.set_useClipLeft(e.clipLeft());
  e.set_useClipTop(e.clipTop());
  e.set_useClipRight(e.clipRight());
  e.set_useClipBottom(e.clipBottom());
}

// rnd: one draw of the generator as a fraction in [0, 1).
double Rnd() { return DrawRandom() / 32768.0; }

// Emitters whose emission is running, innermost last.
constexpr int kMaxEmitDepth = 32;
int32_t g_emitting[kMaxEmitDepth];
int g_emitDepth = 0;

bool AlreadyEmitting(int32_t index) {
  for (int d = 0; d < g_emitDepth; ++d)
    if (g_emitting[d] == index) return true;
  // A full stack also counts as already emitting, which keeps the push in EmitterEmit inside the
  // array.
  return g_emitDepth >= kMaxEmitDepth;
}

}  // namespace

void DeriveEmitterFields(EmitterView e) {
  e.set_ringCursor(0);
  e.set_derivedFlag(1);
  DeriveSteps(e, e.trailLength(), e.lifeSpan());
  const int32_t n = WrapAdd(e.trailLength(), 1);
  e.set_zoomTrailStep(StepOver(e.zoomA(), e.zoomB(), n));
  e.set_zoomLifeStep(StepPerFrame(e.zoomA(), e.zoomB(), e.lifeSpan()));
  // The setting is a percentage: 50 becomes a factor of 0.5.
  e.set_timeScaleValue(static_cast<float>(e.timeScale() * 0.01));
}

void DeriveMirrorFields(EmitterView e, int32_t trailLength, int32_t lifeSpan) {
  e.set_derivedFlag(1);
  DeriveSteps(e, trailLength, lifeSpan);
}

int32_t TrailLengthOf(int32_t index) {
  const int32_t points = EmitterTrailPoints(index);
  if (points > 0) return points - 1;
  ObjectRecord* r = g_objects.at(index);
  return r && EmitterView(*r).trailLength() == -1 ? -1 : 0;
}

TrailPoint TrailPointOf(int32_t index, int32_t slot, int64_t j) {
  const std::span<TrailPoint> t = ParticleTrail(index, slot);
  if (t.empty()) {
    const std::span<ParticleRecord> ring = EmitterRing(index);
    if (slot < 0 || static_cast<size_t>(slot) >= ring.size()) return TrailPoint{};
    return TrailPoint{ring[static_cast<size_t>(slot)].x, ring[static_cast<size_t>(slot)].y};
  }
  const int64_t last = static_cast<int64_t>(t.size()) - 1;
  return t[static_cast<size_t>(std::clamp<int64_t>(j, 0, last))];
}

void FireChildEmitter(int32_t child, const ParticleRecord& p, int32_t burst, int32_t flags, ChildHandOver how) {
  ObjectRecord* c = EmitterRecordAt(child);
  if (!c) return;
  EmitterView ce(*c);
  // These writes replace the child's own settings and stay in its record after the emission.
  ce.set_areaX(TruncToInt(p.x));
  ce.set_areaY(TruncToInt(p.y));
  ce.set_burstCount(burst);
  if (flags & 1) ce.set_emissionAngle(AngleFromVector(p.vx, p.vy));
  if (flags & 2) {
    if (how == ChildHandOver::Motion) {
      // The length of the velocity, stored in hundredths: (3, 4) gives 500. Velocity includes the
      // time scale from birth, while the speed field used by the other mode does not.
      const double vx = p.vx, vy = p.vy;
      ce.set_speed(TruncToInt(std::sqrt(vx * vx + vy * vy) * 100.0));
    } else {
      ce.set_speed(TruncToInt(p.speed * 100.0f));
    }
  }
  EmitterEmit(child);
}

void ParticleSpawn(int32_t index, int32_t slot) {
  ObjectRecord* r = g_objects.at(index);
  const std::span<ParticleRecord> ring = EmitterRing(index);
  if (!r || slot < 0 || static_cast<size_t>(slot) >= ring.size()) return;
  EmitterView e(*r);
  ParticleRecord& p = ring[static_cast<size_t>(slot)];
  const int32_t mask = g_options.angle.mask;

  // The masked angles are written back, so repeated stepping cannot carry them ever further out of
  // range.
  e.set_emissionAngle(e.emissionAngle() & mask);
  e.set_circleAngle(e.circleAngle() & mask);

  if (e.areaShape() != 0) {
    double radius = e.radius();
    // A range end of 0 means a fixed radius and no draw. Otherwise radius 10 with end 30 and a
    // draw of 0.5 gives 20. The draws here run radius, circle angle, direction, speed; changing
    // that order would change what a seed replays.
    if (e.radiusRangeEnd() != 0) radius = Rnd() * (static_cast<double>(e.radiusRangeEnd()) - e.radius()) + e.radius();
    int32_t c = e.circleAngle();
    if (e.circleAngleRange() != 0)
      c = TruncToInt(Rnd() * e.circleAngleRange() - e.circleAngleOffset() + e.circleAngle()) & mask;
    p.x = static_cast<float>(SinUnits(c) * radius + e.areaX());
    p.y = static_cast<float>(NegCosUnits(c) * radius + e.areaY());
  } else {
    // The offset shifts the range: width 100 with offset 50 spreads particles from 50 left of
    // areaX to just under 50 right of it.
    p.x = e.areaWidth() != 0 ? static_cast<float>(Rnd() * e.areaWidth() - e.areaXOffset() + e.areaX())
                             : static_cast<float>(e.areaX());
    p.y = e.areaHeight() != 0 ? static_cast<float>(Rnd() * e.areaHeight() - e.areaYOffset() + e.areaY())
                              : static_cast<float>(e.areaY());
  }

  int32_t a = e.emissionAngle();
  if (e.angleRange() != 0) a = TruncToInt(Rnd() * e.angleRange() - e.angleOffset() + e.emissionAngle()) & mask;
  p.angle = static_cast<float>(a);

  if (e.aimAtOrigin() != 0) {
    // The angle from the particle towards the area origin; the emission angle is then added to it,
    // so 0 flies straight at the origin.
    const int32_t w = AngleFromVector(static_cast<double>(e.areaX()) - p.x, static_cast<double>(e.areaY()) - p.y);
    p.angle = static_cast<float>(TruncToInt(static_cast<double>(w) + p.angle) & mask);
  }

  double v = e.speed();
  if (e.speedRange() != 0) v = Rnd() * e.speedRange() - e.speedOffset() + e.speed();
  // Speed settings are in hundredths, so 250 becomes 2.5.
  p.speed = static_cast<float>(v * static_cast<double>(0.01f));

  const int32_t ia = TruncToInt(p.angle);
  const double ts = e.timeScaleValue();
  p.vx = static_cast<float>(SinUnits(ia) * p.speed * ts);
  p.vy = static_cast<float>(NegCosUnits(ia) * p.speed * ts);

  p.width = p.height = 1.0f;
  if (e.drawKind() >= 16 && e.drawKind() <= 19) {
    if (const ObjectRecord* t = g_objects.at(e.templateObj())) {
      p.width = static_cast<float>(t->cellWidth());
      p.height = static_cast<float>(t->cellHeight());
    }
  }
  p.trail = 0;
  // The whole trail starts at the birth position, so no point of the slot's previous particle
  // remains.
  for (TrailPoint& q : ParticleTrail(index, slot)) q = TrailPoint{p.x, p.y};

  if (e.birthChild() > 0) {
    if (ObjectRecord* c = EmitterRecordAt(e.birthChild())) {
      EmitterView ce(*c);
      ce.set_areaX(TruncToInt(p.x));
      ce.set_areaY(TruncToInt(p.y));
      ce.set_burstCount(e.birthBurst());
      if (e.birthFlags() & 1) ce.set_emissionAngle(TruncToInt(p.angle));
      if (e.birthFlags() & 2) ce.set_speed(TruncToInt(p.speed * 100.0f));
      EmitterEmit(e.birthChild());
    }
  }
  // Set last, so the slot still reads as free while the birth child emits; the guard in
  // EmitterEmit keeps a chain from coming back to fill it.
  p.life = 1;
}

void EmitterEmit(int32_t index) {
  ObjectRecord* r = g_objects.at(index);
  if (!r || AlreadyEmitting(index)) return;
  // Every path from here must reach the decrement at the end, or this emitter would be refused
  // from then on.
  g_emitting[g_emitDepth++] = index;
  EmitterView e(*r);

  if (e.derivedFlag() == 0) DeriveEmitterFields(e);

  if (e.aimObject() > 0) {
    if (const ObjectRecord* t = g_objects.at(e.aimObject()))
      e.set_emissionAngle(AngleFromVector(static_cast<double>(t->centreX()) + t->cXnpos() - e.areaX(),
                                          static_cast<double>(t->centreY()) + t->cYnpos() - e.areaY()));
  }
  const bool fan = e.angleStepPerParticle() != 0;
  const bool circleSteps = e.circleStepPerParticle() != 0;
  const int32_t savedAngle = e.emissionAngle();
  // A centred fan starts half its spread back: 5 particles at step 10 around angle 100 start at 80
  // and end at 120.
  if (fan && e.centredFan() != 0)
    e.set_emissionAngle(
        WrapSub(e.emissionAngle(), TruncToInt(0.5 * (static_cast<double>(e.burstCount()) - 1) * e.angleStep())));
  const int32_t savedCircle = e.circleAngle();
  if (circleSteps && e.centredCircle() != 0)
    e.set_circleAngle(
        WrapSub(e.circleAngle(), TruncToInt(0.5 * (static_cast<double>(e.burstCount()) - 1) * e.circleStep())));
  const int32_t savedSpeed = e.speed();
  if (e.preStep() != 0 && fan) e.set_emissionAngle(WrapAdd(e.emissionAngle(), e.angleStep()));

  const std::span<ParticleRecord> ring = EmitterRing(index);
  const int64_t n = static_cast<int64_t>(ring.size());
  if (n > 0) {
    // The cursor is a record word and may not fit the ring as allocated.
    if (e.ringCursor() < 0 || e.ringCursor() >= n) e.set_ringCursor(0);
    int64_t spawned = 0, examined = 0;
    for (;;) {
      // A burst count of 0 or less spawns nothing. The examined count below limits the search to
      // one lap, so a full ring ends the loop too.
      if (spawned >= e.burstCount()) break;
      const int32_t s = e.ringCursor();
      if (ring[static_cast<size_t>(s)].life == 0) {
        ParticleSpawn(index, s);
        if (fan) e.set_emissionAngle(WrapAdd(e.emissionAngle(), e.angleStep()));
        if (circleSteps) e.set_circleAngle(WrapAdd(e.circleAngle(), e.circleStep()));
        e.set_speed(WrapAdd(e.speed(), e.speedStep()));
        e.set_liveCount(WrapAdd(e.liveCount(), 1));
        ++spawned;
        e.set_peakLiveCount(std::max(e.peakLiveCount(), e.liveCount()));
      }
      // The cursor moves past occupied slots as well, and the next emission goes on from there.
      e.set_ringCursor(s + 1 >= n ? 0 : s + 1);
      if (++examined >= n) break;
    }
  }

  // Without a fan the whole burst shares one angle, which turns once per emission. A centred fan
  // returns to its middle, while an uncentred one keeps its last angle, so the next burst
  // continues the sweep. The circle angle follows the same scheme.
  if (!fan)
    e.set_emissionAngle(WrapAdd(e.emissionAngle(), e.angleStep()));
  else if (e.centredFan() != 0)
    e.set_emissionAngle(savedAngle);
  if (!circleSteps)
    e.set_circleAngle(WrapAdd(e.circleAngle(), e.circleStep()));
  else if (e.centredCircle() != 0)
    e.set_circleAngle(savedCircle);
  if (e.speedStep() != 0) e.set_speed(savedSpeed);
  if (e.oneShot() != 0) e.set_state(kStateStopped);
  --g_emitDepth;
}

}  // namespace hv
