// Scene 8 of the demo game: a fire of additive sprites rising from the
// bottom, a fountain of sparks with added trails that fall under gravity,
// a trail behind a ship flying a figure of eight, a burst every second and
// a half whose particles each end in a pop of child particles, and a pair
// of emitters fed the same rings: the running one lets its particles fly,
// the paused one holds them frozen where they were born.
#include "demo_particles.h"

#include "demo_art.h"
#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "particles/emitter_record.h"
#include "support/event_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// The scene's images, in the order of its image records.
enum Image : int32_t { kBackground, kFont, kShip, kSpark, kImageCount };
const char* const kImageNames[kImageCount] = {"night.png", "font.bmp", "ship.bmp", "spark.png"};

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
  if (!WriteImage(dir + kImageNames[kSpark], Glow(0xFFB040, 24))) return false;

  std::vector<ObjectRecord> o(kProgramCount);
  auto add = [&](const ObjectRecord& r) {
    o.push_back(r);
    return static_cast<int32_t>(o.size()) - 1;
  };
  add(Runner(kController));
  add(Sprite(kBackground, 1, kWidth, kHeight, 0, 0));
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

  // Sparks from a fountain on the left, falling back with added trails;
  // those that leave the screen die.
  {
    ObjectRecord r = Emitter(400, 5, 70, 2, 26);
    EmitterView e(r);
    Colours(e, 0xFFF080, 0x601000);
    e.set_emissionInterval(0);
    e.set_burstCount(3);
    e.set_areaX(110);
    e.set_areaY(420);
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

  for (const char* name : kImageNames) entries.push_back({8, 100, name});
  entries.push_back({8, 600, "scene8.evt"});
  return true;
}

}  // namespace hv::demo
