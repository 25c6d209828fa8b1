/*
 * Moves one particle by one step, through a table of movers indexed by the emitter's motion kind.
 * A mover gets an emitter index and a ring slot, looks both up and does nothing when either is
 * missing. The gravity, drift and attraction kinds change the velocity, move, and take the angle
 * from the result; the steering and homing kinds change angle and speed first and build the
 * velocity from them. The on-map kinds run a plain mover and then bounce from the position it
 * started at. The scripted kind lends the particle to the spare record, which must already carry
 * the program.
 */
#include "particles/motion.h"

#include "engine/angles.h"
#include "core/int_math.h"
#include "engine/move_modes.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "particles/emission.h"
#include "particles/emitter_record.h"
#include "particles/map_bounce.h"
#include "core/runtime_options.h"

namespace hv {

// Entries stay null until FillParticleMotionTable has run.
ParticleMover ParticleMotionTable[kParticleMotionKindCount] = {};

namespace {

// The particle and its emitter, looked up once per call; null when the
// slot or the record does not exist.
struct Moving {
  ObjectRecord* rec = nullptr;
  ParticleRecord* p = nullptr;
};
Moving Lookup(int32_t emitter, int32_t slot) {
  Moving m;
  const std::span<ParticleRecord> ring = EmitterRing(emitter);
  if (slot < 0 || static_cast<size_t>(slot) >= ring.size()) return m;
  m.rec = g_objects.at(emitter);
  // p is set only once the record is found too, so callers need to test p alone.
  if (m.rec) m.p = &ring[static_cast<size_t>(slot)];
  return m;
}

// A hundredths field as the single-precision factor added to a particle.
float Hundredths(int32_t v) { return static_cast<float>(v * 0.01); }

// The time scale stretches the step, not the velocity: vx 2 at scale 0.5 adds 1 to x and stays 2.
void Move(ParticleRecord& p, float ts) {
  p.x = p.x + p.vx * ts;
  p.y = p.y + p.vy * ts;
}
void AngleFromVelocity(ParticleRecord& p) {
  p.angle = static_cast<float>(AngleFromVectorOr(p.vx, p.vy, TruncToInt(p.angle)));
}
void VelocityFromAngle(ParticleRecord& p) {
  // Only the direction uses the whole angle; p.angle keeps its fraction, so slow turns add up. A
  // turn of 0.25 from 10 shows in the velocity at the fourth call, on reaching 11.
  const int32_t a = TruncToInt(p.angle);
  p.vx = static_cast<float>(SinUnits(a) * p.speed);
  p.vy = static_cast<float>(NegCosUnits(a) * p.speed);
}
void ClampSpeed(EmitterView e, ParticleRecord& p) {
  // Both fields at 0 switch the clamp off. With one set the other still counts as 0: a maximum of
  // 300 alone holds the speed between 0 and 3. The minimum is applied last and wins if the two
  // cross.
  if (e.speedMax() == 0 && e.speedMin() == 0) return;
  const float hi = Hundredths(e.speedMax()), lo = Hundredths(e.speedMin());
  if (p.speed > hi) p.speed = hi;
  if (lo > p.speed) p.speed = lo;
}

// Added once per call and not time-scaled: a field of 25 adds 0.25.
void Gravity(EmitterView e, ParticleRecord& p) {
  p.vx = p.vx + Hundredths(e.gravityX());
  p.vy = p.vy + Hundredths(e.gravityY());
}

void Drift(EmitterView e, ParticleRecord& p) {
  const int32_t r1 = DrawRandom();
  const int32_t r2 = DrawRandom();
  // The single-precision constant is widened on purpose of the arithmetic below; a plain double
  // 0.0001 is a slightly different number and could change the sums.
  const double tenThousandth = static_cast<double>(0.0001f);
  // Range 200, offset 100 and r1 = 32767 give 199 - 100 = 99; a wander of 5 makes it 104, or
  // 0.0104 of velocity. The wander is the emitter's, shared by its particles, while the random
  // part is drawn for each.
  const int32_t nx = WrapAdd(WrapSub(TruncToInt(r1 / 32768.0 * e.driftXRange()), e.driftXOffset()), e.wanderX());
  const int32_t ny = WrapAdd(WrapSub(TruncToInt(r2 / 32768.0 * e.driftYRange()), e.driftYOffset()), e.wanderY());
  const float ax = static_cast<float>(nx * tenThousandth);
  const float ay = static_cast<float>(ny * tenThousandth);
  Gravity(e, p);
  p.vx = p.vx + ax;
  p.vy = p.vy + ay;
}

void Attract(int32_t emitter, int32_t slot, bool x, bool y) {
  Moving m = Lookup(emitter, slot);
  if (!m.p) return;
  EmitterView e(*m.rec);
  ParticleRecord& p = *m.p;
  const ObjectRecord* t = g_objects.at(e.target());
  if (t && t->state() == kStateRunning) {
    if (x) {
      const float pull = Hundredths(e.attractionX());
      // The pull has a fixed size and only its sign depends on the side, so a particle overshoots
      // and swings about the target. Without a running target it coasts on.
      if (p.x > static_cast<float>(t->centreX()) + t->dXdwpos())
        p.vx = p.vx - pull;
      else
        p.vx = p.vx + pull;
    }
    if (y) {
      const float pull = Hundredths(e.attractionY());
      if (p.y > static_cast<float>(t->centreY()) + t->dYdwpos())
        p.vy = p.vy - pull;
      else
        p.vy = p.vy + pull;
    }
  }
  Move(p, e.timeScaleValue());
  AngleFromVelocity(p);
}

// The steering kinds after the turn: the speed stepped by the acceleration
// and clamped, the velocity along the angle, the move.
void SpeedUpAndMove(EmitterView e, ParticleRecord& p) {
  // The order matters: the velocity has to be built from the clamped speed, and the move has to
  // use the new velocity.
  p.speed = p.speed + Hundredths(e.acceleration());
  ClampSpeed(e, p);
  VelocityFromAngle(p);
  Move(p, e.timeScaleValue());
}

// The kinds that change the velocity, then move and face along it.
template <void (*Push)(EmitterView, ParticleRecord&)>
void PushedMove(int32_t emitter, int32_t slot) {
  Moving m = Lookup(emitter, slot);
  if (!m.p) return;
  // Pushing before moving lets the change act in the same call: from rest, gravity of 0.25 moves
  // the particle 0.25 at scale 1.
  Push(EmitterView(*m.rec), *m.p);
  Move(*m.p, EmitterView(*m.rec).timeScaleValue());
  AngleFromVelocity(*m.p);
}

}  // namespace

void ParticleMoveNone(int32_t, int32_t) {}

void ParticleMoveStraight(int32_t emitter, int32_t slot) {
  Moving m = Lookup(emitter, slot);
  if (m.p) Move(*m.p, EmitterView(*m.rec).timeScaleValue());
}

void ParticleMoveGravity(int32_t emitter, int32_t slot) { PushedMove<Gravity>(emitter, slot); }

// The on-map kinds: the plain move, then the bounce when the map-layer
// field names a map layer.
template <typename Move>
void MoveOnMap(int32_t emitter, int32_t slot, Move move) {
  Moving m = Lookup(emitter, slot);
  if (!m.p) return;
  // Taken before the move because the bounce tells which faces were crossed from the cells covered
  // at the old position.
  const float ox = m.p->x, oy = m.p->y;
  move(emitter, slot);
  const ObjectRecord* layer = g_objects.at(EmitterView(*m.rec).mapLayer());
  if (layer && layer->kind() == kKindMapLayer) ParticleBounceOnMap(slot, emitter, ox, oy);
}

void ParticleMoveGravityOnMap(int32_t emitter, int32_t slot) { MoveOnMap(emitter, slot, ParticleMoveGravity); }

void ParticleMoveSteer(int32_t emitter, int32_t slot) {
  Moving m = Lookup(emitter, slot);
  if (!m.p) return;
  EmitterView e(*m.rec);
  ParticleRecord& p = *m.p;
  p.angle = p.angle + Hundredths(e.turnRate());
  SpeedUpAndMove(e, p);
}

void ParticleMoveDrift(int32_t emitter, int32_t slot) { PushedMove<Drift>(emitter, slot); }

void ParticleMoveDriftOnMap(int32_t emitter, int32_t slot) { MoveOnMap(emitter, slot, ParticleMoveDrift); }

void ParticleMoveAttractY(int32_t emitter, int32_t slot) { Attract(emitter, slot, false, true); }
void ParticleMoveAttractX(int32_t emitter, int32_t slot) { Attract(emitter, slot, true, false); }
void ParticleMoveAttractXY(int32_t emitter, int32_t slot) { Attract(emitter, slot, true, true); }

void ParticleMoveHoming(int32_t emitter, int32_t slot) {
  Moving m = Lookup(emitter, slot);
  if (!m.p) return;
  EmitterView e(*m.rec);
  ParticleRecord& p = *m.p;
  const ObjectRecord* t = g_objects.at(e.target());
  if (t && t->state() == kStateRunning) {
    const int32_t g = AngleFromVector(static_cast<double>(t->centreX()) + t->cXnpos() - p.x,
                                      static_cast<double>(t->centreY()) + t->cYnpos() - p.y);
    const float turn = Hundredths(e.turnRate());
    // Masking wraps the difference into one turn, so the shorter way is chosen. With a mask of
    // 1023 and a half turn of 512, heading 10 from angle 1000 gives 34 and turns up; heading 1000
    // from angle 10 gives 990 and turns down.
    if ((WrapSub(g, TruncToInt(p.angle)) & g_options.angle.mask) > g_options.angle.halfTurn)
      p.angle = p.angle - turn;
    else
      p.angle = p.angle + turn;
  }
  SpeedUpAndMove(e, p);
}

// The spare record stands in for the particle while the scripted program
// runs on it, then hands the particle back what the program left.
void ParticleMoveScripted(int32_t emitter, int32_t slot) {
  Moving m = Lookup(emitter, slot);
  ObjectRecord* spare = g_objects.spare();
  if (!m.p || !spare) return;
  ParticleRecord& p = *m.p;
  const TrailPoint t0 = TrailPointOf(emitter, slot, 0);
  ObjectRecord& R = *spare;
  R.set_cMAngle(TruncToInt(p.angle));
  R.set_cMSpeed(p.speed);
  R.set_cScrCnt(p.life);
  R.set_cNowFlg(p.life != 1 ? 1 : 0);
  R.set_kind(kKindPlain);
  // Set before each run, so a state below 299 afterwards comes from this run and ends the
  // particle.
  R.set_state(kStateRunning);
  R.set_dSXsize(p.width);
  R.set_dSYsize(p.height);
  R.set_cXadd(p.vx);
  R.set_cYadd(p.vy);
  R.set_cXnpos(p.x);
  R.set_cYnpos(p.y);
  R.set_cXpos(t0.x);
  R.set_cYpos(t0.y);
  R.set_cXlsadd(p.x - t0.x);
  R.set_cYlsadd(p.y - t0.y);
  R.set_cRetVal(0);
  R.set_parentFrame(0);
  R.set_cHitDir(0);
  R.set_cHitEvt(0);
  MoveModeProgramOnly(g_objects.count());
  // The program may have changed anything; look both up again.
  m = Lookup(emitter, slot);
  ObjectRecord* r = g_objects.spare();
  if (!m.p || !r) return;
  ParticleRecord& q = *m.p;
  // Setting life to the span, not 0, leaves the ending to WalkRing, which then fires the death
  // child, starts the trail run-out and keeps the live count right.
  if (r->state() < 299) q.life = EmitterView(*m.rec).lifeSpan();
  q.x = r->cXnpos();
  q.y = r->cYnpos();
  q.width = r->dSXsize();
  q.height = r->dSYsize();
  q.vx = r->cXadd();
  q.vy = r->cYadd();
  // The angle went in truncated, so its fraction is lost even if the program leaves it alone.
  q.angle = static_cast<float>(r->cMAngle());
  q.speed = r->cMSpeed();
}

// The indices must agree with the kinds tested elsewhere: 11 is the mirror, which has no particles
// of its own to move, and 12 is the scripted kind.
void FillParticleMotionTable() {
  ParticleMotionTable[0] = ParticleMoveNone;
  ParticleMotionTable[1] = ParticleMoveStraight;
  ParticleMotionTable[2] = ParticleMoveGravity;
  ParticleMotionTable[3] = ParticleMoveGravityOnMap;
  ParticleMotionTable[4] = ParticleMoveSteer;
  ParticleMotionTable[5] = ParticleMoveDrift;
  ParticleMotionTable[6] = ParticleMoveDriftOnMap;
  ParticleMotionTable[7] = ParticleMoveAttractY;
  ParticleMotionTable[8] = ParticleMoveAttractX;
  ParticleMotionTable[9] = ParticleMoveAttractXY;
  ParticleMotionTable[10] = ParticleMoveHoming;
  ParticleMotionTable[11] = ParticleMoveNone;
  ParticleMotionTable[12] = ParticleMoveScripted;
}

}  // namespace hv
