// Builds a small object table from the input bytes (records of every kind,
// random states, move modes, parents, paths, draw kinds and programs of
// random command ids and operands, header counts in and out of range) and
// runs frames of the object pass.  Nothing may crash, hang or read outside
// the table.
#include <cstddef>
#include <cstdint>

#include "commands/command_table.h"
#include "core/running_state.h"
#include "draw/draw_kinds.h"
#include "engine/interpreter.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "shell/process_state.h"
#include "core/runtime_options.h"

namespace {

using namespace hv;

// Reads the input byte by byte; zeros once it is used up.
struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t u8() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t i32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(u8()) << (8 * k);
    return static_cast<int32_t>(v);
  }
  template <typename T, size_t N>
  T pick(const T (&options)[N]) {
    return options[u8() % N];
  }
};

// Operands a game could store, biased toward the interesting ones: variable
// numbers of every block, jump targets around 0..50, record indices, limits.
int32_t Operand(Bytes& b) {
  switch (b.u8() % 8) {
    case 0: return 0;
    case 1: return static_cast<int32_t>(b.u8()) - 3;  // small, jump targets, records
    case 2: return 100 + b.u8() % 64;                 // b0..b63
    case 3: return 400 + b.u8() % 14;                 // f0..f11 and beyond
    case 4: return static_cast<int32_t>(b.u8() | (b.u8() << 8)) % 700 - 10;  // any variable number
    case 5: {
      static const int32_t kEdges[] = {INT32_MIN, INT32_MAX, -1, 1, 49, 50, 51, 679, 680, 10000, -10000};
      return b.pick(kEdges);
    }
    case 6: return static_cast<int32_t>(b.u8()) * 100;  // constants in hundredths
    default: return b.i32();
  }
}

// Commands that reach outside the engine (files, devices, the process):
// audio and media, scene change and quit, present, save slots and input
// recordings.  They have targets of their own; here they do nothing, so a
// run never writes files or waits on a device.
constexpr int32_t kOutsideCommands[] = {2,   3,   13,  36,  37,  94,  95,  96,  97,  99,  100, 101,
                                        102, 103, 124, 137, 138, 139, 142, 155, 156, 157, 176, 182,
                                        183, 192, 199, 200, 268, 295, 296, 297};

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  FillDispatchTables(/*color32=*/true);
  for (int32_t id : kOutsideCommands) CommandTable[id] = CmdNop;
}

uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  Bytes b{data, size};
  ResetProcessState();
  g_commandsPerRun = 20000;
  g_objectPassClock = FakeClock;
  g_now = 0;
  g_frameSkipMode = b.u8() & 1;

  const int32_t n = 1 + b.u8() % 24;
  g_objects.allocate(n);
  static const int32_t kKinds[] = {1, 1, 1, 10, 10, 3, 4, 9, 11, 12, 13, 14, 15, 16, 0, 5, 99, -1};
  static const int32_t kStates[] = {400, 400, 300, 100, 0, 201, 301, 999, -400};
  for (int32_t i = 0; i < n; ++i) {
    ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    r.set_kind(b.pick(kKinds));
    r.set_state(b.pick(kStates));
    if (r.kind() == kKindProgram) {
      for (int k = 0; k < kProgramCommands; ++k) {
        const uint8_t sel = b.u8();
        if (sel < 64) continue;  // leave a no-op
        const int32_t id = static_cast<int32_t>(b.u8() | (b.u8() << 8)) % 310 - 4;
        r.set_command(k, EventCommand{id, Operand(b), Operand(b), Operand(b), Operand(b)});
      }
      continue;
    }
    r.set_moveMode(static_cast<int32_t>(b.u8() % 14) - 1);
    r.set_program(static_cast<int32_t>(b.u8() % (n + 3)) - 1);
    r.set_cParent(static_cast<int8_t>(b.u8()) % 6);
    r.set_animSet(b.u8() % 3 == 0 ? static_cast<int32_t>(b.u8() % (n + 2)) : 0);
    r.set_cPthEvt(b.u8() % 3 == 0 ? static_cast<int32_t>(b.u8() % (n + 2)) : 0);
    r.set_cScrCnt(b.u8() % 3);
    r.set_dDrawFn(static_cast<int32_t>(b.u8() % 52) - 1);
    r.set_dLayer(b.u8() & 1 ? -1 : 0);
    r.set_cellsPerRow(static_cast<int32_t>(b.u8() % 5) - 1);
    r.set_cellWidth(b.u8());
    r.set_cellHeight(b.u8());
    r.set_initFrame(static_cast<int16_t>(b.u8() | (b.u8() << 8)));
    r.set_cXnpos(static_cast<float>(b.i32()) / 256.0f);
    r.set_cXadd(static_cast<float>(static_cast<int8_t>(b.u8())));
  }
  g_eventHeader = EventDataHeader{};
  g_eventHeader.count = n;
  g_eventHeader.mainPassCount = b.u8() & 1 ? n : Operand(b);
  g_eventHeader.layerFirst = b.u8() & 1 ? 0 : Operand(b);
  g_eventHeader.layerCount = b.u8() & 1 ? 0 : Operand(b);
  g_running.viewOffsetX = static_cast<int8_t>(b.u8());

  const int frames = 1 + b.u8() % 8;
  for (int f = 0; f < frames; ++f) {
    g_now += b.u8();
    ProcessObjectsFrame();
  }
  g_objects.clear();
  return 0;
}
