#include "demo_motion.h"

#include <utility>

#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "engine/object_table.h"
#include "support/event_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// Command ids of this scene's programs beyond the shared ones.
namespace mcmd {
enum : int32_t {
  onFirstRun = 1,
  inputMove4 = 21,
  applyVelocity = 28,
  keepInsideArea = 35,
  ifEqual = 40,
  ifGreaterOrEqual = 43,
  inputAccelX = 83,
  hitPushSelf = 91,
  clampMagnitude = 109,
  setVelocity = 135,
  abs = 141,
  hitTestRange = 19,
  ballCollision = 259,
};
}  // namespace mcmd

// Variables beyond the shared ones.
namespace mvar {
enum : int32_t { cHitEvt = 5, state = 8, cXadd = 18, cYadd = 19 };
}

// The clocks every scene keeps (g0 frames in this scene, g9 in all) and
// the stars collected in this visit (g5).
constexpr int32_t kStars = var::g(5);

// Pictures, by their place in MotionSceneImages.
enum Picture : int32_t { kBackground, kFont, kShipPicture, kWall, kStarPicture, kBallCyan, kBallMagenta, kBallGreen };

// Record layout: the controller at 0 (record 0 also anchors the scene area
// the ship is kept inside), the programs, then the objects in the order the
// pass runs them: walls and balls before the ship, the stars after it, so
// that a star the ship touches is gone in the same frame.
enum Record : int32_t {
  kController,
  kControlProgram,
  kShipProgram,
  kBallProgram,
  kStarProgram,
  kCountProgram,
  kBackdrop,
  kFirstWall,
};
constexpr int32_t kWalls = 5, kBalls = 4, kStarCount = 12;
constexpr int32_t kLastWall = kFirstWall + kWalls - 1;
constexpr int32_t kFirstBall = kLastWall + 1, kLastBall = kFirstBall + kBalls - 1;
constexpr int32_t kShip = kLastBall + 1;
constexpr int32_t kFirstStar = kShip + 1, kLastStar = kFirstStar + kStarCount - 1;

// The scene clock, as in the other scenes; on the first frame of a visit
// the star count starts again from 0.
std::vector<EventCommand> ControlProgram(int32_t sceneFrames, int32_t quitAfterFrames, int32_t nextScene) {
  ProgramBuilder p;
  p.Row(mcmd::onFirstRun, p.To("first"), p.To("tick"));
  p.Mark("first");
  p.Row(cmd::setRaw, kStars, 0);
  p.Mark("tick");
  AddSceneClock(p, sceneFrames, quitAfterFrames, nextScene);
  return p.Build("motion control");
}

// The ship: up and down at 4 pixels a frame from the four-direction move,
// left and right by the snapped and braked acceleration (top speed 6, 0.5
// a frame); then the balls it meets, the walls it is pushed out of, the
// scene area it is kept in, and the stars it touches, counted in g5.
std::vector<EventCommand> ShipProgram() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::add, mvar::cXadd, 0, 0, f(1));  // keep the horizontal speed
  p.Row(mcmd::inputMove4, 400);              // the vertical speed from the input
  p.Row(cmd::add, f(1), 0, 0, mvar::cXadd);
  p.Row(mcmd::inputAccelX, 600, 0, 50, 0);
  p.Row(mcmd::applyVelocity);
  p.Row(mcmd::ballCollision, kFirstBall, kLastBall, f(2), 0);  // masses in f2
  p.Row(mcmd::hitPushSelf, kFirstWall, kLastWall, b(0), 15);
  p.Row(mcmd::keepInsideArea, 0, 0, 0);
  p.Row(mcmd::hitTestRange, kFirstStar, kLastStar);
  p.Row(cmd::add, kStars, cRetVal);
  p.Row(cmd::end);
  return p.Build("motion ship");
}

// A ball: its velocity (f0, f1) on the first frame, then each frame the
// move, the collisions with the other balls, a bounce off any wall block
// (pushed out, the stopped component reversed) and off the edges of the
// play field below the heading.
std::vector<EventCommand> BallProgram() {
  using namespace var;
  constexpr int32_t kSize = 48, kTop = 60, kBottom = kHeight - 40 - kSize, kLeft = 8, kRight = kWidth - 8 - kSize;
  ProgramBuilder p;
  p.Row(mcmd::onFirstRun, p.To("start"), p.To("move"));
  p.Mark("start");
  p.Row(mcmd::setVelocity, f(0), f(1));
  p.Mark("move");
  p.Row(mcmd::applyVelocity);
  p.Row(mcmd::ballCollision, kFirstBall, kLastBall, f(2), 0);
  p.Row(mcmd::clampMagnitude, mvar::cXadd, 0, 800);
  p.Row(mcmd::clampMagnitude, mvar::cYadd, 0, 800);
  p.Row(cmd::add, mvar::cXadd, 0, 0, f(3));
  p.Row(cmd::add, mvar::cYadd, 0, 0, f(4));
  p.Row(mcmd::hitPushSelf, kFirstWall, kLastWall, b(0), 15);
  p.Row(mcmd::ifEqual, cRetVal, 0, 0, p.To("edges"));
  p.Row(cmd::ifNotEqual, mvar::cXadd, 0, 0, p.To("wallY"));  // a side push stopped x
  p.Row(cmd::multiply, f(3), 0, -100, mvar::cXadd);
  p.Mark("wallY");
  p.Row(cmd::ifNotEqual, mvar::cYadd, 0, 0, p.To("edges"));
  p.Row(cmd::multiply, f(4), 0, -100, mvar::cYadd);
  p.Mark("edges");
  p.Row(mcmd::ifGreaterOrEqual, cXnpos, 0, kLeft * 100, p.To("right"));
  p.Row(mcmd::abs, mvar::cXadd, mvar::cXadd);
  p.Mark("right");
  p.Row(cmd::ifLess, cXnpos, 0, kRight * 100, p.To("top"));
  p.Row(mcmd::abs, mvar::cXadd, mvar::cXadd);
  p.Row(cmd::multiply, mvar::cXadd, 0, -100);
  p.Mark("top");
  p.Row(mcmd::ifGreaterOrEqual, cYnpos, 0, kTop * 100, p.To("bottom"));
  p.Row(mcmd::abs, mvar::cYadd, mvar::cYadd);
  p.Mark("bottom");
  p.Row(cmd::ifLess, cYnpos, 0, kBottom * 100, p.To("end"));
  p.Row(mcmd::abs, mvar::cYadd, mvar::cYadd);
  p.Row(cmd::multiply, mvar::cYadd, 0, -100);
  p.Row(cmd::end);
  return p.Build("motion ball");
}

// A star leaves the scene once a hit test has named the ship in its cHitEvt.
std::vector<EventCommand> StarProgram() {
  ProgramBuilder p;
  p.Row(mcmd::ifEqual, mvar::cHitEvt, 0, 0, p.To("end"));
  p.Row(cmd::setRaw, mvar::state, kStateRemoved);
  p.Row(cmd::end);
  return p.Build("motion star");
}

// l0 := the stars collected.
std::vector<EventCommand> CountProgram() {
  ProgramBuilder p;
  p.Row(cmd::add, kStars, 0, 0, var::l0);
  p.Row(cmd::end);
  return p.Build("motion count");
}

// A glyph-sheet line (kind 38): at most 11 bytes, printed with l0.
ObjectRecord Text(const char* text, int32_t x, int32_t y, int32_t value = 0) {
  ObjectRecord r = TextLine(kFont, text, x, y);
  r.set_l(0, value);
  return r;
}

ObjectRecord Wall(int32_t x, int32_t y) {
  ObjectRecord r = Sprite(kWall, 0, 48, 48, x, y);
  r.set_cHitX2(47), r.set_cHitY2(47);
  return r;
}

// A ball of light, 48 pixels across, with its velocity and mass.
ObjectRecord Ball(int32_t image, int32_t x, int32_t y, float vx, float vy) {
  ObjectRecord r = Sprite(image, 21, 48, 48, x, y);
  r.set_moveMode(3);
  r.set_program(kBallProgram);
  r.set_cHitX1(8), r.set_cHitY1(8), r.set_cHitX2(39), r.set_cHitY2(39);
  r.set_cHitRan(18);
  r.set_centreX(24), r.set_centreY(24);
  r.set_fUser(0, vx), r.set_fUser(1, vy), r.set_fUser(2, 1.0f);
  return r;
}

ObjectRecord Star(int32_t x, int32_t y) {
  ObjectRecord r = Sprite(kStarPicture, 0, 32, 32, x, y);
  r.set_moveMode(3);
  r.set_program(kStarProgram);
  r.set_cHitX1(4), r.set_cHitY1(4), r.set_cHitX2(27), r.set_cHitY2(27);
  return r;
}

ObjectRecord Ship() {
  ObjectRecord r = Sprite(kShipPicture, 0, 48, 32, 296, 400);
  r.set_moveMode(3);
  r.set_program(kShipProgram);
  r.set_cHitX1(4), r.set_cHitY1(4), r.set_cHitX2(43), r.set_cHitY2(27);
  r.set_cHitRan(16);
  r.set_centreX(24), r.set_centreY(16);
  r.set_fUser(2, 4.0f);  // heavier than a ball
  return r;
}

}  // namespace

std::vector<std::string> MotionSceneImages() {
  return {"night.png", "font.bmp", "ship.bmp", "card.bmp", "star.bmp", "glow_cyan.png", "glow_magenta.png",
          "glow_green.png"};
}

bool WriteMotionScene(const std::string& path, int32_t sceneFrames, int32_t quitAfterFrames, int32_t nextScene) {
  std::vector<ObjectRecord> o;
  o.push_back(Runner(kControlProgram));
  o.push_back(test::Program(ControlProgram(sceneFrames, quitAfterFrames, nextScene)));
  o.push_back(test::Program(ShipProgram()));
  o.push_back(test::Program(BallProgram()));
  o.push_back(test::Program(StarProgram()));
  o.push_back(test::Program(CountProgram()));
  o.push_back(Sprite(kBackground, 1, kWidth, kHeight, 0, 0));
  for (const auto& [x, y] : {std::pair{120, 150}, {472, 150}, {296, 230}, {160, 310}, {432, 310}})
    o.push_back(Wall(x, y));
  o.push_back(Ball(kBallCyan, 60, 80, 3.0f, 2.0f));
  o.push_back(Ball(kBallMagenta, 520, 90, -2.5f, 3.0f));
  o.push_back(Ball(kBallGreen, 300, 120, 1.5f, -3.5f));
  o.push_back(Ball(kBallCyan, 420, 360, -3.0f, -1.5f));
  o.push_back(Ship());
  for (int k = 0; k < kStarCount; ++k) o.push_back(Star(40 + (k % 6) * 104, k < 6 ? 100 : 380));

  o.push_back(Text("SCENE 6", 20, 16));
  ObjectRecord count = Text("STARS %d", 480, 16);
  count.set_moveMode(3);
  count.set_program(kCountProgram);
  o.push_back(count);
  o.push_back(Text("ARROWS FLY", 120, 456));
  o.push_back(Text("ESC QUIT", 360, 456));

  if (static_cast<int32_t>(o.size()) <= kLastStar || o[kShip].program() != kShipProgram) return false;
  test::EventFile file = test::MakeEventFile(std::move(o));
  file.trailer = EventDataTrailer{0, 0, kWidth, kHeight, 0};  // the scene area; colour key black
  return test::WriteEventFile(path, file);
}

}  // namespace hv::demo
