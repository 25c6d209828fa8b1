#include "demo_3d.h"

#include <cstring>

#include "demo_common.h"
#include "support/records.h"

namespace hv::demo {

namespace {

// The animation program's parameters (its i variables): orbit phase,
// speed, radii and centre, spin, pulse speed, zoom and blend swing and
// middle, size swing and middle.
struct Orbit {
  int32_t cx, cy, rx, ry, speed, phase, spin, pulse, zoomSwing, zoomMid, blendSwing, blendMid;
};

ObjectRecord Orbiting(int32_t image, int32_t kind, int32_t w, int32_t h, const Orbit& o, int32_t program) {
  ObjectRecord r = Sprite(image, kind, w, h, o.cx - w / 2, o.cy - h / 2);
  r.set_moveMode(3);
  r.set_program(program);
  const int32_t values[16] = {o.phase, o.speed,     o.rx,       o.ry,        o.cx - w / 2, o.cy - h / 2, o.spin, o.pulse,
                              o.zoomSwing, o.zoomMid, o.blendSwing, o.blendMid, 0,           w,            0,      h};
  for (int k = 0; k < 16; ++k) r.set_iUser(k, values[k]);
  return r;
}

// A free quad: the image on four corners given as offsets from (x, y).
ObjectRecord Quad(int32_t image, int32_t kind, int32_t w, int32_t h, int32_t x, int32_t y, const float corners[8],
                  int32_t blend) {
  ObjectRecord r = Sprite(image, kind, w, h, x, y);
  for (int k = 0; k < 8; ++k) r.set_fUser(k, corners[k]);
  r.set_dBlend(blend);
  return r;
}

}  // namespace

void AddFlatsScene(const std::function<int32_t(const std::string&)>& addImage, int32_t animateProgram,
                   std::vector<ObjectRecord>& o) {
  const int32_t card = addImage("card.bmp"), orb = addImage("orb.bmp"), flare = addImage("flare.png");
  const int32_t pinwheel = addImage("pinwheel.bmp"), gem = addImage("gem.bmp"), star = addImage("star.bmp");
  const int32_t glow = addImage("glow_cyan.png"), font = addImage("font.bmp");

  // A floor of perspective tiles, far row narrower than the near one.
  const float nearRow[8] = {12, 0, 100, 0, 0, 44, 112, 44}, farRow[8] = {20, 0, 84, 0, 12, 30, 92, 30};
  for (int k = 0; k < 5; ++k) {
    o.push_back(Quad(card, 44, 48, 48, 40 + k * 116, 300, farRow, 70));
    o.push_back(Quad(card, 44, 48, 48, 28 + k * 116, 330, nearRow, 85));
  }
  // An additive beam across the floor, wider at the bottom.
  const float beam[8] = {250, 0, 310, 0, 40, 120, 520, 120};
  o.push_back(Quad(glow, 45, 48, 48, 0, 270, beam, 60));

  // A translucent orb breathing in size and strength.
  o.push_back(Orbiting(orb, 35, 96, 96, {320, 190, 0, 0, 0, 0, 0, 3, 40, 110, 35, 60}, animateProgram));
  // An additive flare turning and pulsing over it.
  o.push_back(Orbiting(flare, 36, 96, 96, {320, 190, 0, 0, 0, 0, 2, 2, 30, 120, 30, 70}, animateProgram));
  // A card on an orbit modulating the sky behind it (a mode without
  // transparency: the card has no black), and a pinwheel with a
  // motion-blur trail on the same orbit.
  o.push_back(Orbiting(card, 41, 48, 48, {320, 190, 200, 70, 2, 0, 4, 0, 0, 100, 0, 90}, animateProgram));
  ObjectRecord trail = Orbiting(pinwheel, 35, 64, 64, {320, 190, 200, 70, 2, 128, -4, 0, 0, 100, 0, 200},
                                animateProgram);
  trail.set_dMBdiv(5);
  o.push_back(trail);
  // The overlay kind: the gem drawn plain, then added to itself or
  // inverted as its strength swings from 80 to -80.
  o.push_back(Orbiting(gem, 48, 64, 64, {100, 120, 0, 20, 1, 0, 1, 2, 25, 100, 80, 0}, animateProgram));
  o.push_back(Orbiting(gem, 48, 64, 64, {540, 120, 0, 20, 1, 128, -1, 2, 25, 100, -80, 0}, animateProgram));
  // Stars spinning on a wide additive ring.
  for (int k = 0; k < 6; ++k)
    o.push_back(Orbiting(star, 36, 32, 32, {320, 190, 290, 130, -1, 43 * k, 3, 4, 30, 90, 20, 80}, animateProgram));
  // Additive text through the flats.
  ObjectRecord text = Sprite(font, 47, 16, 16, 258, 262);
  text.set_cellsPerRow(16);
  text.set_dGapSz(-4);
  text.set_dBlend(90);
  std::strncpy(text.text(), "3D FLATS", 11);
  o.push_back(text);
}

}  // namespace hv::demo
