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
#include "engine/angles.h"
#include "engine/interpreter.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/object_table.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "draw/clip.h"
#include "draw/pixel_format.h"
#include "draw/screen.h"
#include "gamedata/event_data.h"
#include "particles/emitter_arrays.h"
#include "particles/emitter_record.h"
#include "platform/surface.h"
#include "engine/scene_resources.h"
#include <memory>
#include "shell/process_state.h"
#include "input_bytes.h"
#include "core/runtime_options.h"

namespace {

using namespace hv;

using fuzzing::Bytes;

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
  BuildAllMathTables();
}

// A small 32-bit screen so that emitters lock, walk and draw.
platform::Surface& Screen() {
  static platform::Surface s(48, 32, platform::PixelFormat::XRGB8888);
  return s;
}

// Emitter settings a game could store: small rings and trails with the
// odd negative or huge one, record references around the table, every
// motion and draw kind and a few beyond.
void FillEmitter(Bytes& b, EmitterView e, int32_t n) {
  auto ref = [&] { return static_cast<int32_t>(b.u8() % (n + 3)) - 1; };
  auto small = [&] { return static_cast<int32_t>(static_cast<int8_t>(b.u8())); };
  static const int32_t kSizes[] = {0, 1, 2, 3, 5, 8, 16, -1, 70000};
  e.set_state(b.pick(kSizes) == 0 ? 300 : 400);
  e.record().seti(emitterf::ringSize, b.pick(kSizes));
  static const int32_t kTrails[] = {0, 1, 2, 4, -1, -2, 5000};
  e.set_trailLength(b.pick(kTrails));
  e.set_lifeSpan(static_cast<int32_t>(b.u8() % 12) - 1);
  e.set_burstCount(static_cast<int32_t>(b.u8() % 6) - 1);
  e.set_emissionInterval(static_cast<int32_t>(b.u8() % 4) - 1);
  e.set_areaX(small());
  e.set_areaY(small());
  e.set_areaWidth(small());
  e.set_areaHeight(small());
  e.set_emissionAngle(Operand(b));
  e.set_angleRange(small());
  e.set_speed(Operand(b));
  e.set_speedRange(small());
  e.set_timeScale(b.u8());
  e.set_gravityY(small());
  e.set_turnRate(small());
  e.set_acceleration(small());
  e.set_driftXRange(Operand(b));
  e.set_wanderXRange(small());
  e.set_wanderXLimit(small());
  e.set_colourAR(Operand(b));
  e.set_colourBG(Operand(b));
  e.set_ringSegments(Operand(b) % 10000);
  e.set_ringSegmentStep(small());
  e.set_motionKind(static_cast<int32_t>(b.u8() % 15) - 1);
  e.set_drawKind(static_cast<int32_t>(b.u8() % 32) - 1);
  e.set_parent(b.u8() % 3 == 0 ? ref() : 0);
  e.set_target(ref());
  e.set_oneShot(b.u8() % 4 == 0);
  e.set_parity(b.u8() % 3);
  e.set_templateObj(ref());
  e.set_areaShape(b.u8() & 1);
  e.set_radius(small());
  e.set_radiusRangeEnd(small());
  e.set_circleStep(small());
  e.set_circleStepPerParticle(b.u8() & 1);
  e.set_angleStep(small());
  e.set_angleStepPerParticle(b.u8() & 1);
  e.set_centredFan(b.u8() & 1);
  e.set_mapLayer(b.u8() % 4 == 0 ? ref() : 0);
  e.set_mirrorSource(ref());
  e.set_clipFlag(b.u8() & 1);
  e.set_clipRight(small());
  e.set_clipBottom(small());
  e.set_derivedFlag(b.u8() & 1);
  e.set_spriteAngleFlags(b.u8() % 4);
  e.set_aimAtOrigin(b.u8() % 4 == 0);
  e.set_scriptedProgram(ref());
  e.set_alphaFade(b.u8() & 1);
  e.set_zoomFade(b.u8() & 1);
  e.set_cullFlag(b.u8() % 3 == 0);
  e.set_cullMargin(small());
  e.set_speedMax(small());
  e.set_speedStep(small());
  e.set_aimObject(b.u8() % 4 == 0 ? ref() : 0);
  e.set_originCompensation(b.u8() % 4);
  e.set_birthChild(b.u8() % 3 == 0 ? ref() : 0);
  e.set_birthBurst(b.u8() % 4);
  e.set_birthFlags(b.u8() % 4);
  e.set_deathChild(b.u8() % 3 == 0 ? ref() : 0);
  e.set_deathBurst(b.u8() % 4);
  e.set_hitChild(ref());
  e.set_hitBurst(b.u8() % 4);
  e.set_aliveChild(b.u8() % 4 == 0 ? ref() : 0);
  e.set_aliveBurst(b.u8() % 3);
  e.set_ringCursor(b.u8() % 8 == 0 ? Operand(b) : 0);
  e.set_liveCount(b.u8() % 8 == 0 ? Operand(b) : 0);
  e.set_drawBeforeMove(b.u8() & 1);
  e.set_baseX(small());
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
    if (r.kind() == kKindEmitterRunning || r.kind() == kKindEmitterPaused) FillEmitter(b, EmitterView(r), n);
  }
  AllocEmitterArrays();
  // A small tile map for the map layers (and the particles bouncing on them)
  // to name: any cells, an attribute table of any bytes, odd cell sizes.
  if (b.u8() & 1) {
    auto map = std::make_unique<MapRecord>();
    map->width = b.u8() % 6;
    map->height = b.u8() % 6;
    static const int32_t kCellSizes[] = {16, 8, 1, 0, -4};
    map->cellSize = b.pick(kCellSizes);
    map->cells.resize(static_cast<size_t>(map->width * map->height));
    for (uint8_t& c : map->cells) c = b.u8() % 6;
    map->attributeFlag = b.u8() & 1;
    for (int k = 0; k < 6 * 16; ++k) map->attributes[k] = b.u8();
    g_sceneResources.maps.push_back(std::move(map));
  }
  g_screen.backBuffer = &Screen();
  g_pixelFormat = MakePixelFormatInfo(platform::PixelFormat::XRGB8888);
  g_options.gameWidth = Screen().width();
  g_options.gameHeight = Screen().height();
  g_eventTrailer = EventDataTrailer{0, 0, Screen().width(), Screen().height(), 0};
  ClipRect = platform::Rect{0, 0, Screen().width(), Screen().height()};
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
  FreeEmitterArrays();
  g_objects.clear();
  g_screen.backBuffer = nullptr;
  return 0;
}
