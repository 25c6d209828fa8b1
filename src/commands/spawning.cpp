// Spawning: stopped plain objects of a range are brought into play at the
// running object's position (its centre, an offset, or in a fan of
// velocities), and children are started on a parent.  Each record spawned
// gets its starting values through CmdInitObject first.
#include "commands/handlers.h"
#include "commands/object_ops.h"
#include "commands/operands.h"
#include "engine/angles.h"
#include "core/int_math.h"
#include "core/runtime_options.h"

namespace hv {

namespace {

// Where the spawner is, read once before a walk (the spawner may itself be
// one of the records it spawns).
struct Spawner {
  float x, y, z;        // next position
  float vx, vy, vz;     // velocity
  int32_t cx, cy;       // centre offset
};

Spawner SpawnerOf(const ObjectRecord& r) {
  return {r.cXnpos(), r.cYnpos(), r.cZnpos(), r.cXadd(), r.cYadd(), r.cZadd(), r.centreX(), r.centreY()};
}

bool CanSpawn(const ObjectRecord& r) { return IsPlain(r) && r.state() == kStateStopped; }

void SetPosition(ObjectRecord& r, float x, float y) {
  r.set_cXpos(x);
  r.set_cXnpos(x);
  r.set_cYpos(y);
  r.set_cYnpos(y);
}
void SetDepth(ObjectRecord& r, float z) {
  r.set_cZpos(z);
  r.set_cZnpos(z);
}

void Activate(ObjectRecord& r, int32_t obj) {
  r.set_state(kStateRunning);
  r.set_cActEvt(obj);
}

// Places R by placement mode: 1 and 2 at the spawner's next position, 3 and
// 4 with R's centre on the spawner's centre, 2 and 4 also taking the
// spawner's velocity; z only for the 3D spawns.  Other modes leave R as it
// is, starting values included.
void Place(int32_t index, ObjectRecord& r, const Spawner& s, int32_t mode, bool withZ) {
  if (mode < 1 || mode > 4) return;
  const bool centred = mode >= 3;
  const int32_t ox = centred ? WrapSub(s.cx, r.centreX()) : 0;
  const int32_t oy = centred ? WrapSub(s.cy, r.centreY()) : 0;
  r.set_cInitX(WrapAdd(TruncToInt(s.x), ox));
  r.set_cInitY(WrapAdd(TruncToInt(s.y), oy));
  if (withZ) r.set_initZ(TruncToInt(s.z));
  CmdInitObject(index, 0, 0, 0, 0);
  if (centred) {
    SetPosition(r, static_cast<float>(ox) + s.x, static_cast<float>(oy) + s.y);
  } else {
    SetPosition(r, s.x, s.y);
  }
  if (withZ) SetDepth(r, s.z);
  if (mode == 2 || mode == 4) {
    r.set_cXadd(s.vx);
    r.set_cYadd(s.vy);
    if (withZ) r.set_cZadd(s.vz);
  }
}

// Places R at the spawner's next position + (dx, dy), at its depth.
void PlaceAtOffset(int32_t index, ObjectRecord& r, const Spawner& s, float dx, float dy) {
  r.set_cInitX(TruncToInt(dx + s.x));
  r.set_cInitY(TruncToInt(dy + s.y));
  r.set_initZ(TruncToInt(s.z));
  CmdInitObject(index, 0, 0, 0, 0);
  SetPosition(r, dx + s.x, dy + s.y);
  SetDepth(r, s.z);
}

// Slots 34, 87 and 144: up to a3 records (0: no limit) of a1..a2.
void SpawnAtSelf(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool descending, bool withZ,
                 bool parentlessOnly) {
  const Spawner s = SpawnerOf(RunningRecord(obj));
  int32_t spawned = 0;
  WalkRecords(a1, a2, descending, [&](int32_t i, ObjectRecord& r) {
    if (!CanSpawn(r) || (parentlessOnly && r.cParent() != 0)) return true;
    Place(i, r, s, a4, withZ);
    Activate(r, obj);
    return ++spawned != a3;
  });
}

// Slots 77 and 88: at the spawner's next position + (var(a4), var(a4 + 1)).
void SpawnAtOffset(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4, bool descending) {
  ObjectRecord& self = RunningRecord(obj);
  const Spawner s = SpawnerOf(self);
  const float dx = Var(self, a4);
  const float dy = Var(self, WrapAdd(a4, 1));
  int32_t spawned = 0;
  WalkRecords(a1, a2, descending, [&](int32_t i, ObjectRecord& r) {
    if (!CanSpawn(r)) return true;
    PlaceAtOffset(i, r, s, dx, dy);
    Activate(r, obj);
    return ++spawned != a3;
  });
}

// Slots 180 and 181: children of obj, each at its own starting position.
void StartChildren(int32_t obj, int32_t a1, int32_t a2, int32_t a3, bool descending) {
  if (!RecordAt(obj)) return;
  int32_t started = 0;
  WalkRecords(a1, a2, descending, [&](int32_t i, ObjectRecord& r) {
    if (!CanSpawn(r)) return true;
    CmdInitObject(i, 0, 0, 0, 0);
    r.set_cParent(WrapSub(obj, i));
    Activate(r, obj);
    return ++started != a3;
  });
}

}  // namespace

void CmdSpawnAtSelf3DAscending(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SpawnAtSelf(obj, a1, a2, a3, a4, false, true, false);
}
void CmdSpawnAtSelf3DDescending(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SpawnAtSelf(obj, a1, a2, a3, a4, true, true, false);
}
void CmdSpawnAtSelf(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SpawnAtSelf(obj, a1, a2, a3, a4, false, false, true);
}
void CmdSpawnAtOffsetAscending(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SpawnAtOffset(obj, a1, a2, a3, a4, false);
}
void CmdSpawnAtOffsetDescending(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  SpawnAtOffset(obj, a1, a2, a3, a4, true);
}

// 123: a fan.  var(a3)..var(a3 + 3) hold the count, first angle, speed and
// angle step; var(a4), var(a4 + 1) the offset from the spawner.  Each
// record spawned moves off at the fan's next angle; at least one is spawned
// whenever one qualifies.
void CmdSpawnFan(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  ObjectRecord& self = RunningRecord(obj);
  const Spawner s = SpawnerOf(self);
  const int32_t count = TruncToInt(Var(self, a3));
  int32_t angle = TruncToInt(Var(self, WrapAdd(a3, 1)));
  const float speed = Var(self, WrapAdd(a3, 2));
  const int32_t step = TruncToInt(Var(self, WrapAdd(a3, 3)));
  const float dx = Var(self, a4);
  const float dy = Var(self, WrapAdd(a4, 1));
  int32_t spawned = 0;
  WalkRecords(a1, a2, false, [&](int32_t i, ObjectRecord& r) {
    if (!CanSpawn(r)) return true;
    PlaceAtOffset(i, r, s, dx, dy);
    angle &= g_options.angle.mask;
    r.set_cXadd(static_cast<float>(SinUnits(angle) * speed));
    r.set_cYadd(static_cast<float>(NegCosUnits(angle) * speed));
    r.set_cMAngle(angle);
    r.set_cMSpeed(speed);
    Activate(r, obj);
    if (++spawned >= count) return false;
    angle = WrapAdd(angle, step);
    return true;
  });
}

void CmdStartChildrenAscending(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  StartChildren(obj, a1, a2, a3, false);
}
void CmdStartChildrenDescending(int32_t obj, int32_t a1, int32_t a2, int32_t a3, int32_t) {
  StartChildren(obj, a1, a2, a3, true);
}

}  // namespace hv
