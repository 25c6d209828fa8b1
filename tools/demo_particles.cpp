// Scene 8 of the demo game: a fire of additive sprites rising from the
// bottom, a fountain of sparks with added trails that fall under gravity
// and bounce on the stone floor, shelves and slopes of a tile map,
// a trail behind a ship flying a figure of eight, a burst every second and
// a half whose particles each end in a pop of child particles, and a pair
// of emitters fed the same rings: the running one lets its particles fly,
// the paused one holds them frozen where they were born.
#include "demo_particles.h"

#include <cmath>
#include <cstdio>

#include "demo_art.h"
#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "particles/emitter_record.h"
#include "support/event_writer.h"
#include "support/map_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// The scene's images, in the order of its image records.
enum ImageId : int32_t { kBackground, kFont, kShip, kSpark, kStones, kImageCount };
const char* const kImageNames[kImageCount] = {"night.png", "font.bmp", "ship.bmp", "spark.png", "spark_stones.bmp"};
const char* const kMapName = "spark_floor.map";

// The map the sparks bounce on: a stone floor, two shelves, a mound with
// the fountain on its top and a ramp up to a step on the right.
//
// Every surface is a floor line of the map's attribute table: the stone
// ('#', its line along the cell's top edge), the two slopes ('/' rising to
// the right from the floor line to the stone top, and the backslash
// falling back) and the shelf ('_', a slab in the cell's lower part).  A
// spark meets a floor line under its centre wherever it lands, so that it
// bounces off it even where it crosses from one cell into the next;
// against solid blocks the bounce would take such a landing for the corner
// of a block and let the spark through the floor.
constexpr int32_t kCell = 32, kMapWidth = kWidth / kCell, kMapHeight = kHeight / kCell;
constexpr int32_t kShelfTop = 16;  // the shelf's floor line, down from its cell's top
enum Tile : uint8_t { kEmpty = 0, kStone = 1, kSlopeUp = 2, kSlopeDown = 3, kShelf = 4, kTileCount = 5 };
const char* const kFloorRows[kMapHeight] = {
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "__..................",
    "......__............", "../#\\.........../###", "####################",
};

uint8_t TileOf(char c) {
  switch (c) {
    case '#': return kStone;
    case '/': return kSlopeUp;
    case '\\': return kSlopeDown;
    case '_': return kShelf;
    default: return kEmpty;
  }
}

// The floor line of a tile at column x of its cell, down from the cell's top.
double LineOf(int32_t tile, double x) {
  switch (tile) {
    case kSlopeUp: return kCell - x;
    case kSlopeDown: return x;
    case kShelf: return kShelfTop;
    default: return 0;
  }
}

test::MapSpec FloorMap() {
  test::MapSpec m;
  m.width = kMapWidth;
  m.height = kMapHeight;
  m.cellSize = kCell;
  m.image = kStones;
  m.tilesPerRow = kTileCount;
  m.boundWidth = kMapWidth;
  m.boundHeight = kMapHeight;
  for (const char* row : kFloorRows)
    for (int32_t c = 0; c < kMapWidth; ++c) m.cells.push_back(TileOf(row[c]));
  m.flag = 1;
  m.table = test::AttributeTable({{kStone, 2, 0, 1, 0.0f},
                                  {kSlopeUp, 2, -1, 1, static_cast<float>(kCell)},
                                  {kSlopeDown, 2, 1, 1, 0.0f},
                                  {kShelf, 2, 0, 1, static_cast<float>(kShelfTop)}});
  return m;
}

uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(255.0, std::fmax(12.0, v)))); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Moonlit slate: courses of bricks, a pale rim where the moon catches the
// surface, the underside of a shelf in shadow.  depth is how far below the
// floor line the pixel lies.
uint32_t StoneColour(int32_t x, int32_t y, double depth, bool underside) {
  const int32_t course = y / 16, bx = (x + course * 16) % 32;
  const bool mortar = y % 16 == 15 || bx == 31;
  const int32_t n = (x * 37 + y * 91 + (x * y) % 13) % 17;
  double r = 66 + n, g = 74 + n, b = 100 + n * 1.3;
  if (mortar) r = 38, g = 42, b = 60;
  if (depth < 2) r = 168, g = 184, b = 220;
  else if (depth < 4) r += 40, g += 44, b += 50;
  if (underside) r *= 0.55, g *= 0.55, b *= 0.6;
  return Rgb(r, g, b);
}

// The tile sheet: one row of the tiles in value order, stone below each
// tile's floor line (value 0 and the space above the lines left black,
// the colour key).
Image Stones() {
  Image img(kTileCount * kCell, kCell);
  for (int32_t tile = kStone; tile < kTileCount; ++tile)
    for (int32_t y = 0; y < kCell; ++y)
      for (int32_t x = 0; x < kCell; ++x) {
        const double depth = y + 0.5 - LineOf(tile, x + 0.5);
        if (depth >= 0) img.at(tile * kCell + x, y) = StoneColour(x, y, depth, tile == kShelf && y >= kCell - 2);
      }
  return img;
}

// Programs, by record index.
enum Program : int32_t { kController, kFlight, kFeeder, kProgramCount };

// Command ids of the particle commands the programs use.
enum : int32_t { kEmitAtVarXY = 118 };

// The ship flies a figure of eight around (296, 200).
std::vector<EventCommand> Flight() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, 0, 200, b(0));  // b0 := 2 units a frame
  p.Row(cmd::cos256, f(0), b(0));
  p.Row(cmd::multiply, f(0), 0, 20000);  // 200 pixels across
  p.Row(cmd::add, f(0), 0, 29600, cXnpos);
  p.Row(cmd::multiply, b(0), 0, 200, b(1));  // twice as fast up and down
  p.Row(cmd::sin256, f(1), b(1));
  p.Row(cmd::multiply, f(1), 0, 7000);
  p.Row(cmd::add, f(1), 0, 20000, cYnpos);
  p.Row(cmd::end);
  return p.Build("flight");
}

// Every 120 frames the same ring of particles goes into the running and
// the paused emitter of the pair: one lets them fly, the other holds them.
// b2 counts the frames (starting at 119, so the first frame feeds), b0/b1
// are the place of each emission.
std::vector<EventCommand> Feeder(int32_t running, int32_t paused) {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::add, b(2), 0, 100);
  p.Row(cmd::ifLess, b(2), 0, 12000, p.To("end"));
  p.Row(cmd::setRaw, b(2), 0);
  p.Row(cmd::setRaw, b(0), 200);
  p.Row(cmd::setRaw, b(1), 250);
  p.Row(kEmitAtVarXY, running, 24, b(0), b(1));
  p.Row(cmd::setRaw, b(0), 440);
  p.Row(kEmitAtVarXY, paused, 24, b(0), b(1));
  p.Row(cmd::end);
  return p.Build("feeder");
}

ObjectRecord Label(const char* text, int32_t x, int32_t y) {
  return TextLine(kFont, text, x, y);
}

// A template: drawn only for the particles (stopped, so the object pass
// does not draw it itself).
ObjectRecord Template(int32_t image, int32_t kind, int32_t size) {
  ObjectRecord r = Sprite(image, kind, size, size, 0, 0);
  r.set_state(kStateStopped);
  r.set_centreX(size / 2);
  r.set_centreY(size / 2);
  return r;
}

void Colours(EmitterView e, uint32_t a, uint32_t b) {
  e.set_colourAR(static_cast<int32_t>(a >> 16));
  e.set_colourAG(static_cast<int32_t>((a >> 8) & 0xFF));
  e.set_colourAB(static_cast<int32_t>(a & 0xFF));
  e.set_colourBR(static_cast<int32_t>(b >> 16));
  e.set_colourBG(static_cast<int32_t>((b >> 8) & 0xFF));
  e.set_colourBB(static_cast<int32_t>(b & 0xFF));
}

ObjectRecord Emitter(int32_t ring, int32_t trail, int32_t life, int32_t motion, int32_t draw) {
  ObjectRecord r{};
  r.set_state(kStateRunning);
  r.set_kind(kKindEmitterRunning);
  r.seti(emitterf::ringSize, ring);
  EmitterView e(r);
  e.set_trailLength(trail);
  e.set_lifeSpan(life);
  e.set_motionKind(motion);
  e.set_drawKind(draw);
  e.set_timeScale(100);
  e.set_burstCount(1);
  return r;
}

}  // namespace

bool WriteParticleScene(const std::string& dir, std::vector<test::SceneEntry>& entries, int32_t sceneFrames,
                        int32_t quitAfterFrames, int32_t nextScene) {
  if (!WriteImage(dir + kImageNames[kSpark], Glow(0xFFB040, 24)) || !WriteImage(dir + kImageNames[kStones], Stones()))
    return false;

  std::vector<ObjectRecord> o(kProgramCount);
  auto add = [&](const ObjectRecord& r) {
    o.push_back(r);
    return static_cast<int32_t>(o.size()) - 1;
  };
  add(Runner(kController));
  add(Sprite(kBackground, 1, kWidth, kHeight, 0, 0));
  // The map layer shows map 0 of the scene, unscrolled, with keyed tiles:
  // map cells and screen pixels are the same place.
  const int32_t floor = add([] {
    ObjectRecord r = test::PlainObject(kStateRunning);
    r.set_kind(kKindMapLayer);
    r.set_b(0, 0);
    r.set_dDrawFn(0);
    return r;
  }());
  add(Label("PARTICLES", 20, 16));

  // The fire: glowing sprites drawn rotated, zoomed and added, shrinking
  // and fading as they rise and drift.
  const int32_t fireLook = add(Template(kSpark, 30, 24));
  {
    ObjectRecord r = Emitter(600, 0, 48, 5, 16);
    EmitterView e(r);
    e.set_emissionInterval(0);
    e.set_burstCount(8);
    e.set_areaX(320);
    e.set_areaY(440);
    e.set_areaWidth(90);
    e.set_areaXOffset(45);
    e.set_areaHeight(10);
    e.set_angleRange(40);
    e.set_angleOffset(20);
    e.set_speed(160);
    e.set_speedRange(120);
    e.set_gravityY(-4);
    e.set_driftXRange(600);
    e.set_driftXOffset(300);
    e.set_wanderXRange(3);
    e.set_wanderXOffset(1);
    e.set_wanderXLimit(40);
    e.set_templateObj(fireLook);
    e.set_spriteAngleFlags(2);
    e.set_spriteRotation(400);
    e.set_alphaFade(1);
    e.set_alphaA(90);
    e.set_alphaB(5);
    e.set_zoomFade(1);
    e.set_zoomA(130);
    e.set_zoomB(20);
    add(r);
  }

  // Sparks from a fountain on top of the mound, falling back with added
  // trails and bouncing on the floor lines of the map layer's map (the
  // solid range is left 0 to 0: the map's attribute table decides),
  // keeping 55% of their speed across a line and 80% along it, until they
  // lie as embers; those that leave the screen die.
  {
    ObjectRecord r = Emitter(400, 5, 120, 3, 26);
    EmitterView e(r);
    Colours(e, 0xFFF080, 0xA02808);
    e.set_mapLayer(floor);
    e.set_bounceFactor(55);
    e.set_bounceLoss(20);
    e.set_emissionInterval(0);
    e.set_burstCount(3);
    e.set_areaX(3 * kCell + kCell / 2);
    e.set_areaY(13 * kCell - 6);
    e.set_angleRange(70);
    e.set_angleOffset(35);
    e.set_speed(560);
    e.set_speedRange(260);
    e.set_gravityY(16);
    e.set_cullFlag(1);
    add(r);
  }

  // The ship and the trail it leaves: the emitter rides on the ship, and
  // origin compensation keeps each particle where it was let go.
  const int32_t ship = add([] {
    ObjectRecord r = Sprite(kShip, 0, 48, 32, 296, 200);
    r.set_moveMode(3);
    r.set_program(kFlight);
    return r;
  }());
  {
    ObjectRecord r = Emitter(200, 3, 28, 1, 29);
    EmitterView e(r);
    Colours(e, 0x80F0FF, 0x102080);
    e.set_emissionInterval(0);
    e.set_burstCount(3);
    e.set_parent(ship);
    e.set_baseX(24);
    e.set_baseY(30);
    e.set_emissionAngle(128);
    e.set_angleRange(60);
    e.set_angleOffset(30);
    e.set_speed(70);
    e.set_speedRange(60);
    e.set_originCompensation(1);
    add(r);
  }

  // A burst: a fan of 20 thick added streaks every 90 frames; each
  // streak's end fires a pop of embers from the child emitter.
  const int32_t pop = static_cast<int32_t>(o.size()) + 1;
  {
    ObjectRecord r = Emitter(120, 4, 36, 2, 28);
    EmitterView e(r);
    Colours(e, 0xFFFFC0, 0x802000);
    e.set_emissionInterval(89);
    e.set_intervalCounter(89);
    e.set_burstCount(20);
    e.set_areaX(500);
    e.set_areaY(150);
    e.set_angleStep(13);
    e.set_angleStepPerParticle(1);
    e.set_centredFan(1);
    e.set_speed(380);
    e.set_gravityY(9);
    e.set_deathChild(pop);
    e.set_deathBurst(6);
    add(r);
  }
  {
    ObjectRecord r = Emitter(600, 0, 14, 1, 24);
    EmitterView e(r);
    Colours(e, 0xFFE060, 0x800000);
    e.set_state(kStateStopped);  // emits only when a spark of the burst ends
    e.set_angleRange(256);
    e.set_speed(110);
    e.set_speedRange(90);
    add(r);
  }

  // The pair: the same rings of squares, the right one paused.
  const int32_t running = static_cast<int32_t>(o.size());
  for (int paused = 0; paused < 2; ++paused) {
    // The running ring has gone when the next one comes (a paused ring
    // never ages).
    ObjectRecord r = Emitter(24, 0, 110, 1, 15);
    EmitterView e(r);
    Colours(e, paused ? 0x80FF80 : 0xFF80FF, 0x000000);
    if (paused) r.set_kind(kKindEmitterPaused);
    e.set_state(kStateStopped);  // fed by the feeder only
    e.set_areaShape(1);
    e.set_radius(14);
    e.set_circleStep(256 / 24);
    e.set_circleStepPerParticle(1);
    e.set_aimAtOrigin(1);
    e.set_emissionAngle(128);  // outwards
    e.set_speed(90);
    add(r);
  }
  add(Label("RUNNING", 148, 290));
  add(Label("PAUSED", 396, 290));
  {
    ObjectRecord feeder = Runner(kFeeder);
    feeder.set_b(2, 119);
    add(feeder);
  }

  o[kController] = test::Program(SceneClockProgram(sceneFrames, quitAfterFrames, nextScene, "particle controller"));
  o[kFlight] = test::Program(Flight());
  o[kFeeder] = test::Program(Feeder(running, running + 1));
  test::EventFile file = test::MakeEventFile(std::move(o));
  file.trailer = EventDataTrailer{0, 0, kWidth, kHeight, 0};
  if (!test::WriteEventFile(dir + "scene8.evt", file)) return false;

  FILE* f = std::fopen((dir + kMapName).c_str(), "wb");
  if (!f) return false;
  const std::vector<uint8_t> map = test::MapFileImage(FloorMap());
  const bool mapWritten = std::fwrite(map.data(), 1, map.size(), f) == map.size();
  if (std::fclose(f) != 0 || !mapWritten) return false;

  for (const char* name : kImageNames) entries.push_back({8, 100, name});
  entries.push_back({8, 500, kMapName});
  entries.push_back({8, 600, "scene8.evt"});
  return true;
}

}  // namespace hv::demo
