// The objects scene of the demo.  On the left a spinning fountain throws a
// fan of twelve twinkling sparks every 40 frames and removes them again
// after 36; a counter shows how many fly.  Top right, four sprites step
// through the four animations of one set, a conductor moving each on to the
// next animation every 90 frames.  Bottom right, a companion follows a
// closed curve, linking its animation set and starting its two moons on its
// first frame; the moons keep to it, turned with its spin.
#include "demo_objects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "demo_art.h"
#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "support/event_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int32_t kCell = 32;  // the sheet's cells
constexpr int32_t kPathX = 480, kPathY = 290;  // the centre of the companion's curve

namespace objcmd {
enum : int32_t {
  onFirstRun = 1,
  setVarOfObject = 6,
  removeObjects = 9,
  stopObjects = 10,
  setAnimationSet = 54,
  countActive = 89,
  ifEqual = 40,
  spawnFan = 123,
  animationTick = 179,
  startChildren = 180,
  mod = 193,
  followParent = 202,
};
}
namespace objvar {
enum : int32_t { cNowAnm = 21, cNowFrm = 22 };
}

// Record indices: the programs and data records first, then the objects.
enum : int32_t {
  kControllerProgram,
  kFountainProgram,
  kConductorProgram,
  kCompanionProgram,
  kMoonProgram,
  kCountProgram,
  kPath,
  kSheetSet,
  kFirstObject,
};

// Scene images, by list index (an object's dBMPID).
enum : int32_t { kImgBackground, kImgFont, kImgDigits, kImgSheet, kImgGem, kImgStar };
const char* const kImageNames[] = {"objects_bg.png", "font.bmp", "digits_small.bmp", "sheet.bmp", "gem.bmp", "star.bmp"};

constexpr int32_t kSparks = 24, kFanSize = 12, kFanEvery = 40, kSparkLife = 36;
constexpr int32_t kDancers = 4, kSwitchEvery = 90;

// ---------------------------------------------------------------------
// Pictures.

uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// A deep violet gradient with faint rings round the fountain and along the
// companion's curve.
Image Background() {
  Image img(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const double t = static_cast<double>(y) / kHeight;
      double r = 30 + 20 * t, g = 16 + 24 * t, b = 60 + 40 * t;
      const double d1 = std::hypot(x - 170.0, y - 220.0);
      const double d2 = std::hypot((x - kPathX) / 122.0, (y - kPathY) / 88.0);  // about the curve
      const double ring = std::max(0.0, 1 - std::fabs(std::fmod(d1, 36.0) - 18) / 2.0) * std::max(0.0, 1 - d1 / 180);
      const double ring2 = std::max(0.0, 1 - std::fabs(d2 - 1) * 30);
      r += 30 * ring + 20 * ring2;
      g += 30 * ring + 40 * ring2;
      b += 50 * ring + 50 * ring2;
      img.at(x, y) = Rgb(r, g, b);
    }
  return img;
}

// A 4 x 4 sheet of 32 x 32 cells on black: row n is animation n.  Row 0 a
// coin turning, row 1 a gem changing colour, row 2 a twinkling star, row 3
// a ring opening.  No sprite pixel is black, also at 16 bits.
Image Sheet() {
  Image img(4 * kCell, 4 * kCell);
  auto put = [&](int cell, int x, int y, uint32_t c) {
    const int32_t px = (cell % 4) * kCell + x, py = (cell / 4) * kCell + y;
    if (((c >> 16) & 0xFF) < 8 && ((c >> 8) & 0xFF) < 4 && (c & 0xFF) < 8) c = Rgb(10, 10, 12);
    img.at(px, py) = c;
  };
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        const double dx = x + 0.5 - 16, dy = y + 0.5 - 16, r = std::hypot(dx, dy);
        // Coin: an ellipse narrowing as it turns.
        const double rx = 14 * std::fabs(std::cos(f * std::numbers::pi / 4)) + 1.5;
        if ((dx * dx) / (rx * rx) + (dy * dy) / 196.0 <= 1)
          put(f, x, y, Rgb(250 - 4 * std::fabs(dy), 200 - 5 * std::fabs(dy) + 10 * f, 60));
        // Gem: a diamond whose colour goes round the wheel.
        if (std::fabs(dx) / 12 + std::fabs(dy) / 14 <= 1) {
          const double hue = f * std::numbers::pi / 2, light = dy < 0 ? 1.0 : 0.7;
          put(4 + f, x, y,
              Rgb(light * (140 + 110 * std::cos(hue)), light * (140 + 110 * std::cos(hue - 2.1)),
                  light * (140 + 110 * std::cos(hue + 2.1))));
        }
        // Star: four points, larger and smaller.
        const double size = 6 + 4 * (f == 2 ? 2 : f % 2 == 1 ? 1 : 0);
        if (std::fabs(dx) * std::fabs(dy) <= 6 && r <= size + 2) put(8 + f, x, y, Rgb(255, 255, 180 + 20 * f));
        // Ring: wider each frame.
        const double rr = 5 + 3 * f;
        if (std::fabs(r - rr) <= 2) put(12 + f, x, y, Rgb(120 + 40 * f, 255 - 30 * f, 255));
      }
  return img;
}

// ---------------------------------------------------------------------
// Programs.

// The fountain spins; on frame 1 of every 40 it brings the removed sparks
// back to stopped and spawns a fan of them from its centre, the fan turned
// a little further each time; on frame 37 it removes them all again.  Its
// f0..f5 hold the fan: count, first angle, speed, angle step and the offset
// from its top-left to a spark's; b1 the last spark's record.
std::vector<EventCommand> FountainProgram(int32_t firstSpark) {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::add, dAngle, 0, 300);
  p.Row(objcmd::mod, b(0), cScrCnt, 0, kFanEvery * 100);  // b0 := frames mod 40
  p.Row(cmd::ifNotEqual, b(0), 0, 100, p.To("remove"));
  p.Row(objcmd::stopObjects, firstSpark, 0, 0, b(1));  // removed sparks become stopped
  p.Row(objcmd::spawnFan, firstSpark, firstSpark + kSparks - 1, f(0), f(4));
  p.Row(cmd::add, f(1), 0, 800);
  p.Row(cmd::end);
  p.Mark("remove");
  p.Row(cmd::ifNotEqual, b(0), 0, (kSparkLife + 1) * 100, p.To("end"));
  p.Row(objcmd::removeObjects, firstSpark, 1, 0, b(1));
  p.Row(cmd::end);
  return p.Build("fountain");
}

// Every 90 frames the dancers move on to the next animation of the set:
// dancer k shows animation (b2 + k) mod 4.
std::vector<EventCommand> ConductorProgram(int32_t firstDancer) {
  using namespace var;
  ProgramBuilder p;
  p.Row(objcmd::mod, b(0), cScrCnt, 0, kSwitchEvery * 100);
  p.Row(cmd::ifNotEqual, b(0), 0, 0, p.To("end"));
  p.Row(cmd::add, b(2), 0, 100);
  for (int32_t k = 0; k < kDancers; ++k) {
    p.Row(cmd::add, b(2), 0, k * 100, b(3));
    p.Row(objcmd::mod, b(3), b(3), 0, 400);
    p.Row(objcmd::setVarOfObject, objvar::cNowAnm, b(3), 0, firstDancer + k);
  }
  p.Row(cmd::end);
  return p.Build("conductor");
}

// The companion (move mode 1: path, velocity, program).  On its first frame
// it links the sheet's animation set at the gem animation and starts its
// moons; every frame it spins, and when the animation delay is over it
// moves on a frame, back to the first after the last.
std::vector<EventCommand> CompanionProgram(int32_t firstMoon, int32_t lastMoon) {
  using namespace var;
  ProgramBuilder p;
  p.Row(objcmd::onFirstRun, p.To("first"), p.To("every"));
  p.Mark("first");
  p.Row(objcmd::setAnimationSet, 1, 0, kSheetSet, 0);
  p.Row(objcmd::startChildren, firstMoon, lastMoon, 0);
  p.Mark("every");
  p.Row(cmd::add, dAngle, 0, 400);
  p.Row(objcmd::animationTick, b(0));  // 0 waiting, 1 stepped, 2 first frame, 3 last frame
  p.Row(cmd::ifNotEqual, b(0), 0, 0, p.To("tick"));
  p.Row(cmd::end);
  p.Mark("tick");
  p.Row(cmd::ifNotEqual, b(0), 0, 300, p.To("next"));
  p.Row(cmd::setRaw, objvar::cNowFrm, 4);  // shown from the next tick on
  p.Row(cmd::end);
  p.Mark("next");
  p.Row(cmd::add, objvar::cNowFrm, 0, 100);
  p.Row(cmd::end);
  return p.Build("companion");
}

// A moon keeps to its parent at its initial offset, turned with the
// parent's draw angle.
std::vector<EventCommand> MoonProgram() {
  ProgramBuilder p;
  p.Row(objcmd::followParent, 0, 0, 0, 0);
  p.Row(cmd::end);
  return p.Build("moon");
}

// l0 := the sparks in flight.
std::vector<EventCommand> CountProgram(int32_t firstSpark) {
  ProgramBuilder p;
  p.Row(objcmd::countActive, firstSpark, firstSpark + kSparks - 1, var::l0);
  p.Row(cmd::end);
  return p.Build("spark count");
}

// ---------------------------------------------------------------------
// Objects.

// The scene's sprites have their centre point (centreX, centreY) in their middle.
ObjectRecord CentredSprite(int32_t image, int32_t kind, int32_t w, int32_t h, int32_t x, int32_t y) {
  ObjectRecord r = Sprite(image, kind, w, h, x, y);
  r.set_centreX(w / 2);
  r.set_centreY(h / 2);
  return r;
}

// A sprite drawn from the sheet, animated by the set.
ObjectRecord FromSheet(int32_t kind, int32_t x, int32_t y, int32_t anim, int32_t delay) {
  ObjectRecord r = CentredSprite(kImgSheet, kind, kCell, kCell, x, y);
  r.set_cellsPerRow(4);
  r.set_animSet(kSheetSet);
  r.set_initAnim(static_cast<int16_t>(anim));
  r.set_initFrame(static_cast<int16_t>(anim * 4));
  r.set_cAnimSp(delay);
  r.set_moveMode(8);
  return r;
}

ObjectRecord Text(const char* text, int32_t x, int32_t y, int32_t value = 0) {
  ObjectRecord r = CentredSprite(kImgFont, 38, 16, 16, x, y);
  SetGlyphLine(r, text);
  r.set_l(0, value);
  return r;
}

ObjectRecord PathRecord() {
  // Six curve points round the curve's centre, relative to the companion's
  // start there, 30 frames a segment.
  std::vector<PathPoint> pts;
  const int16_t xy[6][2] = {{0, -85}, {115, -42}, {115, 42}, {0, 85}, {-115, 42}, {-115, -42}};
  for (const auto& p : xy) pts.push_back({13, 29, p[0], p[1]});
  pts.push_back({0, 0, 0, 0});
  return test::Path(0.0f, 0, 0, true, pts);
}

}  // namespace

bool WriteObjectsScene(const std::string& dir, uint32_t number, int32_t nextScene, int32_t sceneFrames,
                       int32_t quitAfterFrames, std::vector<test::SceneEntry>& entries) {
  std::vector<ObjectRecord> objects;
  auto index = [&] { return kFirstObject + static_cast<int32_t>(objects.size()); };

  objects.push_back(Runner(kControllerProgram));
  objects.push_back(CentredSprite(kImgBackground, 1, kWidth, kHeight, 0, 0));
  objects.push_back(Text("SCENE %d", 20, 16, static_cast<int32_t>(number)));
  objects.push_back(Text("FANS", 144, 96));
  objects.push_back(Text("ANIM SETS", 420, 60));
  objects.push_back(Text("CURVE PATH", 418, 438));
  objects.push_back(Text("SPARKS", 20, 440));

  // The fountain and its pool of sparks (stopped until spawned).
  ObjectRecord fountain = CentredSprite(kImgGem, 6, 64, 64, 170 - 32, 220 - 32);
  fountain.set_moveMode(3);
  fountain.set_program(kFountainProgram);
  const float fan[6] = {kFanSize, 0, 3.0f, 256.0f / kFanSize, 16, 16};
  for (int k = 0; k < 6; ++k) fountain.set_fUser(k, fan[k]);
  const int32_t fountainIndex = index();
  objects.push_back(fountain);
  const int32_t firstSpark = index();
  objects[static_cast<size_t>(fountainIndex - kFirstObject)].set_b(1, firstSpark + kSparks - 1);
  for (int k = 0; k < kSparks; ++k) {
    ObjectRecord spark = FromSheet(21, 0, 0, 2, 2);
    spark.set_state(kStateStopped);
    objects.push_back(spark);
  }
  ObjectRecord counter = CentredSprite(kImgDigits, 32, 16, 16, 150, 440);
  counter.set_cellsPerRow(11);
  counter.set_dGapSz(-4);
  counter.set_moveMode(3);
  counter.set_program(kCountProgram);
  objects.push_back(counter);

  // The dancers and their conductor.
  const int32_t firstDancer = index();
  for (int k = 0; k < kDancers; ++k) objects.push_back(FromSheet(0, 410 + 50 * k, 100, k, 5));
  objects.push_back(Runner(kConductorProgram));

  // The companion on its path, then its moons (children started by it).
  ObjectRecord companion = CentredSprite(kImgSheet, 6, kCell, kCell, kPathX - kCell / 2, kPathY - kCell / 2);
  companion.set_moveMode(1);
  companion.set_program(kCompanionProgram);
  companion.set_cPthEvt(kPath);
  companion.set_cAnimSp(4);
  const int32_t companionIndex = index();
  objects.push_back(companion);
  const int32_t firstMoon = index();
  for (int k = 0; k < 2; ++k) {
    ObjectRecord moon = CentredSprite(kImgStar, 0, 32, 32, 0, k == 0 ? -44 : 44);
    moon.set_state(kStateStopped);
    moon.set_moveMode(3);
    moon.set_program(kMoonProgram);
    objects.push_back(moon);
  }
  const int32_t lastMoon = index() - 1;
  (void)companionIndex;

  std::vector<ObjectRecord> records(kFirstObject);
  records[kControllerProgram] =
      test::Program(SceneClockProgram(sceneFrames, quitAfterFrames, nextScene, "objects controller"));
  records[kFountainProgram] = test::Program(FountainProgram(firstSpark));
  records[kConductorProgram] = test::Program(ConductorProgram(firstDancer));
  records[kCompanionProgram] = test::Program(CompanionProgram(firstMoon, lastMoon));
  records[kMoonProgram] = test::Program(MoonProgram());
  records[kCountProgram] = test::Program(CountProgram(firstSpark));
  records[kPath] = PathRecord();
  records[kSheetSet] = test::AnimationSet(kImgSheet, kCell, kCell, {3, 7, 11, 15});
  records.insert(records.end(), objects.begin(), objects.end());
  test::EventFile file = test::MakeEventFile(std::move(records));
  file.trailer = EventDataTrailer{0, 0, kWidth, kHeight, 0};  // colour key: black

  const std::string events = "scene" + std::to_string(number) + ".evt";
  for (const char* name : kImageNames) entries.push_back({number, 100, name});
  entries.push_back({number, 600, events});
  return WriteImage(dir + kImageNames[kImgBackground], Background()) &&
         WriteImage(dir + kImageNames[kImgSheet], Sheet()) && test::WriteEventFile(dir + events, file);
}

}  // namespace hv::demo
