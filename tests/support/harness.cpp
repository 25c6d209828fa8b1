/*
 * Sets up the global engine state, fills the object table directly or through the event loader,
 * and steps the object pass on a fake clock. Construct first, then load, then run frames.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include "shell/process_state.h"
#include "draw/draw_kinds.h"
#include "engine/interpreter.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "gamedata/event_data.h"
#include "particles/emitter_arrays.h"
#include "core/system.h"
#include "support/temp_files.h"
#include "core/runtime_options.h"

namespace hv::test {

uint32_t Harness::now = 0;

static uint32_t FakeClock() { return Harness::now; }

ObjectRecord ProgramObject(int32_t program, int32_t moveMode, int32_t state) {
  ObjectRecord r{};
  r.set_state(state);
  r.set_kind(kKindPlain);
  r.set_program(program);
  r.set_moveMode(moveMode);
  r.set_dLayer(-1);
  return r;
}

Harness::Harness() {
  ResetProcessState();
  FillDispatchTables(/*color32=*/true);
  now = 0;
  g_objectPassClock = FakeClock;
}

Harness::~Harness() {
  FreeEmitterArrays();
  g_objects.clear();
  g_eventHeader = EventDataHeader{};
}

void Harness::Load(const std::vector<ObjectRecord>& records) {
  const int32_t n = static_cast<int32_t>(records.size());
  g_objects.allocate(n);
  for (int32_t i = 0; i < n; ++i) g_objects.records[static_cast<size_t>(i)] = records[static_cast<size_t>(i)];
  g_eventHeader = EventDataHeader{};
  g_eventHeader.count = n;
  g_eventHeader.mainPassCount = n;
  AllocEmitterArrays();
}

bool Harness::LoadEventFile(const EventFile& file) {
  TempDir dir;
  if (!WriteEventFile(dir.file("events.evt"), file)) return false;
  // The loader gets a bare file name, so the folder must be current while it runs. inDir is
  // destroyed before dir, so the scope ends first.
  CurrentDirScope inDir(dir.path());
  // Cleared so that a flag left by an earlier load cannot skip the steps below.
  g_fatal = false;
  LoadEventDataFile("events.evt");
  if (!g_fatal) LoadIncludeEvents();
  if (!g_fatal) AllocEmitterArrays();
  return !g_fatal && g_objects.loaded();
}

ObjectRecord& Harness::At(int32_t i) {
  ObjectRecord* r = g_objects.at(i);
  if (!r) {
    ADD_FAILURE() << "no record " << i << " in the object table";
    // The caller needs a reference even after a failure; the shared dummy is zeroed on each miss
    // so earlier writes to it do not show.
    static ObjectRecord none{};
    none = ObjectRecord{};
    return none;
  }
  return *r;
}

void Harness::RunFrames(int n) {
  for (int f = 0; f < n; ++f) {
    now += msPerFrame;
    ProcessObjectsFrame();
  }
}

}  // namespace hv::test
