// Object commands: starting, stopping, removing, pausing and resuming
// records; finding and counting objects; an object's display scale, zoom,
// source rectangle and text.
#include <cfloat>

#include "commands/handlers.h"
#include "commands/object_ops.h"
#include "commands/operands.h"
#include "core/int_math.h"
#include "engine/object_init.h"

namespace hv {

namespace {

// Range rule A: first := a1 or var(a3), 0 meaning obj itself; last :=
// var(a4) when a4 is given, else first.
struct Range {
  int64_t first, last;
};
Range RangeRuleA(ObjectRecord& self, int32_t obj, int32_t a1, int32_t a3, int32_t a4) {
  int64_t first = OpInt(self, a3, a1);
  if (first == 0) first = obj;
  const int64_t last = a4 != 0 ? OpInt(self, a4, 0) : first;
  return {first, last};
}

// Range rule B: a1 or var(a3) to a2 or var(a4).
Range RangeRuleB(ObjectRecord& self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  return {OpInt(self, a3, a1), OpInt(self, a4, a2)};
}

// The move-mode pause mapping: 0 <-> 11, 1 <-> 4, 3 <-> 5, 6 <-> 7, 8 <-> 9.
int32_t PausedMode(int32_t m) {
  switch (m) {
    case 0: return 11;
    case 1: return 4;
    case 3: return 5;
    case 6: return 7;
    case 8: return 9;
    default: return m;
  }
}
int32_t ResumedMode(int32_t m) {
  switch (m) {
    case 11: return 0;
    case 4: return 1;
    case 5: return 3;
    case 7: return 6;
    case 9: return 8;
    default: return m;
  }
}

// Pauses or resumes one record: plain objects and layers by their move
// mode, emitters by their kind; other kinds stay as they are.
void PauseRecord(ObjectRecord& r, bool pause) {
  if (HasMoveMode(r)) {
    r.set_moveMode(pause ? PausedMode(r.moveMode()) : ResumedMode(r.moveMode()));
  } else if (pause && r.kind() == kKindEmitterRunning) {
    r.set_kind(kKindEmitterPaused);
  } else if (!pause && r.kind() == kKindEmitterPaused) {
    r.set_kind(kKindEmitterRunning);
  }
}

// Slots 78 and 79: one record, or with 0 every record of the scene but obj.
void PauseOneOrAll(int32_t obj, int32_t a1, int32_t a2, bool pause) {
  const int32_t target = OpInt(obj, a2, a1);
  if (target != 0) {
    ObjectRecord* r = RecordAt(target);
    if (r && r->state() >= kStateStopped) PauseRecord(*r, pause);
    return;
  }
  WalkRecords(0, int64_t{g_objects.count()} - 1, false, [&](int32_t i, ObjectRecord& r) {
    if (i != obj && r.state() >= kStateStopped) PauseRecord(r, pause);
    return true;
  });
}

// Slots 264 and 265.
void PauseRange(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool pause) {
  const Range rg = RangeRuleB(RunningRecord(obj), a1, a2, a3, a4);
  WalkRecords(rg.first, rg.last, false, [&](int32_t i, ObjectRecord& r) {
    if (i != obj && r.state() >= kStateStopped) PauseRecord(r, pause);
    return true;
  });
}

// cRetVal := the first plain record of a1..a2 in state, else 0.
void FindFirstInState(int32_t obj, int32_t a1, int32_t a2, int32_t state) {
  int32_t found = 0;
  WalkRecords(a1, a2, false, [&](int32_t i, ObjectRecord& r) {
    if (!IsPlain(r) || r.state() != state) return true;
    found = i;
    return false;
  });
  SetRetVal(obj, found);
}

// The nearest active plain object of a1..a2 other than obj that `accept`
// takes, by squared distance between the centres at the next positions;
// of equal distances the lowest index wins.  cRetVal := its index, or 0.
template <class Accept>
void FindNearestOf(int32_t obj, ObjectRecord& self, int32_t a1, int32_t a2, Accept&& accept) {
  const float sx = self.cXnpos() + static_cast<float>(self.centreX());
  const float sy = self.cYnpos() + static_cast<float>(self.centreY());
  float best = FLT_MAX;
  int32_t found = 0;
  WalkRecords(a1, a2, false, [&](int32_t i, ObjectRecord& r) {
    if (!IsActive(r) || !IsPlain(r) || i == obj || !accept(i, r)) return true;
    const float dx = (r.cXnpos() + static_cast<float>(r.centreX())) - sx;
    const float dy = (r.cYnpos() + static_cast<float>(r.centreY())) - sy;
    const float dist = dx * dx + dy * dy;
    if (dist < best) {
      best = dist;
      found = i;
    }
    return true;
  });
  SetRetVal(self, found);
}

}  // namespace

// 9: removes the records of range rule A; plain objects and layers are
// marked removed by command (cNowFlg 2), and with a2 their start-up runs
// again should they come back; emitters with a2 derive their steps again.
void CmdRemoveObjects(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Range rg = RangeRuleA(RunningRecord(obj), obj, a1, a3, a4);
  WalkRecords(rg.first, rg.last, false, [&](int32_t, ObjectRecord& r) {
    if (r.state() == kStateRemoved) return true;
    r.set_state(kStateRemoved);
    if (HasMoveMode(r)) {
      r.set_cNowFlg(2);
      if (a2 != 0) r.set_cScrCnt(0);
    } else if (IsEmitter(r) && a2 != 0) {
      r.seti(emitterf::derived, 0);
    }
    return true;
  });
}

// 10: stops the records of range rule A; a2 as for slot 9.
void CmdStopObjects(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Range rg = RangeRuleA(RunningRecord(obj), obj, a1, a3, a4);
  WalkRecords(rg.first, rg.last, false, [&](int32_t, ObjectRecord& r) {
    if (r.state() == kStateStopped) return true;
    r.set_state(kStateStopped);
    if (a2 != 0) {
      if (HasMoveMode(r)) r.set_cScrCnt(0);
      else if (IsEmitter(r)) r.seti(emitterf::derived, 0);
    }
    return true;
  });
}

// 11: starts the records of range rule A; each remembers obj as its starter,
// and with a2 gets its starting values at once.
void CmdStartObjects(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  const Range rg = RangeRuleA(RunningRecord(obj), obj, a1, a3, a4);
  WalkRecords(rg.first, rg.last, false, [&](int32_t i, ObjectRecord& r) {
    if (r.state() == kStateRunning) return true;
    r.set_state(kStateRunning);
    if (HasMoveMode(r)) {
      if (i != obj) r.set_cActEvt(obj);
      if (a2 != 0) CmdInitObject(i, 0, 0, 0, 0);
    } else if (IsEmitter(r) && a2 != 0) {
      r.seti(emitterf::derived, 0);
    }
    return true;
  });
}

void CmdFindRemoved(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  FindFirstInState(obj, a1, a2, kStateRemoved);
}

void CmdFindStopped(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  FindFirstInState(obj, a1, a2, kStateStopped);
}

// 50: the nearest object of a1..a2, skipping record int(var(a3)).
void CmdFindNearestExcept(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  ObjectRecord& self = RunningRecord(obj);
  SetRetVal(self, 0);
  const int32_t excluded = TruncToInt(Var(self, a3));
  FindNearestOf(obj, self, a1, a2, [&](int32_t i, const ObjectRecord&) { return i != excluded; });
}

// 116: the nearest object of a1..a2 on layer a3 or int(var(a4)).
void CmdFindNearest(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& self = RunningRecord(obj);
  SetRetVal(self, 0);
  const int32_t layer = OpInt(self, a4, a3);
  FindNearestOf(obj, self, a1, a2, [&](int32_t, const ObjectRecord& r) { return r.dLayer() == layer; });
}

void CmdPauseObject(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) { PauseOneOrAll(obj, a1, a2, true); }
void CmdResumeObject(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) { PauseOneOrAll(obj, a1, a2, false); }
void CmdPauseRange(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  PauseRange(obj, a1, a2, a3, a4, true);
}
void CmdResumeRange(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  PauseRange(obj, a1, a2, a3, a4, false);
}

// 82: stops up to a3 active plain objects of a1..a2 (0: no limit); with a4
// their start-up runs again when they are next started.
void CmdStopActiveObjects(int32_t, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int32_t stopped = 0;
  WalkRecords(a1, a2, false, [&](int32_t, ObjectRecord& r) {
    if (!IsActive(r) || !IsPlain(r)) return true;
    r.set_state(kStateStopped);
    if (a4 != 0) r.set_cScrCnt(0);
    return ++stopped != a3;
  });
}

// 89: counts the active plain objects of a1..a2 into var(a3) and cRetVal.
void CmdCountActive(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  int32_t n = 0;
  WalkRecords(a1, a2, false, [&](int32_t, ObjectRecord& r) {
    if (IsActive(r) && IsPlain(r)) ++n;
    return true;
  });
  ObjectRecord& self = RunningRecord(obj);
  if (a3 != 0) SetVar(self, a3, n);
  SetRetVal(self, n);
}

// 112: the display size := the cell size scaled by a percentage.
void CmdSetDisplayScale(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  float s = a2 != 0 ? Var(r, a2) : static_cast<float>(a1);
  if (s < 0.0f) s = 0.0f;
  r.set_dSXsize(static_cast<float>(r.cellWidth()) * s * 0.01f);
  r.set_dSYsize(static_cast<float>(r.cellHeight()) * s * 0.01f);
}

// 197: the source rectangle of record a1 (0: obj) from its initial one, with
// the left/top from var(a2), var(a2 + 1) and the size from var(a3), var(a4)
// where given.  Emitters keep theirs in the clip rectangle fields.
void CmdSetSourceRect(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& self = RunningRecord(obj);
  ObjectRecord* t = RecordAt(a1 != 0 ? a1 : obj);
  if (!t) return;
  const bool emitter = IsEmitter(*t);
  const int32_t bl = emitter ? t->i(emitterf::clipLeft) : t->initSrcLeft();
  const int32_t bt = emitter ? t->i(emitterf::clipTop) : t->cAnimY();
  const int32_t br = emitter ? t->i(emitterf::clipRight) : t->initSrcRight();
  const int32_t bb = emitter ? t->i(emitterf::clipBottom) : t->initSrcBottom();
  const int32_t left = a2 != 0 ? TruncToInt(Var(self, a2)) : bl;
  const int32_t top = a2 != 0 ? TruncToInt(Var(self, WrapAdd(a2, 1))) : bt;
  const int32_t right = WrapAdd(left, OpInt(self, a3, WrapSub(br, bl)));
  const int32_t bottom = WrapAdd(top, OpInt(self, a4, WrapSub(bb, bt)));
  if (emitter) {
    t->seti(emitterf::clipUseLeft, left);
    t->seti(emitterf::clipUseTop, top);
    t->seti(emitterf::clipUseRight, right);
    t->seti(emitterf::clipUseBottom, bottom);
  } else {
    t->set_dDrawX1(left);
    t->set_dDrawY1(top);
    t->set_dDrawX2(right);
    t->set_dDrawY2(bottom);
  }
}

// 201: dZoom from the object's depth seen from an eye at D with focal
// length F (hundredths; 1000 and 100 when not given).  At the eye's own
// depth there is no zoom to compute and dZoom keeps its value.
void CmdZoomFromDepth(int32_t obj, int32_t a1, int32_t a2, int32_t, int32_t) {
  ObjectRecord& r = RunningRecord(obj);
  const double focal = a1 != 0 ? a1 / 100.0 : 1000.0;
  const double eye = a2 != 0 ? a2 / 100.0 : 100.0;
  const double depth = static_cast<double>(r.cZnpos()) - eye;
  if (depth == 0.0) return;
  r.set_dZoom(static_cast<float>(-focal / depth));
}

// 237: byte a1 (0..11) of the text of record a4 (0: obj) := a3 or var(a2).
void CmdSetTextChar(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (a1 < 0 || a1 > 11) return;
  ObjectRecord& self = RunningRecord(obj);
  ObjectRecord* t = RecordAt(a4 != 0 ? a4 : obj);
  if (!t) return;
  t->text()[a1] = static_cast<char>(static_cast<uint8_t>(static_cast<uint32_t>(OpInt(self, a2, a3)) & 0xFFu));
}

}  // namespace hv
