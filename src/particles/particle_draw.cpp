/*
 * Draws one particle per call, with the renderer picked by draw kind from ParticleDrawTable.
 * Lookup turns the owner, slot and drawer indexes into a DrawCall, and the sign of the particle's
 * life then decides what shows: above 0 it is live and life is its age, below 0 only trail kinds
 * still draw, and 0 draws nothing. Position and trail come from the owner, colours, offsets and
 * template from the drawer. Pixel and line kinds use the primitives of the width the table was
 * last filled for, while sprite kinds write their state into one shared template object and draw
 * it sprite by sprite.
 */
#include "particles/particle_draw.h"

#include <algorithm>
#include <cmath>

#include "draw/clip.h"
#include "draw/draw_kinds.h"
#include "draw/primitives.h"
#include "draw/screen.h"
#include "engine/angles.h"
#include "core/int_math.h"
#include "engine/object_table.h"
#include "engine/move_modes.h"
#include "engine/object_pass.h"
#include "engine/random.h"
#include "engine/variables.h"
#include "particles/emission.h"
#include "particles/emitter_record.h"
#include "particles/emitter_update.h"
#include "particles/motion.h"

namespace hv {

ParticleRenderer ParticleDrawTable[kParticleDrawKindCount] = {};

namespace {

// Ring segments drawn per particle at most: a game storing more would only
// redraw the same circle many times over.
constexpr int32_t kMaxRingSegments = 4096;

// The primitive twins of one pixel width.
template <typename P>
struct Prim {
  // Argument order differs between the primitives: Put, Line and Saturate take the colour first,
  // AddLine and AddPixel take it last.
  static constexpr bool k32 = sizeof(P) == 4;
  static constexpr auto Put = k32 ? elDraw::PutPixel32 : elDraw::PutPixel16;            // (c, x, y)
  static constexpr auto Line = k32 ? elDraw::DrawLine32 : elDraw::DrawLine16;           // (c, x1, y1, x2, y2)
  static constexpr auto AddLine = k32 ? elDraw::DrawAddLine32 : elDraw::DrawAddLine16;  // (x1, y1, x2, y2, c)
  static constexpr auto AddPixel = k32 ? elDraw::AddPixel32 : elDraw::AddPixel16;       // (x, y, c)
  static constexpr auto Saturate = k32 ? elDraw::AddColorSaturate32 : elDraw::AddColorSaturate16;  // (c, x, y)
};

// The pixel at (x, y) := the colour added to it with saturation, when the
// point lies inside ClipRect and on the drawing target.
template <typename P>
void AddSaturated(uint32_t c, int32_t x, int32_t y) {
  if (x < ClipRect.left || x >= ClipRect.right || y < ClipRect.top || y >= ClipRect.bottom) return;
  platform::Surface* s = g_screen.backBuffer;
  // A surface of another pixel width would be indexed with the wrong element size, and ClipRect
  // alone does not prove that the point lies on the surface, so both are tested before the row is
  // touched.
  if (!s || s->bytesPerPixel() != static_cast<int>(sizeof(P)) || x < 0 || y < 0 || x >= s->width() ||
      y >= s->height())
    return;
  s->row<P>(y)[x] = static_cast<P>(Prim<P>::Saturate(c, x, y));
}

// Three channel values as a game colour: each truncated, low 8 bits kept.
uint32_t Colour(float r, float g, float b) {
  // Red sits in the lowest byte, so (255, 128, 0) packs to 0x0080FF. The mask wraps instead of
  // clamping: 260 becomes 4 and -1 becomes 255.
  return (static_cast<uint32_t>(TruncToInt(r)) & 0xFFu) | ((static_cast<uint32_t>(TruncToInt(g)) & 0xFFu) << 8) |
         ((static_cast<uint32_t>(TruncToInt(b)) & 0xFFu) << 16);
}
uint32_t Colour(int32_t r, int32_t g, int32_t b) {
  return (static_cast<uint32_t>(r) & 0xFFu) | ((static_cast<uint32_t>(g) & 0xFFu) << 8) |
         ((static_cast<uint32_t>(b) & 0xFFu) << 16);
}

// Everything one renderer call needs, looked up once.
struct DrawCall {
  ObjectRecord* S = nullptr;
  ObjectRecord* D = nullptr;
  ParticleRecord* p = nullptr;
  int32_t owner = 0, slot = 0;
  int32_t L = -1;  // trail length as allocated
  int32_t ox = 0, oy = 0;
};
// Returns false for a slot outside the ring or an index without a record; the pointers in c may
// then still be null, so callers must stop.
bool Lookup(int32_t owner, int32_t slot, int32_t drawer, DrawCall& c) {
  const std::span<ParticleRecord> ring = EmitterRing(owner);
  if (slot < 0 || static_cast<size_t>(slot) >= ring.size()) return false;
  c.S = g_objects.at(owner);
  c.D = g_objects.at(drawer);
  if (!c.S || !c.D) return false;
  c.p = &ring[static_cast<size_t>(slot)];
  c.owner = owner;
  c.slot = slot;
  // The highest trail index: six points give L = 5. Point 0 is the one next to the head and L the
  // oldest. Without points L is -1, and the loops that count down from L do not run.
  c.L = EmitterTrailPoints(owner) - 1;
  EmitterView d(*c.D);
  c.ox = d.screenX();
  c.oy = d.screenY();
  return true;
}

// Truncation comes before the offset: x = -0.5 with an offset of 10 gives 10, where adding first
// would give 9.
int32_t ScreenX(const DrawCall& c, float x) { return WrapAdd(TruncToInt(x), c.ox); }
int32_t ScreenY(const DrawCall& c, float y) { return WrapAdd(TruncToInt(y), c.oy); }

TrailPoint Point(const DrawCall& c, int64_t j) { return TrailPointOf(c.owner, c.slot, j); }

uint32_t ColourA(EmitterView d) { return Colour(d.colourAR(), d.colourAG(), d.colourAB()); }
uint32_t ColourB(EmitterView d) { return Colour(d.colourBR(), d.colourBG(), d.colourBB()); }
// Colour A less one life step per frame of age: red 200 with a step of 2.5 is 150 at age 20.
uint32_t AgeColour(EmitterView d, int32_t age) {
  const float a = static_cast<float>(age);
  return Colour(static_cast<float>(d.colourAR()) - a * d.lifeStepR(), static_cast<float>(d.colourAG()) - a * d.lifeStepG(),
                static_cast<float>(d.colourAB()) - a * d.lifeStepB());
}

// A trail colour stepped once per point or segment.
struct SteppedColour {
  // Kept as floats so that fractions add up between steps and are cut only in value(): 100 with a
  // step of 0.5 shows as 100, 100, 101. Rising starts at colour B for loops from the oldest point
  // toward the head; Falling starts at A and subtracts the same step for loops that run outward.
  float r, g, b, dr, dg, db;
  static SteppedColour Rising(EmitterView d) {
    return {static_cast<float>(d.colourBR()), static_cast<float>(d.colourBG()), static_cast<float>(d.colourBB()),
            d.trailStepR(), d.trailStepG(), d.trailStepB()};
  }
  static SteppedColour Falling(EmitterView d) {
    return {static_cast<float>(d.colourAR()), static_cast<float>(d.colourAG()), static_cast<float>(d.colourAB()),
            -d.trailStepR(), -d.trailStepG(), -d.trailStepB()};
  }
  uint32_t value() const { return Colour(r, g, b); }
  void step() {
    r = r + dr;
    g = g + dg;
    b = b + db;
  }
};

constexpr int kPlus[5][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {0, 0}};
constexpr int kHeadPlus[5][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 0}};

// For a draw of 0 to 32767 this gives -1, 0 or 1: 10922 still gives -1, 10923 gives 0.
int32_t W3() { return static_cast<int32_t>(std::floor(3.0 * DrawRandom() / 32768.0)) - 1; }
// Gives n consecutive values, and an even n leans to the negative side: Wn(6) is -3 to 2, Wn(4) is
// -2 to 1.
int32_t Wn(int n) { return static_cast<int32_t>(std::floor(static_cast<double>(n) * DrawRandom() / 32768.0)) - n / 2; }

// A live particle's colour by age and its place on the screen: what the
// pattern kinds draw with.  False when the particle is not drawn.
struct AgedHead {
  uint32_t col;
  int32_t x, y;
};
// Fading particles (life below 0) are refused like empty ones, since the pattern kinds have no
// trail to show.
bool LookupAged(int32_t s, int32_t k, int32_t d, DrawCall& c, AgedHead& h) {
  if (!Lookup(s, k, d, c) || c.p->life <= 0) return false;
  h = AgedHead{AgeColour(EmitterView(*c.D), c.p->life), ScreenX(c, c.p->x), ScreenY(c, c.p->y)};
  return true;
}

// How a pixel of a pattern is written.
enum class Mode { Put, AddSat, AddPixel };
template <typename P>
void Plot(Mode m, uint32_t c, int32_t x, int32_t y) {
  switch (m) {
    case Mode::Put: Prim<P>::Put(c, x, y); break;
    case Mode::AddSat: AddSaturated<P>(c, x, y); break;
    case Mode::AddPixel: Prim<P>::AddPixel(x, y, c); break;
  }
}

// ---- Pixel kinds ------------------------------------------------------

template <typename P>
void DrawPixel(int32_t s, int32_t k, int32_t d) {  // 1
  DrawCall c;
  if (!Lookup(s, k, d, c) || c.p->life <= 0) return;
  Prim<P>::Put(ColourA(EmitterView(*c.D)), ScreenX(c, c.p->x), ScreenY(c, c.p->y));
}

template <typename P>
void DrawTwoColourPixel(int32_t s, int32_t k, int32_t d) {  // 6
  DrawCall c;
  if (!Lookup(s, k, d, c) || c.p->life < 1) return;
  EmitterView e(*c.D);
  // The draw comes after the life test, so particles that are not shown use up no random numbers.
  // Values below 16384, half of the 0 to 32767 range, pick colour B.
  const uint32_t col = DrawRandom() < 16384 ? ColourB(e) : ColourA(e);
  Prim<P>::Put(col, ScreenX(c, c.p->x), ScreenY(c, c.p->y));
}

// The kinds that draw a pattern about a live particle in its age colour:
// Pattern(colour, x, y) draws it.
template <void (*Pattern)(uint32_t, int32_t, int32_t)>
void DrawAged(int32_t s, int32_t k, int32_t d) {
  DrawCall c;
  AgedHead h;
  if (LookupAged(s, k, d, c, h)) Pattern(h.col, h.x, h.y);
}

template <typename P, Mode M>
void AgePixel(uint32_t col, int32_t x, int32_t y) {  // 7, 20, 21
  Plot<P>(M, col, x, y);
}

template <typename P>
void Square(uint32_t col, int32_t x, int32_t y) {  // 15
  Prim<P>::Put(col, x, y);
  Prim<P>::Put(col, WrapAdd(x, 1), y);
  Prim<P>::Put(col, x, WrapAdd(y, 1));
  Prim<P>::Put(col, WrapAdd(x, 1), WrapAdd(y, 1));
}

template <typename P>
void PlusBlink(uint32_t col, int32_t x, int32_t y) {  // 9
  // The flag is global, so particles of this kind switch between plus and single pixel together.
  if (g_halfAB) {
    for (const auto& o : kPlus) Prim<P>::Put(col, WrapAdd(x, o[0]), WrapAdd(y, o[1]));
  } else {
    Prim<P>::Put(col, x, y);
  }
}

template <typename P, Mode M>
void Plus(uint32_t col, int32_t x, int32_t y) {  // 24
  for (const auto& o : kPlus) Plot<P>(M, col, WrapAdd(x, o[0]), WrapAdd(y, o[1]));
}

template <typename P, Mode M>
void Scatter(uint32_t col, int32_t x, int32_t y) {  // 4, 22
  Plot<P>(M, col, x, y);
  // Drawn in separate statements because C++ does not fix the order in which function arguments
  // are evaluated, and that order would decide which value is x and which is y.
  int32_t dx = W3();
  int32_t dy = W3();
  for (int n = 0; n < 3; ++n) {
    Plot<P>(M, col, WrapAdd(x, dx), WrapAdd(y, dy));
    // The offset walks on by at most one pixel per axis, so of the five pixels (centre, three
    // here, one after the loop) the last can lie up to 4 away on each axis.
    dx = WrapAdd(dx, W3());
    dy = WrapAdd(dy, W3());
  }
  Plot<P>(M, col, WrapAdd(x, dx), WrapAdd(y, dy));
}

template <typename P, Mode M>
void Sparks(uint32_t col, int32_t x, int32_t y) {  // 10, 25
  // Unlike Scatter, each pixel is placed from the centre afresh: two within -3 to 2 per axis, then
  // a third within -2 to 1.
  for (int n = 0; n < 2; ++n) {
    const int32_t dx = Wn(6);
    const int32_t dy = Wn(6);
    Plot<P>(M, col, WrapAdd(x, dx), WrapAdd(y, dy));
  }
  const int32_t dx = Wn(4);
  const int32_t dy = Wn(4);
  Plot<P>(M, col, WrapAdd(x, dx), WrapAdd(y, dy));
}

// ---- Trail pixels -------------------------------------------------------

// The trail points from `from` down to `to` in the rising colour.
template <typename P>
void RisingPoints(const DrawCall& c, int64_t from, int64_t to, Mode m) {
  SteppedColour col = SteppedColour::Rising(EmitterView(*c.D));
  to = std::max<int64_t>(to, 0);
  // Oldest first, so where points share a pixel the one nearer the head is written last.
  for (int64_t j = from; j >= to; --j) {
    const TrailPoint q = Point(c, j);
    Plot<P>(m, col.value(), ScreenX(c, q.x), ScreenY(c, q.y));
    col.step();
  }
}

// A live particle: the trail points from `from` down to 0, then the head; a
// fading one: the points still shown.
template <typename P, typename Head>
void TrailThenHead(const DrawCall& c, int64_t from, Mode m, Head head) {
  const int32_t life = c.p->life;
  if (life > 0) {
    RisingPoints<P>(c, from, 0, m);
    head();
  } else if (life < 0) {
    // With L = 10 and life = -3 this draws points 10, 9, 8 and 7, the oldest end of the trail. The
    // sum is 64-bit so that it cannot overflow, and RisingPoints holds the lower end at 0.
    RisingPoints<P>(c, c.L, int64_t{c.L} + life, m);
  }
}

template <typename P>
void DrawTrailPixels(int32_t s, int32_t k, int32_t d) {  // 2
  DrawCall c;
  if (!Lookup(s, k, d, c)) return;
  TrailThenHead<P>(c, c.L, Mode::Put,
                   [&] { Prim<P>::Put(ColourA(EmitterView(*c.D)), ScreenX(c, c.p->x), ScreenY(c, c.p->y)); });
}

template <typename P>
void DrawTrailPixelsBlink(int32_t s, int32_t k, int32_t d) {  // 8
  DrawCall c;
  if (!Lookup(s, k, d, c)) return;
  const uint32_t a = ColourA(EmitterView(*c.D));
  const int32_t x = ScreenX(c, c.p->x), y = ScreenY(c, c.p->y);
  // In this phase a live particle shrinks to its head pixel and a fading one shows nothing.
  if (!g_halfAB) {
    if (c.p->life > 0) Prim<P>::Put(a, x, y);
    return;
  }
  TrailThenHead<P>(c, c.L, Mode::Put, [&] {
    for (const auto& o : kHeadPlus) Prim<P>::Put(a, WrapAdd(x, o[0]), WrapAdd(y, o[1]));
  });
}

template <typename P>
void DrawAddTrailPlus(int32_t s, int32_t k, int32_t d) {  // 23
  DrawCall c;
  if (!Lookup(s, k, d, c)) return;
  // A young particle starts at the point matching its age: at age 3 with L = 10, points 3 to 0 are
  // drawn. The colour still begins at B on the first point drawn.
  TrailThenHead<P>(c, std::min(c.p->life, c.L), Mode::AddSat, [&] {
    const uint32_t a = ColourA(EmitterView(*c.D));
    const int32_t x = ScreenX(c, c.p->x), y = ScreenY(c, c.p->y);
    for (const auto& o : kHeadPlus) AddSaturated<P>(a, WrapAdd(x, o[0]), WrapAdd(y, o[1]));
  });
}

// ---- Line trails ----------------------------------------------------------

// A particle that is live or fading (life not 0).
bool LookupShown(int32_t s, int32_t k, int32_t d, DrawCall& c) { return Lookup(s, k, d, c) && c.p->life != 0; }

// A segment from a to b, once or five times shifted.
template <typename P>
void Segment(const DrawCall& c, bool add, bool thick, uint32_t col, TrailPoint a, TrailPoint b) {
  const int32_t x1 = ScreenX(c, a.x), y1 = ScreenY(c, a.y), x2 = ScreenX(c, b.x), y2 = ScreenY(c, b.y);
  const int n = thick ? 5 : 1;
  for (int i = 0; i < n; ++i) {
    const int dx = thick ? kPlus[i][0] : 0, dy = thick ? kPlus[i][1] : 0;
    if (add)
      Prim<P>::AddLine(WrapAdd(x1, dx), WrapAdd(y1, dy), WrapAdd(x2, dx), WrapAdd(y2, dy), col);
    else
      Prim<P>::Line(col, WrapAdd(x1, dx), WrapAdd(y1, dy), WrapAdd(x2, dx), WrapAdd(y2, dy));
  }
}

// Kinds 3, 12, 14 and their added forms: segments from the oldest drawn to
// segment 1 in the rising colour (or one age colour), then the head.
template <typename P, bool Add, bool Thick, bool AgeOnly>
void DrawTrailLines(int32_t s, int32_t k, int32_t d) {
  DrawCall c;
  if (!LookupShown(s, k, d, c)) return;
  EmitterView e(*c.D);
  const int32_t life = c.p->life;
  // A negative life no longer holds the age, so a fading particle takes the colour of full age
  // from the owner's lifeSpan.
  const uint32_t one = AgeColour(e, life > 0 ? life : EmitterView(*c.S).lifeSpan());
  SteppedColour col = SteppedColour::Rising(e);
  const int64_t from = life > 0 ? std::min(life, c.L) : c.L;
  // Segment i joins points i - 1 and i, so the lowest is 1. With L = 10 and life = -3 the loop
  // draws segments 10, 9 and 8.
  const int64_t to = life > 0 ? 1 : std::max<int64_t>(int64_t{c.L} + life + 1, 1);
  for (int64_t i = from; i >= to; --i) {
    Segment<P>(c, Add, Thick, AgeOnly ? one : col.value(), Point(c, i - 1), Point(c, i));
    col.step();
  }
  if (life > 0)
    Segment<P>(c, Add, Thick, AgeOnly ? one : ColourA(e), TrailPoint{c.p->x, c.p->y}, Point(c, 0));
}

// Kinds 5 and 13: the head segment in A, then segments 1 to L - 1 falling
// from A.
template <typename P, bool Thick>
void DrawFadingTrailLines(int32_t s, int32_t k, int32_t d) {
  DrawCall c;
  if (!LookupShown(s, k, d, c)) return;
  EmitterView e(*c.D);
  const int32_t life = c.p->life;
  if (life > 0) Segment<P>(c, false, Thick, ColourA(e), TrailPoint{c.p->x, c.p->y}, Point(c, 0));
  SteppedColour col = SteppedColour::Falling(e);
  // Life does not shorten this trail: a fading particle shows the same segments as a live one,
  // only without the head. With L = 4 they are segments 1, 2 and 3, the first in plain A because
  // step() follows the draw.
  for (int64_t i = 1; i <= int64_t{c.L} - 1; ++i) {
    Segment<P>(c, false, Thick, col.value(), Point(c, i - 1), Point(c, i));
    col.step();
  }
}

// ---- Rings --------------------------------------------------------------

template <typename P, bool Add>
void DrawRing(int32_t s, int32_t k, int32_t d) {  // 11, 27
  DrawCall c;
  if (!Lookup(s, k, d, c) || c.p->life < 1) return;
  EmitterView src(*c.S), e(*c.D);
  const int32_t cx = WrapAdd(src.areaX(), c.ox), cy = WrapAdd(src.areaY(), c.oy);
  // Both points are taken without the screen offset, which would cancel out. A particle 3 across
  // and 4 down from the area point gives a radius of 5.
  const float dx = static_cast<float>(src.areaX()) - c.p->x, dy = static_cast<float>(src.areaY()) - c.p->y;
  const float r = std::sqrt(dx * dx + dy * dy);
  int32_t u = TruncToInt(c.p->angle);
  int32_t qx = TruncToInt(r * SinUnits(u)), qy = TruncToInt(r * NegCosUnits(u));
  const uint32_t col = AgeColour(e, c.p->life);
  const int32_t segments = std::min(e.ringSegments(), kMaxRingSegments);
  // Each segment runs from the new point back to the previous one. The ring starts at the
  // particle's own angle and closes only if the segment steps add up to a full turn; a count of 0
  // or less draws nothing.
  for (int32_t n = 0; n < segments; ++n) {
    u = WrapAdd(u, e.ringSegmentStep());
    const int32_t nx = TruncToInt(r * SinUnits(u)), ny = TruncToInt(r * NegCosUnits(u));
    if (Add)
      Prim<P>::AddLine(WrapAdd(cx, nx), WrapAdd(cy, ny), WrapAdd(cx, qx), WrapAdd(cy, qy), col);
    else
      Prim<P>::Line(col, WrapAdd(cx, nx), WrapAdd(cy, ny), WrapAdd(cx, qx), WrapAdd(cy, qy));
    qx = nx;
    qy = ny;
  }
}

// ---- Sprites ------------------------------------------------------------

// What one sprite of a particle sets on the template before it is drawn.
struct Sprite {
  TrailPoint at, older;
  int32_t angle;         // before the rotation with age
  double rotationFrames;  // frames of rotation (bit 1 of the angle flags)
  float blend, zoom;     // used when the fades are on
};

// The template's frame and source rectangle for frame f, or its initial
// source rectangle without an animation set.
void SetFrame(ObjectRecord& t, int32_t f) {
  if (t.animSet() == 0) {
    t.set_dDrawX1(t.initSrcLeft());
    t.set_dDrawY1(t.cAnimY());
    t.set_dDrawX2(t.initSrcRight());
    t.set_dDrawY2(t.initSrcBottom());
    return;
  }
  t.set_cNowFrm(static_cast<int16_t>(f));
  // Frames run left to right, then down. With 4 cells per row, cells of 32 by 48 and cAnimY = 10,
  // frame 6 is column 2, row 1: left 64, top 58, right 96, bottom 106.
  const int32_t left = WrapMul(RemTrunc(f, t.cellsPerRow()), t.cellWidth());
  const int32_t top = WrapAdd(WrapMul(DivTrunc(f, t.cellsPerRow()), t.cellHeight()), t.cAnimY());
  t.set_dDrawX1(left);
  t.set_dDrawY1(top);
  t.set_dDrawX2(WrapAdd(left, t.cellWidth()));
  t.set_dDrawY2(WrapAdd(top, t.cellHeight()));
}

// F: the last frame of animation 0 of the template's animation set.
int32_t LastFrame(const ObjectRecord& t) {
  // A missing set counts as a single frame, so F + 1 in DrawSprites is then 1.
  const ObjectRecord* set = g_objects.at(t.animSet());
  return set ? set->i(animsetf::lastFrame0) : 0;
}

// Writes one sprite's state into the shared template and draws it at once, because the next sprite
// overwrites the same fields. With a fade switched off, dBlend or dZoom keeps what the template
// already holds.
void DrawOneSprite(const DrawCall& c, int32_t tIndex, ObjectRecord& t, const Sprite& s) {
  EmitterView e(*c.D);
  t.set_dSXsize(c.p->width);
  t.set_dSYsize(c.p->height);
  t.set_dXdwpos(s.at.x + static_cast<float>(c.ox) - static_cast<float>(t.centreX()));
  t.set_dYdwpos(s.at.y + static_cast<float>(c.oy) - static_cast<float>(t.centreY()));
  const int32_t a = s.angle;
  t.set_dAngle(a);
  t.set_effectCell0(a);
  // spriteRotation counts hundredths of an angle unit per frame. effectCell0 gets the angle one
  // frame of rotation earlier: with angle 0, spriteRotation 250 and 4 frames, dAngle is 10 and
  // effectCell0 is 7 (7.5 truncated).
  if (e.spriteAngleFlags() & 2) {
    const double rot = e.spriteRotation() * 0.01;
    t.set_dAngle(WrapAdd(a, TruncToInt(s.rotationFrames * e.spriteRotation() * 0.01)));
    t.set_effectCell0(TruncToInt(t.dAngle() - rot));
  }
  if (e.alphaFade() != 0) t.set_dBlend(TruncToInt(s.blend));
  if (e.zoomFade() != 0) {
    t.set_dZoom(s.zoom);
    t.set_effectCell1(s.zoom - e.zoomLifeStep());
  } else {
    t.set_effectCell1(t.dZoom());
  }
  // Read from the owner, unlike the other emitter settings in this function, which come from the
  // drawer.
  t.set_dWaveMd(EmitterView(*c.S).templateDrawParam());
  t.set_cXnpos(s.at.x);
  t.set_cYnpos(s.at.y);
  t.set_cXpos(s.older.x);
  t.set_cYpos(s.older.y);
  DrawObjectKind(t.dDrawFn(), tIndex);
}

// Kinds 16 to 19.  Cycle: frames cycle with age; Trail: a sprite at every
// trail point before the head.
template <bool Cycle, bool Trail>
void DrawSprites(int32_t s, int32_t k, int32_t d) {
  DrawCall c;
  if (!Lookup(s, k, d, c)) return;
  EmitterView e(*c.D);
  const int32_t tIndex = e.templateObj();
  ObjectRecord* tp = g_objects.real(tIndex);
  if (!tp) return;
  ObjectRecord& t = *tp;
  const int32_t life = c.p->life;
  if (life == 0 || (!Trail && life < 0)) return;
  const int32_t lifeSpan = EmitterView(*c.S).lifeSpan();

  // The frame is chosen once per particle, before any sprite is drawn, so the trail and the head
  // show the same cell.
  if (t.animSet() != 0) {
    const int32_t F = LastFrame(t);
    int32_t f;
    if (Cycle) {
      const int32_t age = life > 0 ? life : lifeSpan;
      // Each cell lasts cAnimSp + 1 frames and the sequence wraps after F. With cAnimSp = 2 and F
      // = 3, age 10 gives cell 3 and age 12 starts again at 0. A fading particle holds the cell of
      // full age.
      f = RemTrunc(DivTrunc(age, WrapAdd(t.cAnimSp(), 1)), WrapAdd(F, 1));
    } else if (life < 0) {
      f = F;
    } else {
      const int32_t n = WrapAdd(lifeSpan, 1);
      // Spreads the F + 1 cells over the lifetime: with F = 3 and lifeSpan = 7, age 5 gives 4 / 8
      // * 5 = 2.5, so cell 2. Dividing by lifeSpan + 1 keeps the result at or below F up to age
      // lifeSpan.
      f = n == 0 ? 0 : TruncToInt((static_cast<double>(F) + 1.0) / n * life);
    }
    SetFrame(t, f);
  } else {
    SetFrame(t, 0);
  }

  const bool takeAngle = (e.spriteAngleFlags() & 1) != 0;
  const TrailPoint head{c.p->x, c.p->y};
  if (!Trail) {
    Sprite sp{head, Point(c, 0), takeAngle ? TruncToInt(c.p->angle) : 0, static_cast<double>(life),
              static_cast<float>(e.alphaA()) - static_cast<float>(life) * e.alphaLifeStep(),
              static_cast<float>(e.zoomA()) - static_cast<float>(life) * e.zoomLifeStep()};
    DrawOneSprite(c, tIndex, t, sp);
    return;
  }

  // The oldest sprite drawn gets the B values. The lambda holds both by reference, so its steps
  // carry over from one sprite to the next.
  float blend = static_cast<float>(e.alphaB()), zoom = static_cast<float>(e.zoomB());
  auto trailSprite = [&](TrailPoint at, TrailPoint older, TrailPoint dirFrom, TrailPoint dirTo, double rotFrames) {
    // The angle follows the movement from the older point to the newer. The template's dAngle
    // passed as the alternative is the one the preceding draw left there.
    const int32_t a = takeAngle ? AngleFromVectorOr(dirFrom.x - dirTo.x, dirFrom.y - dirTo.y, t.dAngle()) : 0;
    DrawOneSprite(c, tIndex, t, Sprite{at, older, a, rotFrames, blend, zoom});
    blend = blend + e.alphaTrailStep();
    zoom = zoom + e.zoomTrailStep();
  };
  if (life > 0) {
    // Starts no higher than L - 1 because each sprite also reads point i + 1. With L = 5 and life
    // = 10 it runs from point 4 to 0 with 5 to 9 rotation frames, leading up to the head's 10.
    for (int64_t i = std::min<int64_t>(life, int64_t{c.L} - 1); i >= 0; --i)
      trailSprite(Point(c, i), Point(c, i + 1), Point(c, i), Point(c, i + 1), static_cast<double>(life) - i - 1);
    Sprite sp{head, Point(c, 0), takeAngle ? TruncToInt(c.p->angle) : 0, static_cast<double>(life),
              static_cast<float>(e.alphaA()), static_cast<float>(e.zoomA())};
    DrawOneSprite(c, tIndex, t, sp);
  } else {
    // Here the sprite sits at point i - 1, so L = 5 and life = -2 draws at points 4 and 3.
    const int64_t to = std::max<int64_t>(int64_t{c.L} + life + 1, 1);
    for (int64_t i = c.L; i >= to; --i)
      trailSprite(Point(c, i - 1), Point(c, i), Point(c, i - 1), Point(c, i), static_cast<double>(life) - i - 1);
  }
}

template <typename P>
void FillTable() {
  ParticleRenderer* t = ParticleDrawTable;
  // Sets all 30 entries, so nothing of the other width or of a cleared table is left over. The
  // index is the draw kind, and IsSpriteDrawKind and IsAdditiveDrawKind depend on 16 to 19 and 20
  // to 29 keeping their places.
  t[0] = ParticleDrawNone;
  t[1] = DrawPixel<P>;
  t[2] = DrawTrailPixels<P>;
  t[3] = DrawTrailLines<P, false, false, false>;
  t[4] = DrawAged<Scatter<P, Mode::Put>>;
  t[5] = DrawFadingTrailLines<P, false>;
  t[6] = DrawTwoColourPixel<P>;
  t[7] = DrawAged<AgePixel<P, Mode::Put>>;
  t[8] = DrawTrailPixelsBlink<P>;
  t[9] = DrawAged<PlusBlink<P>>;
  t[10] = DrawAged<Sparks<P, Mode::Put>>;
  t[11] = DrawRing<P, false>;
  t[12] = DrawTrailLines<P, false, true, false>;
  t[13] = DrawFadingTrailLines<P, true>;
  t[14] = DrawTrailLines<P, false, false, true>;
  t[15] = DrawAged<Square<P>>;
  // The sprite kinds take no pixel type, as they draw through the template's object kind; both
  // widths share them.
  t[16] = ParticleDrawSpriteCycle;
  t[17] = ParticleDrawSpriteTrailCycle;
  t[18] = ParticleDrawSpriteLife;
  t[19] = ParticleDrawSpriteTrailLife;
  t[20] = DrawAged<AgePixel<P, Mode::AddSat>>;
  t[21] = DrawAged<AgePixel<P, Mode::AddPixel>>;
  t[22] = DrawAged<Scatter<P, Mode::AddSat>>;
  t[23] = DrawAddTrailPlus<P>;
  t[24] = DrawAged<Plus<P, Mode::AddSat>>;
  t[25] = DrawAged<Sparks<P, Mode::AddPixel>>;
  t[26] = DrawTrailLines<P, true, false, false>;
  t[27] = DrawRing<P, true>;
  t[28] = DrawTrailLines<P, true, true, false>;
  t[29] = DrawTrailLines<P, true, false, true>;
}

}  // namespace

void ParticleDrawNone(int32_t, int32_t, int32_t) {}
void ParticleDrawSpriteCycle(int32_t s, int32_t k, int32_t d) { DrawSprites<true, false>(s, k, d); }
void ParticleDrawSpriteTrailCycle(int32_t s, int32_t k, int32_t d) { DrawSprites<true, true>(s, k, d); }
void ParticleDrawSpriteLife(int32_t s, int32_t k, int32_t d) { DrawSprites<false, false>(s, k, d); }
void ParticleDrawSpriteTrailLife(int32_t s, int32_t k, int32_t d) { DrawSprites<false, true>(s, k, d); }

void FillParticleTables(bool color32) {
  if (color32)
    FillParticleDrawTable32();
  else
    FillParticleDrawTable16();
  // From here on nothing depends on the pixel width, so later switches need to touch only the draw
  // table.
  FillParticleMotionTable();
  ObjectKindTable[kKindEmitterRunning] = RunEmitterObject;
  ObjectKindTable[kKindEmitterPaused] = RunPausedEmitterObject;
  EmitterEmitEntry = EmitterEmit;
}

void FillParticleDrawTable32() { FillTable<uint32_t>(); }
void FillParticleDrawTable16() { FillTable<uint16_t>(); }
void ClearParticleDrawTable() {
  for (ParticleRenderer& r : ParticleDrawTable) r = ParticleDrawNone;
}

}  // namespace hv
