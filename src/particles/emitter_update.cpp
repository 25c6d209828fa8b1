// The emitter processors of the object pass: RunEmitterObject (kind 15)
// emits at the emitter's interval, places it on the screen and walks its
// ring once (trail, move, cull, draw, children, age); RunPausedEmitterObject
// (kind 16) only places it and draws what its ring holds.
#include "particles/emitter_update.h"

#include <algorithm>

#include "draw/blit.h"
#include "draw/clip.h"
#include "draw/image_table.h"
#include "draw/primitives.h"
#include "draw/screen.h"
#include "core/int_math.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "particles/emission.h"
#include "particles/emitter_record.h"
#include "particles/motion.h"
#include "particles/particle_draw.h"
#include "core/runtime_options.h"
#include "core/running_state.h"

namespace hv {
namespace {

// The back buffer's own pixel size decides; the colour option counts only while there is no back
// buffer. PrepareTarget swaps that pointer, so until FinishTarget the answer describes the work
// surface.
bool ScreenIs32() {
  if (g_screen.backBuffer) return g_screen.backBuffer->bytesPerPixel() == 4;
  return g_options.color32 != 0;
}

int LockTarget() { return ScreenIs32() ? elDraw::LockBackBuffer32() : elDraw::LockBackBuffer16(); }

// Continue this frame by the emitter's parity setting.
bool ParityAllows(EmitterView e) {
  // 0 runs in both halves, 1 while g_halfAB is nonzero and other values while it is zero, so
  // emitters set to 1 and 2 take turns.
  if (e.parity() == 0) return true;
  return e.parity() == 1 ? g_halfAB != 0 : g_halfAB == 0;
}

void PlaceOnScreen(EmitterView e) {
  const ObjectRecord* parent = e.parent() != 0 ? g_objects.at(e.parent()) : nullptr;
  const int32_t vx = g_running.viewOffsetX, vy = g_running.viewOffsetY;
  if (!parent) {
    e.set_screenX(WrapAdd(e.baseX(), vx));
    e.set_screenY(WrapAdd(e.baseY(), vy));
  } else if (e.mapLayer() != 0) {
    // Here the parent's position is subtracted: view offset 0, parent at 300.7 and base 500 give
    // 500 - 300 = 200. The last case adds it, along with the parent's centre.
    e.set_screenX(WrapAdd(WrapSub(vx, TruncToInt(parent->cXnpos())), e.baseX()));
    e.set_screenY(WrapAdd(WrapSub(vy, TruncToInt(parent->cYnpos())), e.baseY()));
  } else {
    e.set_screenX(WrapAdd(WrapAdd(WrapAdd(TruncToInt(parent->dXdwpos()), parent->centreX()), vx), e.baseX()));
    e.set_screenY(WrapAdd(WrapAdd(WrapAdd(TruncToInt(parent->dYdwpos()), parent->centreY()), vy), e.baseY()));
  }
}

// Steps value by the fraction r / 32768 of range, less offset, cut to a whole number. With range
// 10 and offset 5, r = 16384 steps by 0 and r = 32767 by 4.
int32_t Wander(int32_t value, int32_t range, int32_t offset, int32_t limit, int32_t r) {
  value = WrapAdd(value, TruncToInt(static_cast<double>(r) * range / 32768.0 - offset));
  // A limit of 0 leaves the walk unbounded. Otherwise an overshoot lands one range inside the
  // limit: limit 100 and range 10 turn 103 into 90 and -103 into -90. Negating in 64 bits keeps
  // the lowest 32-bit value from overflowing.
  if (limit != 0 && (value < 0 ? -static_cast<int64_t>(value) : value) > limit)
    value = value < 0 ? WrapSub(range, limit) : WrapSub(limit, range);
  return value;
}

// Has to run before PrepareTarget, while ScreenIs32 still sees the real back buffer. A skipped
// frame changes just the table: RunEmitterObject goes on to the ring walk, so particles still move
// and age.
void SelectDrawTable() {
  if (g_frameSkip)
    ClearParticleDrawTable();
  else if (ScreenIs32())
    FillParticleDrawTable32();
  else
    FillParticleDrawTable16();
}

// With a usable 3D device the emitter's two smoothing flags pick linear or
// point filtering for what it draws; the pick stays until the next setter.
void FilterForEmitter(EmitterView e) {
  SelectTextureFilteringForDraw(e.smoothMin() != 0 ? kTextureFilterLinear : kTextureFilterPoint,
                                e.smoothMag() != 0 ? kTextureFilterLinear : kTextureFilterPoint);
}

void ClipToEmitter(EmitterView e) {
  if (e.clipFlag() == 0) return;
  // The rectangle hangs on the base position, not on screenX and screenY, so a moving parent does
  // not carry it along. Each path that follows ends by restoring the scene area clip.
  elDraw::SetClipInSceneArea(WrapAdd(e.baseX(), e.useClipLeft()), WrapAdd(e.baseY(), e.useClipTop()),
                             WrapAdd(e.baseX(), e.useClipRight()), WrapAdd(e.baseY(), e.useClipBottom()));
}

// The ring owner of emitter i: a mirror's source (its derived fields
// brought up to date from the source), else i itself.  -1 when a mirror
// names no emitter.
int32_t RingOwner(int32_t i, EmitterView e) {
  if (e.motionKind() != 11) return i;
  const int32_t s = e.mirrorSource();
  ObjectRecord* src = EmitterRecordAt(s);
  if (!src) return -1;
  if (e.derivedFlag() == 0) DeriveMirrorFields(e, EmitterView(*src).trailLength(), EmitterView(*src).lifeSpan());
  return s;
}

// The additive kinds compose on the work surface, which stands in for the
// drawing target until FinishTarget.
struct Target {
  // Kept apart from the pointer because saved may be null even while composing, when there was no
  // back buffer to save.
  bool composing = false;
  platform::Surface* saved = nullptr;
};
Target PrepareTarget(int32_t drawKind) {
  Target t;
  if (!IsAdditiveDrawKind(drawKind)) return t;
  platform::Surface* work = SlotSurface(WorkSurface);
  if (!work) return t;
  // The copy comes before the swap, so particles blend over what is already on the screen and
  // FinishTarget can blit the whole picture back.
  elDraw::CopyScreenToWork(0, 0, g_options.gameWidth, g_options.gameHeight);
  t.saved = g_screen.backBuffer;
  g_screen.backBuffer = work;
  t.composing = true;
  return t;
}
void FinishTarget(const Target& t) {
  if (t.composing) {
    g_screen.backBuffer = t.saved;
    elDraw::BlitSlotToScreen(WorkSurface, 0, 0, platform::Rect{0, 0, g_options.gameWidth, g_options.gameHeight});
  }
  // Needed without composing too, since ClipToEmitter may have narrowed the clip.
  elDraw::SetSceneAreaClip();
}

// Every occupied slot of owner's ring in index order, drawn by emitter i.
void DrawRingInOrder(int32_t owner, int32_t i, int32_t drawKind) {
  const size_t n = EmitterRing(owner).size();
  for (size_t k = 0; k < n; ++k) {
    // Fetched again for each slot, so a ring that shrinks during the loop ends it instead of being
    // read past its end.
    const std::span<ParticleRecord> ring = EmitterRing(owner);
    if (k >= ring.size()) break;
    if (ring[k].life != 0) DrawParticle(drawKind, owner, static_cast<int32_t>(k), i);
  }
}

// The mirror draws its source's ring with its own settings.
void DrawMirror(int32_t i, int32_t owner, EmitterView e) {
  if (e.state() != kStateRunning) {
    elDraw::SetSceneAreaClip();
    return;
  }
  const int32_t kind = e.drawKind();
  if (IsSpriteDrawKind(kind)) {
    if (e.templateObj() != 0) DrawRingInOrder(owner, i, kind);
    elDraw::SetSceneAreaClip();
    return;
  }
  const Target t = PrepareTarget(kind);
  // PrepareTarget goes first so that the lock falls on the surface drawn to. When the lock fails,
  // FinishTarget still has to run to put the back buffer back.
  if (LockTarget()) {
    DrawRingInOrder(owner, i, kind);
    elDraw::UnlockBackBuffer();
  }
  FinishTarget(t);
}

// The spare record carries the particles' program this frame.
void PrepareScriptedCarrier(int32_t i, EmitterView e) {
  // Runs once before the walk, while ParticleMoveScripted fills in the per-particle fields. The
  // user variables cleared here are therefore not cleared between particles: what one leaves in
  // them, the next one finds.
  ObjectRecord* R = g_objects.spare();
  if (!R) return;
  R->set_cActEvt(i);
  const ObjectRecord* t = g_objects.at(e.templateObj());
  if (IsSpriteDrawKind(e.drawKind()) && t) {
    R->set_cHitRan(t->cHitRan());
    // The box is stored relative to the centre: a left edge of 10 with a centre of 16 becomes -6.
    R->set_cHitX1(WrapSub(t->cHitX1(), t->centreX()));
    R->set_cHitY1(WrapSub(t->cHitY1(), t->centreY()));
    R->set_cHitX2(WrapSub(t->cHitX2(), t->centreX()));
    R->set_cHitY2(WrapSub(t->cHitY2(), t->centreY()));
  } else {
    R->set_cHitRan(1);
    R->set_cHitX1(-1);
    R->set_cHitY1(-1);
    R->set_cHitX2(1);
    R->set_cHitY2(1);
  }
  R->set_cInitX(e.areaX());
  R->set_cInitY(e.areaY());
  R->set_program(e.scriptedProgram());
  R->set_cParent(e.parent());
  for (int n = 0; n < 64; ++n) R->set_b(n, 0);
  for (int n = 0; n < 12; ++n) R->set_fUser(n, 0.0f);
  for (int n = 0; n < 32; ++n) R->set_l(n, 0);
  for (int n = 0; n < 64; ++n) R->set_iUser(n, 0);
}

// Inside the cull area: the clip rectangle widened by the margin.
bool InsideCullArea(EmitterView e, const ParticleRecord& p) {
  const int32_t sx = TruncToInt(p.x + static_cast<float>(e.screenX()));
  const int32_t sy = TruncToInt(p.y + static_cast<float>(e.screenY()));
  // 64-bit sums keep a large margin from overflowing. Left and top are inclusive, right and bottom
  // exclusive: a clip of 0 to 640 with margin 16 accepts -16 to 655.
  const int64_t m = e.cullMargin();
  return int64_t{ClipRect.left} - m <= sx && sx < int64_t{ClipRect.right} + m && int64_t{ClipRect.top} - m <= sy &&
         sy < int64_t{ClipRect.bottom} + m;
}

// Life carries the state of a slot: 0 is free, positive is alive, negative is a dead particle
// whose trail is still running out.
void WalkRing(int32_t i) {
  const size_t n = EmitterRing(i).size();
  ObjectRecord* r = g_objects.at(i);
  if (!r || n == 0) return;
  {
    EmitterView e(*r);
    if (e.ringCursor() < 0 || static_cast<size_t>(e.ringCursor()) >= n) e.set_ringCursor(0);
  }
  const size_t start = static_cast<size_t>(EmitterView(*r).ringCursor());
  const int32_t L = TrailLengthOf(i);
  for (size_t step = 0; step < n; ++step) {
    // Starts at the cursor and wraps, visiting each slot once: 4 slots from cursor 2 go 2, 3, 0,
    // 1.
    const size_t k = (start + step) % n;
    const int32_t slot = static_cast<int32_t>(k);
    // Programs and children run inside the walk: look everything up again.
    r = g_objects.at(i);
    const std::span<ParticleRecord> ring = EmitterRing(i);
    if (!r || k >= ring.size()) return;
    EmitterView e(*r);
    ParticleRecord* pp = &ring[k];
    if (pp->life == 0) continue;

    const std::span<TrailPoint> trail = ParticleTrail(i, slot);
    if (!trail.empty()) {
      // Shifting from the tail forward keeps points from being overwritten before they are copied.
      // Dead particles shift too, so their trail closes up on the spot where they stopped.
      for (size_t j = trail.size() - 1; j >= 1; --j) trail[j] = trail[j - 1];
      trail[0] = TrailPoint{pp->x, pp->y};
    }
    const int32_t drawKind = e.drawKind();
    const bool drawnFirst = e.drawBeforeMove() != 0;
    if (drawnFirst) DrawParticle(drawKind, i, slot, i);
    if (pp->life > 0) {
      const int32_t motion = e.motionKind();
      MoveParticle(motion, i, slot);
      if (motion == 12) {
        // The particle's program may have done anything a program does:
        // drawn (ending the lock) or replaced this record's arrays.
        const std::span<ParticleRecord> now = EmitterRing(i);
        if (k >= now.size()) return;
        pp = &now[k];
        if (!IsSpriteDrawKind(drawKind)) LockTarget();
      }
    }
    ParticleRecord& p = *pp;

    // Cancels the emitter's own motion: going from 100 to 103 shifts the particle by -3, so it
    // keeps its place on the screen. Setting 1 does both axes, 2 only x, 3 only y. Life 1 is left
    // out.
    if (p.life != 1) {
      const int32_t comp = e.originCompensation();
      if (comp == 1 || comp == 2) p.x = p.x + static_cast<float>(WrapSub(e.prevScreenX(), e.screenX()));
      if (comp == 1 || comp == 3) p.y = p.y + static_cast<float>(WrapSub(e.prevScreenY(), e.screenY()));
    }

    bool visible = true;
    if (e.cullFlag() == 1 && !InsideCullArea(e, p)) {
      visible = false;
      // The ageing below turns -1 into 0, so a culled particle frees its slot in this same step,
      // with no trail run-out and no death child.
      if (p.life > 0) p.life = -1;
    }
    if (visible) {
      if (!drawnFirst) DrawParticle(drawKind, i, slot, i);
      if (e.aliveChild() > 0)
        FireChildEmitter(e.aliveChild(), p, e.aliveBurst(), e.aliveFlags(), ChildHandOver::Motion);
    }

    p.life = WrapAdd(p.life, 1);
    // With a life span of 30 the particle is handled at lives 1 to 30. Movers end a particle early
    // by setting life to the span, which this test then catches.
    if (p.life > e.lifeSpan()) {
      if (e.deathChild() > 0)
        FireChildEmitter(e.deathChild(), p, e.deathBurst(), e.deathFlags(), ChildHandOver::Motion);
      // A trail length of 5 gives -5, and the slot is freed five walks later; a length of 0 frees
      // it at once through the test below.
      p.life = WrapNeg(L);
    }
    if (p.life == 0) e.set_liveCount(WrapSub(e.liveCount(), 1));
  }
}

}  // namespace

void RunEmitterObject(int32_t i) {
  ObjectRecord* r = g_objects.at(i);
  if (!r) return;
  const int32_t owner = RingOwner(i, EmitterView(*r));
  if (owner < 0) return;
  // Only emission depends on the running state; an emitter in another state still walks its ring,
  // so particles already out live on.
  if (owner == i && r->state() == kStateRunning) {
    EmitterView e(*r);
    e.set_intervalCounter(WrapAdd(e.intervalCounter(), 1));
    // The counter has to exceed the interval: 0 emits on each call, 2 on every third.
    if (e.intervalCounter() > e.emissionInterval()) {
      e.set_intervalCounter(0);
      EmitterEmit(i);
    }
  }
  r = g_objects.at(i);
  ObjectRecord* s = g_objects.at(owner);
  if (!r || !s) return;
  EmitterView e(*r);
  if (!ParityAllows(e)) return;

  // Saved before PlaceOnScreen overwrites them; WalkRing needs the difference for origin
  // compensation.
  e.set_prevScreenX(e.screenX());
  e.set_prevScreenY(e.screenY());
  PlaceOnScreen(e);
  // Both numbers are drawn whatever the ranges are, x before y, so these settings do not shift the
  // random sequence for later users.
  const int32_t rx = DrawRandom();
  e.set_wanderX(Wander(e.wanderX(), e.wanderXRange(), e.wanderXOffset(), e.wanderXLimit(), rx));
  const int32_t ry = DrawRandom();
  e.set_wanderY(Wander(e.wanderY(), e.wanderYRange(), e.wanderYOffset(), e.wanderYLimit(), ry));

  // Placement and wander are kept current even with an empty ring. Leaving before ClipToEmitter
  // means there is no clip to restore.
  if (EmitterView(*s).liveCount() == 0) return;
  SelectDrawTable();
  ClipToEmitter(e);
  FilterForEmitter(e);

  if (owner != i) {
    DrawMirror(i, owner, e);
    return;
  }
  if (e.motionKind() == 12) PrepareScriptedCarrier(i, e);

  const int32_t kind = e.drawKind();
  const bool sprite = IsSpriteDrawKind(kind);
  const Target t = PrepareTarget(kind);
  // When this fails the ring is not walked at all, so its particles neither move nor age in this
  // frame.
  const bool ready = sprite ? e.templateObj() != 0 : LockTarget() != 0;
  if (ready) {
    WalkRing(i);
    if (!sprite) elDraw::UnlockBackBuffer();
  }
  FinishTarget(t);
}

// Leaves the interval counter, previous position and wander as they are. There is no PrepareTarget
// here, so additive kinds draw straight onto the back buffer.
void RunPausedEmitterObject(int32_t i) {
  ObjectRecord* r = g_objects.at(i);
  if (!r) return;
  const int32_t owner = RingOwner(i, EmitterView(*r));
  ObjectRecord* s = g_objects.at(owner);
  if (owner < 0 || !s || EmitterView(*s).liveCount() == 0) return;
  EmitterView e(*r);
  if (!ParityAllows(e)) return;
  PlaceOnScreen(e);
  SelectDrawTable();
  ClipToEmitter(e);
  const int32_t kind = e.drawKind();
  // An emitter with its own ring draws in whatever state it is; a mirror has to be running, as in
  // DrawMirror.
  if (owner == i || e.state() == kStateRunning) {
    if (IsSpriteDrawKind(kind)) {
      if (e.templateObj() != 0) DrawRingInOrder(owner, i, kind);
    } else if (LockTarget()) {
      DrawRingInOrder(owner, i, kind);
      elDraw::UnlockBackBuffer();
    }
  }
  elDraw::SetSceneAreaClip();
}

}  // namespace hv
