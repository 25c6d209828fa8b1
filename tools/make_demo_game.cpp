// Writes the demo game into the folder given as the first argument: the
// project file, one event data file per scene and the pictures they draw.
//
//   make_demo_game <game folder> [--scene-frames N] [--quit-after-frames N]
//
// Scenes 1 to 8 take turns on a timer (600 frames each, about ten seconds,
// the text scene twice that, unless --scene-frames says otherwise).  The
// game runs until the
// player quits it, or with --quit-after-frames for N frames of play.
//
// Each scene shows the software draw kinds in motion over a background:
// keyed, opaque, stretched, rotated, zoomed, translucent, half-blended and
// additive sprites, counters drawn from a digit sheet, glyph-sheet text and
// lines, boxes and ellipses drawn by program commands.  A ship moves with
// the arrow keys or pad 1; S saves to slot 1 and L restores it.  The ship
// blips as it moves, panned to where it is; an Ogg theme plays under scene
// 1 and a MIDI tune in scene 2 (demo_sound.cpp).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_3d.h"
#include "demo_art.h"
#include "demo_common.h"
#include "demo_maps.h"
#include "demo_motion.h"
#include "demo_effects.h"
#include "demo_objects.h"
#include "demo_particles.h"
#include "demo_program.h"
#include "demo_sound.h"
#include "demo_text.h"
#include "engine/object_record.h"
#include "platform/cp932.h"
#include "support/event_writer.h"
#include "support/records.h"
#include "support/scene_writer.h"

namespace hv::demo {
namespace {

constexpr int32_t kGameWidth = 640, kGameHeight = 480;

struct Options {
  int32_t sceneFrames = 600;
  int32_t quitAfterFrames = 0;  // 0: play until the player quits
};

// Globals: g0 frames in the current scene, g9 frames since the start.

// The programs every scene holds, in record order at the start of its
// event data: a program's id is its record index.
enum ProgramId : int32_t {
  kAnimateProgram,
  kShipProgram,
  kControllerProgram,
  kRadarProgram,
  kBarsProgram,
  kCountdownProgram,
  kTotalFramesProgram,
  kShipXProgram,
  kShipYProgram,
  kProgramCount,
};

// ---------------------------------------------------------------------
// Programs.

// Every animated sprite runs this program, parameterised by its own i
// variables:
//   i0 phase, i1 orbit speed, i2/i3 orbit radii, i4/i5 orbit centre
//   (top-left of the cell), i6 spin per frame, i7 pulse speed, i8/i9 zoom
//   swing and middle, i10/i11 blend swing and middle, i12/i13 width swing
//   and middle, i14/i15 height swing and middle.
// Angles are in 1/256 of a turn.
std::vector<EventCommand> AnimateProgram() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, i(1), 0, b(0));  // b0 := frames x orbit speed + phase
  p.Row(cmd::add, b(0), i(0));
  p.Row(cmd::cos256, f(0), b(0));
  p.Row(cmd::sin256, f(1), b(0));
  p.Row(cmd::multiply, f(0), i(2));
  p.Row(cmd::multiply, f(1), i(3));
  p.Row(cmd::add, f(0), i(4), 0, cXnpos);  // x := centre + rx cos
  p.Row(cmd::add, f(1), i(5), 0, cYnpos);  // y := centre + ry sin
  p.Row(cmd::add, dAngle, i(6));           // spin
  p.Row(cmd::multiply, cScrCnt, i(7), 0, b(1));  // b1 := frames x pulse speed + phase
  p.Row(cmd::add, b(1), i(0));
  p.Row(cmd::sin256, f(2), b(1));  // f2: the pulse, -1 to 1
  p.Row(cmd::multiply, f(2), i(8), 0, f(3));
  p.Row(cmd::add, f(3), i(9), 0, dZoom);
  p.Row(cmd::multiply, f(2), i(10), 0, f(3));
  p.Row(cmd::add, f(3), i(11), 0, dBlend);
  p.Row(cmd::multiply, f(2), i(12), 0, f(3));
  p.Row(cmd::add, f(3), i(13), 0, dSXsize);
  p.Row(cmd::multiply, f(2), i(14), 0, f(3));
  p.Row(cmd::add, f(3), i(15), 0, dSYsize);
  p.Row(cmd::end);
  return p.Build("animate");
}

// The ship: the arrows (or pad 1, or a replay) move it 4 pixels a frame,
// kept on the screen; S saves slot 1 and L restores it, each once per press.
// b2 and b4 remember whether S and L were held in the last frame.
std::vector<EventCommand> ShipProgram(int32_t maxX, int32_t maxY) {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::subtract, right, left, 0, b(0));  // b0 := right - left
  p.Row(cmd::multiply, b(0), 0, 400);          // b0 *= 4
  p.Row(cmd::addClamped, cXnpos, b(0), 0, maxX * 100);  // x := min(x + b0, maxX)
  p.Row(cmd::subtractClamped, cXnpos, 0, 0, 0);         // x := max(x, 0)
  p.Row(cmd::subtract, down, up, 0, b(1));  // b1 := down - up
  p.Row(cmd::multiply, b(1), 0, 400);
  p.Row(cmd::addClamped, cYnpos, b(1), 0, maxY * 100);
  p.Row(cmd::subtractClamped, cYnpos, 0, 0, 0);

  p.Row(cmd::ifKeyPressed, kKeyL);  // cRetVal := L held
  p.Row(cmd::subtract, cRetVal, b(4), 0, b(3));  // b3 := 1 on the frame L goes down
  p.Row(cmd::add, cRetVal, 0, 0, b(4));
  p.Row(cmd::ifNotEqual, b(3), 0, 100, p.To("save"));
  p.Row(cmd::loadSlot, 1);  // back to the saved scene and its state
  p.Row(cmd::end);
  p.Mark("save");
  p.Row(cmd::ifKeyPressed, kKeyS);
  p.Row(cmd::subtract, cRetVal, b(2), 0, b(3));
  p.Row(cmd::add, cRetVal, 0, 0, b(2));
  p.Row(cmd::ifNotEqual, b(3), 0, 100, p.To("end"));
  // The saved record remembers L as held, so that a restore made while L
  // is still down does not restore again on the next frame.
  p.Row(cmd::setRaw, b(4), 1);
  p.Row(cmd::saveSlot, 1);  // written at the end of the frame
  p.Row(cmd::end);
  return p.Build("ship");
}

// A frame round the screen and a radar: its ring, cross and a sweep line
// with an additive trail.  The object sits at (0, 0), so points are screen
// pixels.  i variables: i0-i2 frame colour, i3-i6 frame corners, i7-i9 ring
// colour, i10-i13 ring box, i14/i15 centre, i16 radius, i17-i20 and
// i21-i24 the cross lines, i25-i27 sweep colour, i28-i30 trail colour,
// i31-i33 cross colour.
std::vector<EventCommand> RadarProgram() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::setDrawColor, i(0), i(1), i(2));
  p.Row(cmd::drawBox, i(3), i(4), i(5), i(6));
  p.Row(cmd::setDrawColor, i(31), i(32), i(33));
  p.Row(cmd::drawLine, i(17), i(18), i(19), i(20));
  p.Row(cmd::drawLine, i(21), i(22), i(23), i(24));
  p.Row(cmd::setDrawColor, i(7), i(8), i(9));
  p.Row(cmd::drawEllipse, i(10), i(11), i(12), i(13));
  p.Row(cmd::multiply, cScrCnt, 0, 300, b(0));  // sweep angle: 3 units a frame
  // The sweep line, then two fading trail lines behind it.
  for (int k = 0; k < 3; ++k) {
    if (k > 0) p.Row(cmd::subtract, b(0), 0, 700);
    p.Row(cmd::cos256, f(0), b(0));
    p.Row(cmd::sin256, f(1), b(0));
    p.Row(cmd::multiply, f(0), i(16));
    p.Row(cmd::multiply, f(1), i(16));
    p.Row(cmd::add, f(0), i(14));
    p.Row(cmd::add, f(1), i(15));
    if (k == 0) {
      p.Row(cmd::setDrawColor, i(25), i(26), i(27));
      p.Row(cmd::drawLine, i(14), i(15), f(0), f(1));
    } else {
      if (k == 1) p.Row(cmd::setDrawColor, i(28), i(29), i(30));
      p.Row(cmd::drawBlendLine, i(14), i(15), f(0), f(1));
    }
  }
  p.Row(cmd::end);
  return p.Build("radar");
}

// Eight bars whose heights follow a travelling wave, drawn as filled boxes
// in a loop, over a base line.  i variables: i0 base line y, i1 green of
// every bar, i2 255, i4 left edge, i5 red of the first bar, i6-i8 base line
// colour, i9/i10 base line ends.
std::vector<EventCommand> BarsProgram() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::setRaw, b(5), 0);  // bar number
  p.Mark("bar");
  p.Row(cmd::multiply, b(5), 0, 3200, b(6));  // phase := bar x 32 + frames x 5
  p.Row(cmd::multiply, cScrCnt, 0, 500, b(7));
  p.Row(cmd::add, b(6), b(7));
  p.Row(cmd::sin256, f(4), b(6));
  p.Row(cmd::multiply, f(4), 0, 1600);  // height := 22 + 16 sin
  p.Row(cmd::add, f(4), 0, 2200);
  p.Row(cmd::multiply, b(5), 0, 1400, b(8));  // left := i4 + bar x 14
  p.Row(cmd::add, b(8), i(4));
  p.Row(cmd::add, b(8), 0, 1000, b(9));      // right := left + 10
  p.Row(cmd::subtract, i(0), f(4), 0, b(10));  // top := base - height
  p.Row(cmd::multiply, b(5), 0, 2800, b(11));  // red rises, blue falls along the row
  p.Row(cmd::add, b(11), i(5));
  p.Row(cmd::subtract, i(2), b(11), 0, b(12));
  p.Row(cmd::setDrawColor, b(11), i(1), b(12));
  p.Row(cmd::fillBox, b(8), b(10), b(9), i(0));
  p.Row(cmd::loopUntil, b(5), 7, p.To("bar"));
  p.Row(cmd::setDrawColor, i(6), i(7), i(8));
  p.Row(cmd::drawLine, i(9), i(0), i(10), i(0));
  p.Row(cmd::end);
  return p.Build("bars");
}

// l0 := whole seconds left in this scene, rounded up.
std::vector<EventCommand> CountdownProgram(const Options& o) {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::setRaw, l0, o.sceneFrames + 59);
  p.Row(cmd::subtract, l0, kSceneClock);
  p.Row(cmd::divide, l0, 0, 6000);
  p.Row(cmd::end);
  return p.Build("countdown");
}

std::vector<EventCommand> TotalFramesProgram() {
  ProgramBuilder p;
  p.Row(cmd::add, kTotalClock, 0, 0, var::l0);
  p.Row(cmd::end);
  return p.Build("total frames");
}

// l0 := a variable of the ship.
std::vector<EventCommand> ShipVariableProgram(int32_t ship, int32_t variable) {
  ProgramBuilder p;
  p.Row(cmd::getVarOfObject, var::l0, ship, variable);
  p.Row(cmd::end);
  return p.Build("ship variable");
}

// ---------------------------------------------------------------------
// Objects.

// How an animated sprite moves: around an ellipse, spinning, and pulsing
// its zoom, blend and size (see AnimateProgram).
struct Motion {
  int32_t cx = 0, cy = 0;  // centre of the sprite's path
  int32_t rx = 0, ry = 0, speed = 0, phase = 0;
  int32_t spin = 0;
  int32_t pulse = 0;  // pulse speed
  int32_t zoomSwing = 0, zoomMid = 100;
  int32_t blendSwing = 0, blendMid = 100;
  int32_t widthSwing = 0, widthMid = 0;    // 0: the cell width
  int32_t heightSwing = 0, heightMid = 0;  // 0: the cell height
};

ObjectRecord Animated(int32_t image, int32_t kind, int32_t w, int32_t h, const Motion& m) {
  ObjectRecord r = Sprite(image, kind, w, h, m.cx - w / 2, m.cy - h / 2);
  r.set_moveMode(3);
  r.set_program(kAnimateProgram);
  const int32_t values[16] = {m.phase,     m.speed,     m.rx,        m.ry,
                              m.cx - w / 2, m.cy - h / 2, m.spin,      m.pulse,
                              m.zoomSwing, m.zoomMid,   m.blendSwing, m.blendMid,
                              m.widthSwing, m.widthMid ? m.widthMid : w, m.heightSwing, m.heightMid ? m.heightMid : h};
  for (int k = 0; k < 16; ++k) r.set_iUser(k, values[k]);
  return r;
}

// Sheets and their cells.
constexpr int32_t kBigDigit = 24, kBigGap = -8;  // 8 x 8 glyphs at three times the size
constexpr int32_t kSmallDigit = 16, kSmallGap = -4;

// A kind 38 line: the text (at most 11 bytes) printed with l0 = value.
ObjectRecord Text(int32_t sheet, const char* text, int32_t x, int32_t y, int32_t value = 0) {
  ObjectRecord r = TextLine(sheet, text, x, y);
  r.set_l(0, value);
  return r;
}

// A counter: l0 in digit cells, the units digit at (x, y), kept up to date
// by `program`.
ObjectRecord Counter(int32_t sheet, int32_t kind, int32_t cell, int32_t gap, int32_t x, int32_t y, int32_t program,
                     int32_t blend = 100) {
  ObjectRecord r = Sprite(sheet, kind, cell, cell, x, y);
  r.set_cellsPerRow(11);
  r.set_dGapSz(gap);
  r.set_dBlend(blend);
  r.set_moveMode(3);
  r.set_program(program);
  return r;
}

// The HUD colours of a scene.
struct Palette {
  uint32_t frame, ring, cross, sweep, trail, baseLine;
  int32_t barGreen, barRed;
};

void SetColour(ObjectRecord& r, int first, uint32_t rgb) {
  r.set_iUser(first, static_cast<int32_t>((rgb >> 16) & 0xFF));
  r.set_iUser(first + 1, static_cast<int32_t>((rgb >> 8) & 0xFF));
  r.set_iUser(first + 2, static_cast<int32_t>(rgb & 0xFF));
}

ObjectRecord Radar(const Palette& pal) {
  ObjectRecord r = Runner(kRadarProgram);
  constexpr int32_t cx = 568, cy = 392, radius = 48;
  SetColour(r, 0, pal.frame);
  const int32_t box[4] = {4, 4, kGameWidth - 5, kGameHeight - 5};
  for (int k = 0; k < 4; ++k) r.set_iUser(3 + k, box[k]);
  SetColour(r, 7, pal.ring);
  const int32_t ring[4] = {cx - radius, cy - radius, cx + radius, cy + radius};
  for (int k = 0; k < 4; ++k) r.set_iUser(10 + k, ring[k]);
  r.set_iUser(14, cx);
  r.set_iUser(15, cy);
  r.set_iUser(16, radius);
  const int32_t cross[8] = {cx - radius, cy, cx + radius, cy, cx, cy - radius, cx, cy + radius};
  for (int k = 0; k < 8; ++k) r.set_iUser(17 + k, cross[k]);
  SetColour(r, 25, pal.sweep);
  SetColour(r, 28, pal.trail);
  SetColour(r, 31, pal.cross);
  return r;
}

ObjectRecord Bars(const Palette& pal) {
  ObjectRecord r = Runner(kBarsProgram);
  constexpr int32_t base = 440, left = 24;
  r.set_iUser(0, base);
  r.set_iUser(1, pal.barGreen);
  r.set_iUser(2, 255);
  r.set_iUser(4, left);
  r.set_iUser(5, pal.barRed);
  SetColour(r, 6, pal.baseLine);
  r.set_iUser(9, left - 6);
  r.set_iUser(10, left + 7 * 14 + 16);
  return r;
}

// The images of a scene, in the order of its image records: an object's
// dBMPID is an index into this list.
struct ImageList {
  std::vector<std::string> names;
  int32_t Add(const std::string& name) {
    names.push_back(name);
    return static_cast<int32_t>(names.size()) - 1;
  }
};

struct Scene {
  int32_t number = 0;
  ImageList images;
  std::vector<ObjectRecord> objects;  // after the programs
  int32_t imageCode = 100;  // the images' resource code: 100 video memory, 110 system memory
};

// The parts both scenes share: background, HUD, title, text, counters and
// the ship, around the scene's own sprites added by `middle`.
template <typename Middle>
Scene BuildScene(int32_t number, const char* background, const Palette& pal, Middle middle) {
  Scene s;
  s.number = number;
  ImageList& img = s.images;
  std::vector<ObjectRecord>& o = s.objects;
  const int32_t bg = img.Add(background);
  const int32_t title = img.Add("title.bmp");
  const int32_t font = img.Add("font.bmp");
  const int32_t bigDigits = img.Add("digits.bmp");
  const int32_t smallDigits = img.Add("digits_small.bmp");
  const int32_t ship = img.Add("ship.bmp");
  const int32_t flame = img.Add("flame.png");

  o.push_back(Runner(kControllerProgram));
  o.push_back(Sprite(bg, 1, kGameWidth, kGameHeight, 0, 0));
  o.push_back(Bars(pal));
  o.push_back(Radar(pal));
  middle(img, o);

  o.push_back(Sprite(title, 0, 14 * 24, 24, (kGameWidth - 14 * 24) / 2, 14));
  o.push_back(Text(font, "SCENE %d", 20, 16, number));
  o.push_back(Text(font, "FRAME", 20, 38));
  o.push_back(Counter(smallDigits, 32, kSmallDigit, kSmallGap, 150, 38, kTotalFramesProgram));
  o.push_back(Text(font, "NEXT", 524, 18));
  o.push_back(Counter(bigDigits, 22, kBigDigit, kBigGap, 596, 14, kCountdownProgram));
  // The help line, centred at the bottom.
  o.push_back(Text(font, "ARROWS MOVE", 98, 456));
  o.push_back(Text(font, "S SAVE", 254, 456));
  o.push_back(Text(font, "L LOAD", 350, 456));
  o.push_back(Text(font, "ESC QUIT", 446, 456));

  // The ship and its flame, which follows it (move mode 10, parent one
  // record back), then its position in translucent digits.
  ObjectRecord shipRec = Sprite(ship, 0, 48, 32, 296, 360);
  shipRec.set_moveMode(3);
  shipRec.set_program(kShipProgram);
  o.push_back(shipRec);
  ObjectRecord flameRec = Sprite(flame, 21, 16, 24, 16, 27);
  flameRec.set_moveMode(10);
  flameRec.set_cParent(-1);
  o.push_back(flameRec);
  o.push_back(Text(font, "X", 252, 420));
  o.push_back(Counter(smallDigits, 31, kSmallDigit, kSmallGap, 300, 420, kShipXProgram, 75));
  o.push_back(Text(font, "Y", 336, 420));
  o.push_back(Counter(smallDigits, 31, kSmallDigit, kSmallGap, 384, 420, kShipYProgram, 75));
  return s;
}

// The record index of the ship in a scene built by BuildScene.
int32_t ShipIndex(const Scene& s) {
  for (size_t k = 0; k < s.objects.size(); ++k)
    if (s.objects[k].program() == kShipProgram && s.objects[k].moveMode() == 3)
      return kProgramCount + static_cast<int32_t>(k);
  return 0;
}

// Scene 1, a night sky: keyed stars, a rotating pinwheel, a gem rotated and
// zoomed, a translucent orb, additive lights and stretched crystals.
Scene SceneOne() {
  const Palette pal{0x40C0FF, 0x30E070, 0x205030, 0x80FF90, 0x206030, 0x6080C0, 200, 40};
  return BuildScene(1, "night.png", pal, [](ImageList& img, std::vector<ObjectRecord>& o) {
    const int32_t orb = img.Add("orb.bmp"), pinwheel = img.Add("pinwheel.bmp"), gem = img.Add("gem.bmp");
    const int32_t star = img.Add("star.bmp"), crystal = img.Add("crystal.bmp");
    const int32_t glows[4] = {img.Add("glow_cyan.png"), img.Add("glow_magenta.png"), img.Add("glow_orange.png"),
                              img.Add("glow_green.png")};
    Motion m;
    m = Motion{};
    m.cx = 320, m.cy = 220, m.pulse = 2, m.blendSwing = 35, m.blendMid = 55;
    o.push_back(Animated(orb, 4, 96, 96, m));  // translucent, fading in and out
    for (int k = 0; k < 4; ++k) {
      m = Motion{};
      m.cx = 320, m.cy = 220, m.rx = 150, m.ry = 80, m.speed = 2, m.phase = 64 * k;
      o.push_back(Animated(glows[k], 21, 48, 48, m));  // additive lights circling the orb
    }
    m = Motion{};
    m.cx = 104, m.cy = 230, m.ry = 20, m.speed = 1, m.spin = 3;
    o.push_back(Animated(pinwheel, 6, 64, 64, m));  // rotated
    m = Motion{};
    m.cx = 536, m.cy = 230, m.ry = 20, m.speed = 1, m.phase = 128, m.spin = -2, m.pulse = 3, m.zoomSwing = 30,
    m.zoomMid = 70;
    o.push_back(Animated(gem, 7, 64, 64, m));  // rotated and zoomed
    for (int k = 0; k < 2; ++k) {
      m = Motion{};
      m.cx = k == 0 ? 210 : 430, m.cy = 340, m.pulse = 4, m.phase = 128 * k, m.widthSwing = 20, m.widthMid = 36,
      m.heightSwing = -10, m.heightMid = 52;
      o.push_back(Animated(crystal, 2, 32, 48, m));  // stretched, breathing
    }
    for (int k = 0; k < 5; ++k) {
      m = Motion{};
      m.cx = 320, m.cy = 230, m.rx = 270, m.ry = 150, m.speed = 1, m.phase = 51 * k;
      o.push_back(Animated(star, 0, 32, 32, m));  // keyed, on a wide orbit
    }
  });
}

// Scene 2, a sunset over a grid: a flare rotated, zoomed and added, a
// translucent rotating pinwheel, half-blended orbs (one stretched), a
// stretched opaque card, stretched translucent and additive crystals,
// lights added at a pulsing strength and a stretched additive lens over the
// horizon.
Scene SceneTwo() {
  const Palette pal{0xFF60C0, 0xFFD040, 0x603020, 0xFFF0A0, 0x604010, 0xC060A0, 120, 90};
  return BuildScene(2, "sunset.png", pal, [](ImageList& img, std::vector<ObjectRecord>& o) {
    const int32_t flare = img.Add("flare.png"), orb = img.Add("orb.bmp"), pinwheel = img.Add("pinwheel.bmp");
    const int32_t card = img.Add("card.bmp"), crystal = img.Add("crystal.bmp"), star = img.Add("star.bmp");
    const int32_t glows[4] = {img.Add("glow_cyan.png"), img.Add("glow_magenta.png"), img.Add("glow_orange.png"),
                              img.Add("glow_green.png")};
    const int32_t lens = glows[2];
    Motion m;
    m = Motion{};
    m.cx = 320, m.cy = 300, m.pulse = 3, m.widthSwing = 180, m.widthMid = 360, m.heightMid = 40;
    o.push_back(Animated(lens, 23, 48, 48, m));  // stretched additive, along the horizon
    m = Motion{};
    m.cx = 320, m.cy = 200, m.spin = 1, m.pulse = 2, m.zoomSwing = 20, m.zoomMid = 80, m.blendSwing = 20,
    m.blendMid = 80;
    o.push_back(Animated(flare, 30, 96, 96, m));  // rotated, zoomed, additive
    m = Motion{};
    m.cx = 320, m.cy = 200, m.rx = 200, m.ry = 40, m.speed = 1;
    o.push_back(Animated(orb, 5, 96, 96, m));  // half blend
    m.phase = 128, m.pulse = 4, m.widthSwing = 16, m.widthMid = 96, m.heightSwing = -16, m.heightMid = 96;
    o.push_back(Animated(orb, 17, 96, 96, m));  // stretched, half blend: a wobbling twin
    m = Motion{};
    m.cx = 104, m.cy = 230, m.spin = -3, m.pulse = 2, m.zoomSwing = 15, m.zoomMid = 85, m.blendSwing = 30,
    m.blendMid = 60;
    o.push_back(Animated(pinwheel, 29, 64, 64, m));  // rotated, zoomed, translucent
    m = Motion{};
    m.cx = 536, m.cy = 230, m.pulse = 3, m.widthSwing = 24, m.widthMid = 48, m.heightSwing = 0, m.heightMid = 64;
    o.push_back(Animated(card, 3, 48, 48, m));  // stretched opaque
    m = Motion{};
    m.cx = 200, m.cy = 350, m.pulse = 4, m.blendSwing = 30, m.blendMid = 60, m.widthSwing = 16, m.widthMid = 40,
    m.heightMid = 64;
    o.push_back(Animated(crystal, 33, 32, 48, m));  // stretched translucent
    m = Motion{};
    m.cx = 440, m.cy = 350, m.pulse = 4, m.phase = 128, m.blendSwing = 40, m.blendMid = 60, m.widthSwing = 16,
    m.widthMid = 40, m.heightMid = 64;
    o.push_back(Animated(crystal, 34, 32, 48, m));  // stretched additive at a strength
    for (int k = 0; k < 4; ++k) {
      m = Motion{};
      m.cx = 320, m.cy = 200, m.rx = 120, m.ry = 120, m.speed = -2, m.phase = 64 * k, m.pulse = 5,
      m.blendSwing = 50, m.blendMid = 50;
      o.push_back(Animated(glows[k], 20, 48, 48, m));  // additive at a pulsing strength
    }
    for (int k = 0; k < 5; ++k) {
      m = Motion{};
      m.cx = 320, m.cy = 150, m.rx = 280, m.ry = 90, m.speed = -1, m.phase = 51 * k;
      o.push_back(Animated(star, 39, 32, 32, m));  // keyed (kind 39 draws as kind 0)
    }
  });
}

// Scene 7, through the 3D device: flats rotated, zoomed, blended and in
// perspective (tools/demo_3d.cpp).
Scene SceneSeven() {
  const Palette pal{0x80FFE0, 0xA0A0FF, 0x203050, 0xE0FFFF, 0x102040, 0x4060A0, 160, 60};
  Scene s = BuildScene(7, "night.png", pal, [](ImageList& img, std::vector<ObjectRecord>& o) {
    AddFlatsScene([&img](const std::string& name) { return img.Add(name); }, kAnimateProgram, o);
  });
  // Outside 3D mode only system-memory images get the textures flats need.
  s.imageCode = 110;
  return s;
}

// The scene's records: its programs, then its objects (the scene clock
// first).
bool WriteScene(const std::string& path, const Scene& s, const Options& o, int32_t nextScene) {
  const int32_t ship = ShipIndex(s);
  std::vector<ObjectRecord> records(kProgramCount);
  records[kAnimateProgram] = test::Program(AnimateProgram());
  records[kShipProgram] = test::Program(ShipProgram(kGameWidth - 48, kGameHeight - 32));
  records[kControllerProgram] =
      test::Program(SceneClockProgram(o.sceneFrames, o.quitAfterFrames, nextScene, "controller"));
  records[kRadarProgram] = test::Program(RadarProgram());
  records[kBarsProgram] = test::Program(BarsProgram());
  records[kCountdownProgram] = test::Program(CountdownProgram(o));
  records[kTotalFramesProgram] = test::Program(TotalFramesProgram());
  records[kShipXProgram] = test::Program(ShipVariableProgram(ship, var::cXnpos));
  records[kShipYProgram] = test::Program(ShipVariableProgram(ship, var::cYnpos));
  records.insert(records.end(), s.objects.begin(), s.objects.end());
  AddDemoSound(records, ship, static_cast<uint32_t>(s.number));
  test::EventFile file = test::MakeEventFile(std::move(records));
  file.trailer = EventDataTrailer{0, 0, kGameWidth, kGameHeight, 0};  // colour key: black
  return test::WriteEventFile(path, file);
}

// Every picture either scene names.
bool WriteImages(const std::string& dir) {
  struct Named {
    const char* name;
    Image image;
  };
  const Named images[] = {
      {"night.png", NightSky()},
      {"sunset.png", SunsetGrid()},
      {"title.bmp", Banner("HALVORINE DEMO", 3, 0xFFF0A0, 0xFF8C1E, 0x501808)},
      {"font.bmp", TextSheet(2, 0xFFFFFF, 0xA0DCFF, 0x102040)},
      {"digits.bmp", DigitSheet(3, 0xFFFFD0, 0xFFA028, 0x601800)},
      {"digits_small.bmp", DigitSheet(2, 0xC0FFFF, 0x40B0FF, 0x082040)},
      {"ship.bmp", Ship()},
      {"flame.png", Flame()},
      {"orb.bmp", Orb()},
      {"pinwheel.bmp", Pinwheel()},
      {"gem.bmp", Gem()},
      {"star.bmp", Star()},
      {"crystal.bmp", Crystal()},
      {"card.bmp", Card()},
      {"flare.png", Flare()},
      {"glow_cyan.png", Glow(0x40D0FF, 48)},
      {"glow_magenta.png", Glow(0xFF40D0, 48)},
      {"glow_orange.png", Glow(0xFFA030, 48)},
      {"glow_green.png", Glow(0x60FF60, 48)},
  };
  for (const Named& n : images)
    if (!WriteImage(dir + n.name, n.image)) return false;
  return true;
}

bool ParseCount(const char* text, int32_t& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 1 || v > 10000000) return false;
  out = static_cast<int32_t>(v);
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: make_demo_game <game folder> [--scene-frames N] [--quit-after-frames N]\n");
  return 2;
}

}  // namespace
}  // namespace hv::demo

int main(int argc, char** argv) {
  using namespace hv::demo;
  if (argc < 2) return Usage();
  Options options;
  for (int k = 2; k < argc; k += 2) {
    const std::string flag = argv[k];
    if (k + 1 >= argc) return Usage();
    int32_t* target = flag == "--scene-frames" ? &options.sceneFrames
                      : flag == "--quit-after-frames" ? &options.quitAfterFrames
                                                      : nullptr;
    if (!target || !ParseCount(argv[k + 1], *target)) return Usage();
  }
  const std::string dir = std::string(argv[1]) + "/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  const Scene one = SceneOne(), two = SceneTwo(), seven = SceneSeven();
  std::vector<hv::test::SceneEntry> entries = {
      {0, 10000, hv::platform::Utf8ToCp932("Halvorine デモ")},
      {0, 10100, "640"},
      {0, 10110, "480"},
      {0, 10200, "2"},  // start in a window
  };
  const Scene* scenes[2] = {&one, &two};
  for (uint32_t n = 1; n <= 2; ++n) {
    for (const std::string& name : scenes[n - 1]->images.names) entries.push_back({n, 100, name});
    entries.push_back({n, 600, "scene" + std::to_string(n) + ".evt"});
    for (const hv::test::SceneEntry& e : DemoSoundEntries(n)) entries.push_back(e);
  }
  for (const std::string& name : MotionSceneImages()) entries.push_back({6, 100, name});
  entries.push_back({6, 600, "scene6.evt"});
  for (const std::string& name : seven.images.names) entries.push_back({7, seven.imageCode, name});
  entries.push_back({7, 600, "scene7.evt"});
  for (const hv::test::SceneEntry& e : DemoSoundEntries(7)) entries.push_back(e);  // the ship's blips
  // The scenes take turns: 1, 2, 3, 4, 5, 6, 7, 8, 9, then 1 again.
  const bool ok = WriteImages(dir) && WriteDemoSounds(dir) &&
                  WriteScene(dir + "scene1.evt", one, options, 2) && WriteScene(dir + "scene2.evt", two, options, 3) &&
                  WriteObjectsScene(dir, 3, 4, options.sceneFrames, options.quitAfterFrames, entries) &&
                  WriteMapScene(dir, 4, {options.sceneFrames, options.quitAfterFrames, 5}, entries) &&
                  WriteTextScene(dir, entries, options.sceneFrames, options.quitAfterFrames, 6) &&
                  WriteMotionScene(dir + "scene6.evt", options.sceneFrames, options.quitAfterFrames, 7) &&
                  WriteScene(dir + "scene7.evt", seven, options, 8) &&
                  WriteParticleScene(dir, entries, options.sceneFrames, options.quitAfterFrames, 9) &&
                  WriteEffectsScene(dir, entries, options.sceneFrames, options.quitAfterFrames, 1) &&
                  hv::test::WriteSceneFile(dir + "scene.scn", entries);
  if (!ok) {
    std::fprintf(stderr, "make_demo_game: cannot write the game into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
