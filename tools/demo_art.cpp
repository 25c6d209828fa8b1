/*
 * Paints pictures pixel by pixel into Image buffers and saves them to disk. Solid sprites mostly
 * pair a shape test with a colour function in Paint and finish with Outline, while lights and
 * backgrounds run their own pixel loops. Lettering starts as 8 x 8 flags from Glyph, which
 * DrawGlyph enlarges, colours and rims for the sheets and banners. A pixel of 0 means background
 * throughout the sprite helpers, which is why they pass their colours through Visible.
 */
#include "demo_art.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <utility>

#include "draw/bitmap.h"
#include "draw/builtin_bitmaps.h"
#include "support/image_writers.h"

namespace hv::demo {

namespace {

constexpr double kPi = std::numbers::pi;

// Clamping comes before the narrowing, so a sum such as 300 saturates at 255 instead of wrapping
// to 44.
uint8_t Channel(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

uint32_t Rgb(double r, double g, double b) {
  return static_cast<uint32_t>(Channel(r)) << 16 | static_cast<uint32_t>(Channel(g)) << 8 | Channel(b);
}
double R(uint32_t c) { return (c >> 16) & 0xFF; }
double G(uint32_t c) { return (c >> 8) & 0xFF; }
double B(uint32_t c) { return c & 0xFF; }

// Because t is clamped, callers may pass gradients that run past either end, as Ship does for its
// hull.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgb(R(a) + (R(b) - R(a)) * t, G(a) + (G(b) - G(a)) * t, B(a) + (B(b) - B(a)) * t);
}
uint32_t Scale(uint32_t c, double k) { return Rgb(R(c) * k, G(c) * k, B(c) * k); }
uint32_t Add(uint32_t a, uint32_t b) { return Rgb(R(a) + R(b), G(a) + G(b), B(a) + B(b)); }

// A sprite pixel that stays visible: a colour that is black, or that the
// 16-bit 5-6-5 conversion would turn into black, is lifted to a dark grey.
uint32_t Visible(uint32_t c) {
  // 5-6-5 drops the low 3 bits of red and blue and the low 2 of green, so 7, 3, 7 becomes 0. One
  // channel at its limit is enough to keep the pixel.
  if (R(c) < 8 && G(c) < 4 && B(c) < 8) return Rgb(10, 10, 12);
  return c;
}

// Small deterministic generator for star fields and the like.
struct Lcg {
  // The state wraps modulo 2^32 by unsigned overflow. Next drops the low 8 bits, which repeat
  // soonest in a generator of this type, and returns 24 bits.
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  // Uses 16 bits, so the result lies in [0, 1) and never reaches 1.
  double Unit() { return static_cast<double>(Next() & 0xFFFF) / 65536.0; }
};

struct Point {
  double x, y;
};

// Even-odd test of a point against a closed polygon.
bool InsidePolygon(const std::vector<Point>& poly, double x, double y) {
  bool in = false;
  // j trails i by one and starts at the last vertex, which makes the closing edge part of the
  // test.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // An edge counts only if its ends lie on different sides of y. This skips horizontal edges, so
    // the division never sees zero, and counts a vertex shared by a rising pair of edges once.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Paints every pixel whose centre passes `inside` with colour(x, y).
void Paint(Image& img, const std::function<bool(double, double)>& inside,
           const std::function<uint32_t(double, double)>& colour) {
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      // Pixels outside the shape are left alone and those inside are overwritten, so successive
      // Paint calls stack as layers.
      if (inside(cx, cy)) img.at(x, y) = Visible(colour(cx, cy));
    }
}

// Pixels of the shape (non-zero) next to a pixel outside it become the
// outline colour: a hard rim that reads well over any background.
void Outline(Image& img, uint32_t colour) {
  Image copy = img;
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      if (copy.at(x, y) == 0) continue;
      // The border tests come first and short-circuit, which keeps the neighbour reads inside the
      // image.
      const bool edge = x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1 || copy.at(x - 1, y) == 0 ||
                        copy.at(x + 1, y) == 0 || copy.at(x, y - 1) == 0 || copy.at(x, y + 1) == 0;
      if (edge) img.at(x, y) = Visible(colour);
    }
}

// Draws the glyph of c, scaled, with its top-left corner at (ox, oy):
// coloured from top to bottom of the cell, with an outline of `pad` pixels
// around its strokes.  Pixels outside the image are skipped.
void DrawGlyph(Image& img, unsigned char c, int32_t ox, int32_t oy, int32_t scale, uint32_t top, uint32_t bottom,
               uint32_t outline) {
  const std::vector<bool> g = Glyph(c);
  const int32_t size = 8 * scale;
  auto on = [&](int32_t x, int32_t y) {
    // The outline search probes beyond the cell, where nothing counts as a stroke.
    if (x < 0 || y < 0 || x >= size || y >= size) return false;
    // Integer division maps a block of scale x scale pixels to one flag: at scale 3, pixel (7, 4)
    // is column 2 of row 1, index 10.
    return static_cast<bool>(g[static_cast<size_t>((y / scale) * 8 + x / scale)]);
  };
  // Gives 1 pixel at scales 1 and 2, 2 at scale 3 and 3 at scale 4.
  const int32_t pad = scale > 1 ? scale / 2 + (scale > 2 ? 1 : 0) : 1;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const int32_t px = ox + x, py = oy + y;
      if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
      if (on(x, y)) {
        img.at(px, py) = Visible(Mix(top, bottom, (y + 0.5) / size));
        continue;
      }
      bool near = false;
      // Searches the square of pad pixels around the point and stops at the first stroke found.
      for (int32_t dy = -pad; dy <= pad && !near; ++dy)
        for (int32_t dx = -pad; dx <= pad && !near; ++dx) near = on(x + dx, y + dy);
      // Only blank pixels take the outline, so it never covers anything already drawn. The loops
      // also stay within the cell, so a stroke at its edge gets no rim beyond it.
      if (near && img.at(px, py) == 0) img.at(px, py) = Visible(outline);
    }
}

}  // namespace

std::vector<bool> Glyph(unsigned char c) {
  // Loaded on the first call and shared by later ones.
  static const Dib sheet = [] {
    Dib d;
    FindBuiltinBitmap("SYSFONT", d);
    return d;
  }();
  std::vector<bool> g(64, false);
  // 128 x 48 is the room needed for 96 codes in 16 columns and 6 rows; a smaller sheet yields
  // blank glyphs rather than reads out of range.
  if (c < 32 || c > 127 || sheet.width < 128 || sheet.height < 48) return g;
  // For 'A' (65), k is 33, which is column 1 of row 2, so the cell starts at (8, 16).
  const int32_t k = c - 32, cx = 8 * (k % 16), cy = 8 * (k / 16);
  // Only pure white counts as a stroke; the mask ignores the top byte.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) g[static_cast<size_t>(y * 8 + x)] = (sheet.at(cx + x, cy + y) & 0xFFFFFF) == 0xFFFFFF;
  return g;
}

// Layers are painted back to front: sky with halo, stars, then the moon, which hides the stars
// behind it.
Image NightSky() {
  Image img(640, 480);
  const Point moon{548, 112};
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      uint32_t c = Mix(Rgb(6, 8, 30), Rgb(46, 20, 70), y / 479.0);
      const double d = std::hypot(x + 0.5 - moon.x, y + 0.5 - moon.y);
      // The cube makes the halo fade fast: at twice the radius, d = 76, an eighth of it is left.
      if (d > 38) c = Add(c, Scale(Rgb(70, 70, 110), std::pow(38 / d, 3)));  // halo
      img.at(x, y) = c;
    }
  // The fixed seed gives the same sky on every run. Each star consumes draws in sequence, so
  // adding or removing one changes the stars after it.
  Lcg rng{12345};
  for (int i = 0; i < 260; ++i) {
    const int32_t x = static_cast<int32_t>(rng.Next() % 640), y = static_cast<int32_t>(rng.Next() % 470);
    // Multiplying two random fractions favours dim stars: b runs from 60 to just under 255 but
    // averages about 109.
    const double b = 60 + 195 * rng.Unit() * rng.Unit();
    const uint32_t tint = (rng.Next() & 3) == 0 ? Rgb(b, b * 0.85, b * 0.6) : Rgb(b * 0.85, b * 0.9, b);
    img.at(x, y) = Add(img.at(x, y), tint);
    if (b > 200 && x + 1 < 640 && y + 1 < 480) {  // the brightest get a small cross
      img.at(x + 1, y) = Add(img.at(x + 1, y), Scale(tint, 0.4));
      if (x > 0) img.at(x - 1, y) = Add(img.at(x - 1, y), Scale(tint, 0.4));
      img.at(x, y + 1) = Add(img.at(x, y + 1), Scale(tint, 0.4));
      if (y > 0) img.at(x, y - 1) = Add(img.at(x, y - 1), Scale(tint, 0.4));
    }
  }
  // The moon: a lit disc with a few darker craters.
  const Point craters[] = {{538, 100}, {560, 124}, {544, 130}, {564, 102}};
  const double craterSizes[] = {7, 9, 4, 5};
  // This box encloses the disc of radius 36 around the moon's centre, so the rest of the sky need
  // not be tested.
  for (int32_t y = 70; y < 155; ++y)
    for (int32_t x = 505; x < 590; ++x) {
      const double dx = x + 0.5 - moon.x, dy = y + 0.5 - moon.y;
      if (std::hypot(dx, dy) > 36) continue;
      // Light comes from the upper left: the shade is about 1.0 on that rim, 0.75 in the centre
      // and 0.5 on the opposite rim.
      double shade = 0.75 + 0.25 * (-dx - dy) / 51.0;
      for (int k = 0; k < 4; ++k)
        if (std::hypot(x + 0.5 - craters[k].x, y + 0.5 - craters[k].y) < craterSizes[k]) shade *= 0.8;
      img.at(x, y) = Scale(Rgb(236, 232, 214), shade);
    }
  return img;
}

Image SunsetGrid() {
  Image img(640, 480);
  constexpr int32_t horizon = 300;
  const Point sun{320, horizon};
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      if (y < horizon) {
        const double t = y / static_cast<double>(horizon);
        // Both halves of the gradient share the colour at t = 0.6, so no seam shows at row 180.
        uint32_t c = t < 0.6 ? Mix(Rgb(24, 8, 56), Rgb(120, 30, 110), t / 0.6)
                             : Mix(Rgb(120, 30, 110), Rgb(250, 110, 90), (t - 0.6) / 0.4);
        const double d = std::hypot(x + 0.5 - sun.x, y + 0.5 - sun.y);
        // The sun, cut by widening bands toward the horizon.
        const int32_t band = (horizon - y);
        // Every 14 rows a gap opens, wider nearer the horizon: five rows from band 14, but one row
        // at band 56 and none from band 70 up.
        const bool gap = band < 80 && (band % 14) < (80 - band) / 12;
        // Gap rows inside the disc fall through to the glow, whose factor is 1 at the disc's edge
        // and grows toward the centre, so they stay bright instead of showing plain sky.
        if (d < 96 && !gap) c = Mix(Rgb(255, 236, 90), Rgb(255, 70, 140), (y - (horizon - 96)) / 96.0);
        else if (d < 140) c = Add(c, Scale(Rgb(90, 30, 40), (140 - d) / 44));
        img.at(x, y) = c;
      } else {
        // The + 1 keeps depth above zero for the division below: it runs from 1/180 on the horizon
        // row to 1 on the bottom row.
        const double depth = (y - horizon + 1) / static_cast<double>(480 - horizon);
        uint32_t c = Mix(Rgb(40, 6, 50), Rgb(12, 2, 26), depth);
        // Grid: lines converging on the vanishing point and rows spaced by
        // perspective.
        const double z = 1.0 / depth;
        const double rowPhase = std::fmod(z * 6.0, 1.0);
        // Column lines lie at whole values of u: 40 pixels apart at the bottom, where z is 1, and
        // 20 apart at half depth.
        const double u = (x + 0.5 - 320) * z / 40.0;
        const double colPhase = std::fabs(u - std::round(u));
        const double lineWidthRow = 0.08 * z * 0.3;
        // Multiplying by 40 / z turns colPhase back into screen pixels, so column lines keep the
        // same width at every distance.
        if (rowPhase < std::max(0.05, lineWidthRow) || colPhase * 40.0 / z < 0.9)
          c = Mix(Rgb(255, 60, 200), c, depth * 0.15 + std::min(0.6, (1 - depth) * 0.7));
        img.at(x, y) = c;
      }
    }
  // A bright horizon line.
  for (int32_t x = 0; x < 640; ++x) img.at(x, horizon) = Rgb(255, 140, 220);
  return img;
}

Image Star() {
  Image img(32, 32);
  std::vector<Point> poly;
  for (int k = 0; k < 10; ++k) {
    // Starts at -90 degrees, which is up because y grows downward; the first tip lands at (16, 1).
    // Even steps are tips and odd ones the notches between them.
    const double a = -kPi / 2 + k * kPi / 5;
    const double r = (k % 2 == 0) ? 15.5 : 6.5;
    poly.push_back({16 + r * std::cos(a), 16.5 + r * std::sin(a)});
  }
  Paint(
      img, [&](double x, double y) { return InsidePolygon(poly, x, y); },
      [](double x, double y) {
        const uint32_t base = Mix(Rgb(255, 250, 170), Rgb(255, 150, 30), y / 32.0);
        return Add(base, Scale(Rgb(60, 60, 60), std::max(0.0, 1 - std::hypot(x - 13, y - 12) / 8)));
      });
  Outline(img, Rgb(150, 70, 10));
  return img;
}

Image Pinwheel() {
  Image img(64, 64);
  const uint32_t blades[] = {Rgb(240, 60, 60), Rgb(250, 210, 50), Rgb(60, 200, 90), Rgb(60, 120, 240)};
  Paint(
      img,
      [](double x, double y) {
        const double dx = x - 32, dy = y - 32, r = std::hypot(dx, dy);
        if (r > 30.5) return false;
        if (r < 6) return true;
        // The term in r turns the angle further the farther out a pixel lies, which bends the
        // blades. Adding 360 keeps a positive, since fmod would return negative remainders
        // otherwise.
        double a = std::atan2(dy, dx) * 180 / kPi + 360 - r * 1.6;  // curved blades
        // Each quarter turn holds 58 degrees of blade and 32 of gap.
        return std::fmod(a, 90.0) < 58.0;
      },
      [&](double x, double y) {
        const double dx = x - 32, dy = y - 32, r = std::hypot(dx, dy);
        if (r < 6) return Mix(Rgb(255, 255, 255), Rgb(170, 170, 190), r / 6);
        // Must match the angle in the shape test above, so that the colour changes fall inside the
        // gaps.
        const double a = std::atan2(dy, dx) * 180 / kPi + 360 - r * 1.6;
        const int blade = static_cast<int>(std::fmod(a, 360.0) / 90.0) & 3;
        const double edge = std::fmod(a, 90.0) / 58.0;  // 0 leading edge .. 1 trailing
        return Scale(blades[blade], 0.55 + 0.45 * (1 - edge) * (0.6 + 0.4 * r / 30));
      });
  Outline(img, Rgb(30, 30, 50));
  return img;
}

Image Gem() {
  Image img(64, 64);
  Paint(
      img, [](double x, double y) { return std::fabs(x - 32) / 27 + std::fabs(y - 32) / 30 <= 1; },
      [](double x, double y) {
        const double dx = x - 32, dy = y - 32;
        const bool upper = dy < 0, left = dx < 0;
        // This measure is 1 on the diamond's rim, so a limit of 0.45 cuts out a smaller diamond of
        // the same proportions.
        const double inner = std::fabs(dx) / 27 + std::fabs(dy) / 30;
        double light = upper ? (left ? 1.0 : 0.75) : (left ? 0.6 : 0.4);
        if (inner < 0.45) light = upper ? 0.95 : 0.7;  // the table facet
        uint32_t c = Scale(Rgb(90, 210, 255), light);
        if (std::hypot(dx + 9, dy + 12) < 4) c = Rgb(255, 255, 255);  // glint
        return c;
      });
  Outline(img, Rgb(20, 50, 110));
  return img;
}

Image Glow(uint32_t rgb, int32_t size) {
  Image img(size, size);
  // At size 48 the centre is 24 and the radius 23.5, so the light fades to nothing just inside the
  // border.
  const double c = size / 2.0, radius = size / 2.0 - 0.5;
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / radius;
      if (d >= 1) continue;
      const double k = std::pow(1 - d, 1.4);
      // The white core ends where d * 2.2 reaches 1, at about 45 % of the radius. Visible is not
      // applied, so the faint rim can fade to black.
      img.at(x, y) = Add(Scale(rgb, k), Scale(Rgb(255, 255, 255), std::pow(std::max(0.0, 1 - d * 2.2), 2) * 0.9));
    }
  return img;
}

Image Orb() {
  Image img(96, 96);
  Paint(
      img, [](double x, double y) { return std::hypot(x - 48, y - 48) <= 45; },
      [](double x, double y) {
        const double nx = (x - 48) / 45, ny = (y - 48) / 45;
        // Height of the unit sphere above the pixel. Clamping at zero protects the square root
        // from slightly negative values at the rim.
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        const double lambert = std::max(0.0, -0.45 * nx - 0.55 * ny + 0.7 * nz);
        // The high power narrows the highlight to a small spot; the lambert term spreads over the
        // lit side, above a base of 0.25.
        const double spec = std::pow(std::max(0.0, -0.3 * nx - 0.4 * ny + 0.87 * nz), 30);
        return Add(Scale(Rgb(230, 90, 200), 0.25 + 0.75 * lambert), Scale(Rgb(255, 255, 255), spec));
      });
  return img;
}

Image Crystal() {
  Image img(32, 48);
  const std::vector<Point> hex = {{16, 1}, {29, 14}, {29, 34}, {16, 47}, {3, 34}, {3, 14}};
  Paint(
      img, [&](double x, double y) { return InsidePolygon(hex, x, y); },
      [](double x, double y) {
        // Three flat vertical bands stand for the facets, lit from the left.
        const double light = x < 12 ? 1.0 : x < 20 ? 0.78 : 0.55;
        return Scale(Mix(Rgb(170, 255, 170), Rgb(40, 190, 110), y / 48.0), light);
      });
  Outline(img, Rgb(10, 70, 40));
  return img;
}

// Parts are layered wings, hull, canopy, nozzle, each overwriting what lies below. Outline runs
// once at the end, so it follows the joint silhouette and leaves no rim between parts.
Image Ship() {
  Image img(48, 32);
  const std::vector<Point> body = {{24, 0.5}, {29, 10}, {30, 27}, {18, 27}, {19, 10}};
  const std::vector<Point> wingL = {{19.5, 13}, {2, 25}, {2, 30}, {19.5, 25}};
  const std::vector<Point> wingR = {{28.5, 13}, {46, 25}, {46, 30}, {28.5, 25}};
  auto inWing = [&](double x, double y) { return InsidePolygon(wingL, x, y) || InsidePolygon(wingR, x, y); };
  Paint(img, inWing, [](double x, double y) {
    const bool stripe = y > 24 && y < 27;
    return stripe ? Rgb(230, 60, 60) : Mix(Rgb(120, 150, 210), Rgb(60, 80, 140), std::fabs(x - 24) / 22);
  });
  Paint(
      img, [&](double x, double y) { return InsidePolygon(body, x, y); },
      [](double x, double y) { return Mix(Rgb(250, 250, 255), Rgb(150, 150, 170), (x - 18) / 12 + y / 80); });
  Paint(
      img, [](double x, double y) { return std::hypot((x - 24) / 2.6, (y - 12) / 4.5) <= 1; },
      [](double x, double y) { return Mix(Rgb(180, 250, 255), Rgb(30, 120, 200), (x - 21) / 6 + (y - 8) / 10); });
  Paint(
      img, [](double x, double y) { return x > 20 && x < 28 && y > 27 && y < 31; },
      [](double, double y) { return Mix(Rgb(255, 200, 80), Rgb(200, 60, 30), (y - 27) / 4); });
  Outline(img, Rgb(25, 25, 45));
  return img;
}

Image Flame() {
  Image img(16, 24);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      // The ellipse is centred at y = 5 and reaches 18 rows either way, so the image's top edge
      // cuts it off and the tail tapers downward.
      const double d = std::hypot((x + 0.5 - 8) / 6.5, (y + 0.5 - 5) / 18.0);
      if (d >= 1) continue;
      const double k = (1 - d);
      // Green falls with the square of k and blue with the cube, so the colour reddens outward:
      // near (255, 240, 60) at k = 1, but (204, 60, 8) at k = 0.5.
      img.at(x, y) = Rgb(255 * std::min(1.0, k * 1.6), 160 * k * k * 1.5, 60 * k * k * k);
    }
  return img;
}

Image Card() {
  Image img(48, 48);
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      const bool frame = x < 3 || y < 3 || x >= 45 || y >= 45;
      uint32_t c;
      if (frame) {
        c = Mix(Rgb(255, 220, 120), Rgb(170, 110, 30), (x + y) / 96.0);
      } else {
        // Integer division groups the diagonals in sixes, and the parity alternates the two blues.
        const bool stripe = ((x + y) / 6) % 2 == 0;
        c = stripe ? Rgb(30, 80, 120) : Rgb(20, 50, 90);
      }
      img.at(x, y) = Visible(c);
    }
  // At scale 3 the glyph is 24 pixels wide, so an offset of 12 centres it in the 48-pixel tile.
  DrawGlyph(img, 'H', 12, 12, 3, Rgb(255, 255, 255), Rgb(170, 230, 255), Rgb(10, 30, 60));
  return img;
}

Image Flare() {
  Image img(96, 96);
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 96; ++x) {
      const double dx = x + 0.5 - 48, dy = y + 0.5 - 48, d = std::hypot(dx, dy) / 47.5;
      if (d >= 1) continue;
      const double a = std::atan2(dy, dx);
      // The absolute cosine of 4a peaks every 45 degrees, giving eight rays; the power of 16 makes
      // them thin.
      const double rays = std::pow(std::fabs(std::cos(4 * a)), 16) * (1 - d);
      const double core = std::pow(std::max(0.0, 1 - d * 2.2), 1.5);
      const double halo = (1 - d) * (1 - d) * 0.5;
      // The sums pass 1 near the centre and saturate in Rgb. Blue gets the smallest share, which
      // keeps the rays and halo warm.
      img.at(x, y) = Rgb(255 * (core + rays + halo), 200 * (core + rays * 0.8 + halo * 0.6),
                         120 * (core + rays * 0.3) + 40 * halo);
    }
  return img;
}

Image TextSheet(int32_t scale, uint32_t top, uint32_t bottom, uint32_t outline) {
  const int32_t cell = 8 * scale;
  Image img(16 * cell, 6 * cell);
  for (int c = 32; c < 128; ++c) {
    const int32_t k = c - 32;
    // Uses the same 16-column order as the built-in sheet: at scale 2, 'A' lands at (16, 32).
    DrawGlyph(img, static_cast<unsigned char>(c), cell * (k % 16), cell * (k / 16), scale, top, bottom, outline);
  }
  return img;
}

Image DigitSheet(int32_t scale, uint32_t top, uint32_t bottom, uint32_t outline) {
  const int32_t cell = 8 * scale;
  Image img(11 * cell, cell);
  for (int d = 0; d < 11; ++d)
    DrawGlyph(img, static_cast<unsigned char>(d < 10 ? '0' + d : '-'), cell * d, 0, scale, top, bottom, outline);
  return img;
}

Image Banner(const std::string& text, int32_t scale, uint32_t top, uint32_t bottom, uint32_t outline) {
  const int32_t cell = 8 * scale;
  // Each byte takes one cell; bytes outside 32 to 127 leave theirs blank, and empty text gives an
  // image of zero width.
  Image img(static_cast<int32_t>(text.size()) * cell, cell);
  for (size_t i = 0; i < text.size(); ++i)
    DrawGlyph(img, static_cast<unsigned char>(text[i]), cell * static_cast<int32_t>(i), 0, scale, top, bottom,
              outline);
  return img;
}

bool WriteImage(const std::string& path, const Image& image) {
  // The match is case-sensitive and needs at least one character before the ending; other names
  // get a bitmap.
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  const std::vector<uint8_t> bytes =
      png ? test::WritePngRgb(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height), image.px, false)
          : test::WriteBmp24(image.width, image.height, image.px);
  // Checked before the file is opened, so a failed encoding does not truncate an existing picture.
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace hv::demo
