#include "engine/object_pass.h"
#include "core/running_state.h"

#include "engine/interpreter.h"

#include <algorithm>

#include "engine/dispatch_tables.h"
#include "engine/move_modes.h"
#include "engine/object_table.h"
#include "platform/clock.h"
#include "core/runtime_options.h"

namespace hv {

ObjectKindProcessor ObjectKindTable[kObjectKindCount] = {};

int32_t g_currentObject = 0;
int32_t g_halfAB = 0;
bool g_frameSkip = false;
int32_t g_frameSkipMode = 0;

MillisecondClock g_objectPassClock = platform::NowMs;

// The time stamps of the frame-skip test: the one taken by the last frame
// that measured (0 before any) and the one of this frame.
static uint32_t g_previousStamp = 0;
static uint32_t g_currentStamp = 0;

void ResetFrameSkipStamps() {
  g_previousStamp = 0;
  g_currentStamp = 0;
}

static void KindNothing(int32_t) {}

void FillObjectKindTable() {
  for (auto& e : ObjectKindTable) e = KindNothing;
  ObjectKindTable[kKindPlain] = RunPlainObject;
}

// Asks for the cache lines of record i that the pass reads first (state,
// kind, the fields of the move modes and the positions), a few records
// ahead of the one being processed: the table is far larger than the
// caches, and records sit 1032 bytes apart.
constexpr int32_t kPrefetchAhead = 4;
static void PrefetchRecord(int32_t i) {
  const ObjectRecord* r = g_objects.at(i);
  if (!r) return;
  const auto* b = reinterpret_cast<const char*>(r);
  __builtin_prefetch(b);
  __builtin_prefetch(b + 4 * rf::cXpos);
  __builtin_prefetch(b + 4 * rf::moveMode);
  __builtin_prefetch(b + 4 * rf::program);
  __builtin_prefetch(b + 4 * rf::cScrCnt);
  __builtin_prefetch(b + 4 * rf::cXlsadd);
  __builtin_prefetch(b + 4 * rf::kind);
}

// A header count clamped to 0..N.
static int32_t ClampToTable(int64_t v, int32_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, n));
}

// cEvtID := i, then the processor of record i's kind when it is live.
static void ProcessRecord(int32_t i) {
  g_currentObject = i;
  const ObjectRecord* r = g_objects.at(i);
  if (r && r->state() >= kStateStopped) RunObjectKind(r->kind(), i);
}

// Frame-skip flag and parity: a frame measured as late keeps the parity.
static void UpdateParityAndFrameSkip() {
  g_frameSkip = false;
  if (g_frameSkipMode != 0) {
    g_previousStamp = g_currentStamp;
    const uint32_t now = g_objectPassClock();
    g_currentStamp = now;
    const uint32_t limit = g_running.vsyncMode != 0 ? 18u : 32u;
    if (now - g_previousStamp > limit) {
      g_frameSkip = true;
      return;
    }
  }
  g_halfAB = 1 - g_halfAB;
}

// A plain object outside every layer is drawn right after its update, at
// its next position shifted by the view offsets (negative coordinates one
// pixel further out, so that truncation rounds them down).
static void DrawIfOwnObject(int32_t i) {
  ObjectRecord* r = g_objects.at(i);
  if (!r || r->kind() != kKindPlain || r->state() != kStateRunning || r->dLayer() != -1) return;
  SelectPointFilteringForObjectDraw();
  const float x = r->cXnpos() + static_cast<float>(g_running.viewOffsetX);
  const float y = r->cYnpos() + static_cast<float>(g_running.viewOffsetY);
  r->set_dXdwpos(x < 0.0f ? x - 0.999f : x);
  r->set_dYdwpos(y < 0.0f ? y - 0.999f : y);
  DrawObjectKind(r->dDrawFn(), i);
  r = g_objects.at(i);
  if (!r) return;
  r->set_dXdwpos(r->dXdwpos() - static_cast<float>(g_running.viewOffsetX));
  r->set_dYdwpos(r->dYdwpos() - static_cast<float>(g_running.viewOffsetY));
}

// Only records that carry positions commit them: plain objects and layers.
// Paths, data tables and programs keep their points, cells and commands in
// those words; emitters keep theirs untouched.
static bool HasPosition(int32_t kind) {
  return kind == kKindPlain || (kind >= kKindLayer && kind <= kKindYSortedLayer);
}

static void CommitPosition(ObjectRecord& r) {
  r.set_cXlsadd(r.cXnpos() - r.cXpos());
  r.set_cXpos(r.cXnpos());
  r.set_cYlsadd(r.cYnpos() - r.cYpos());
  r.set_cYpos(r.cYnpos());
  r.set_cZpos(r.cZnpos());
}

void ProcessObjectsFrame() {
  StartFrameWork();
  // Pre-pass over the layer-member range, both ends taken once.
  {
    const int32_t n = g_objects.count();
    const int32_t first = ClampToTable(g_eventHeader.layerFirst, n);
    const int32_t end = ClampToTable(static_cast<int64_t>(first) + g_eventHeader.layerCount, n);
    for (int32_t i = first; i < end; ++i) ProcessRecord(i);
  }

  UpdateParityAndFrameSkip();

  // Main pass; its count is read afresh for every record.
  for (int32_t i = 0; i < ClampToTable(g_eventHeader.mainPassCount, g_objects.count()); ++i) {
    PrefetchRecord(i + kPrefetchAhead);
    ProcessRecord(i);
    DrawIfOwnObject(i);
  }

  for (int32_t i = 0; i < g_objects.count(); ++i) {
    if (i + kPrefetchAhead < g_objects.count()) {
      const auto* b = reinterpret_cast<const char*>(&g_objects.records[static_cast<size_t>(i + kPrefetchAhead)]);
      __builtin_prefetch(b);
      __builtin_prefetch(b + 4 * rf::cXpos);
      __builtin_prefetch(b + 4 * rf::cXlsadd);
      __builtin_prefetch(b + 4 * rf::kind);
    }
    ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    if (r.state() >= kStateStopped && HasPosition(r.kind())) CommitPosition(r);
  }

  g_currentObject = g_objects.count();
}

}  // namespace hv
