// Scene 9 of the demo game: a tiled background scrolling under everything,
// a title waving column by column, a card rolled over a drum, an orb
// revealed by each of the ten wipe patterns in turn, a mosaic map layer
// zooming in and out through the 3D device, a glass panel and a prism whose
// vertex colours programs cycle, a fade in from black at the start and,
// over the last frames, the next scene's night sky wiped in strip by strip
// before the scene changes.
#include "demo_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demo_art.h"
#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "support/event_writer.h"
#include "support/map_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// The scene's images, in the order of its image records.  The ones drawn
// through the 3D device come from system memory, which gives them the
// textures their flats need outside 3D mode too.
enum Image : int32_t { kNight, kFont, kCard, kOrb, kTile, kShade, kTitle, kMosaic, kPanel, kPrism, kImageCount };
struct ImageRecord {
  const char* name;
  int32_t code;  // 100 video memory, 110 system memory
};
const ImageRecord kImages[kImageCount] = {
    {"night.png", 100},         {"font.bmp", 110},           {"card.bmp", 100},          {"orb.bmp", 100},
    {"effects_tile.png", 100},  {"shade.png", 100},          {"effects_title.bmp", 100}, {"effects_mosaic.png", 110},
    {"effects_panel.png", 110}, {"effects_prism.png", 110}};

// Programs, by record index.
enum Program : int32_t {
  kController,
  kFader,
  kWiper,
  kSceneWipe,
  kZoomer,
  kPanelColours,
  kPrismColours,
  kLabelColours,
  kFrames,
  kProgramCount
};

// Object variables of the effect fields.
namespace evar {
enum : int32_t { dDwType = 25, dDwSize = 33, dDrawFn = 42 };
}

// Commands only this scene uses.
namespace ecmd {
enum : int32_t {
  mod = 193,
  flatColourConst = 245,
  flatColour = 246,
  flatTopLeft = 247,
  flatTopRight = 248,
  flatBottomLeft = 249,
  flatBottomRight = 250,
};
}

// The zooming mosaic: a map of 16-pixel tiles seen through a window of the
// screen, zoomed about the window's centre.
constexpr int32_t kMosaicCell = 16, kMosaicColumns = 64, kMosaicRows = 48, kMosaicTilesPerRow = 8;
constexpr int32_t kZoomLeft = 40, kZoomTop = 316, kZoomRight = 300, kZoomBottom = 460;
constexpr int32_t kZoomCentreX = (kZoomLeft + kZoomRight) / 2, kZoomCentreY = (kZoomTop + kZoomBottom) / 2;
// The scroll that puts the map's middle at the window's centre.
constexpr int32_t kMosaicScrollX = kMosaicColumns * kMosaicCell / 2 - kZoomCentreX;
constexpr int32_t kMosaicScrollY = kMosaicRows * kMosaicCell / 2 - kZoomCentreY;
// The glass panel beside it, drawn at its own size.
constexpr int32_t kPanelLeft = 340, kPanelTop = 316, kPanelWidth = 260, kPanelHeight = 144;

// Draw kinds.
enum : int32_t {
  kKindNone = 37,
  kKindWave = 8,
  kKindTiledScroll = 9,
  kKindDrum = 13,
  kKindWipe = 24,
  kKindTiledTranslucent = 27,
  kKindRotZoomAdditive = 36,
  kKindText = 38,
  kKindQuadTranslucent = 44,
  kKindTextTranslucent = 46,
};

// The map-draw kind of the zooming tile drawer.
constexpr int32_t kMapZoomed = 4;

// The fade: a dark tile laid translucently over the whole screen, its
// strength falling from 100 % by 2 % a frame; once gone it stops drawing.
std::vector<EventCommand> Fader() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, 0, 200, b(0));
  p.Row(cmd::setRaw, dBlend, 100);
  p.Row(cmd::subtract, dBlend, b(0));
  p.Row(cmd::ifLess, dBlend, 0, 100, p.To("gone"));  // constants in hundredths
  p.Row(cmd::end);
  p.Mark("gone");
  p.Row(cmd::setRaw, evar::dDrawFn, kKindNone);
  p.Row(cmd::end);
  return p.Build("fader");
}

// The orb's wipe: the revealed amount grows a pixel a frame; past 64 the
// next pattern starts from nothing, 0 to 9 round.
std::vector<EventCommand> Wiper() {
  ProgramBuilder p;
  p.Row(cmd::add, evar::dDwSize, 0, 100);  // constants in hundredths
  p.Row(cmd::ifLess, evar::dDwSize, 0, 6400, p.To("end"));
  p.Row(cmd::setRaw, evar::dDwSize, 0);
  p.Row(cmd::add, evar::dDwType, 0, 100);
  p.Row(cmd::ifLess, evar::dDwType, 0, 1000, p.To("end"));
  p.Row(cmd::setRaw, evar::dDwType, 0);
  p.Row(cmd::end);
  return p.Build("wiper");
}

// The scene change: the night sky's strips (16 rows, 6 of amount apart)
// open from the top as the amount 2 x (frames - (sceneFrames - 110)) rises
// past 0; the whole sky shows at 196, just before the scene changes.
std::vector<EventCommand> SceneWipe(int32_t sceneFrames) {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, 0, 200, evar::dDwSize);
  p.Row(cmd::add, evar::dDwSize, 0, -200 * (sceneFrames - 110));  // in hundredths
  p.Row(cmd::end);
  return p.Build("scene wipe");
}

// The mosaic layer: its zoom swings between 50 % and 230 % and back every
// 171 frames while its scroll goes round the map's middle on an ellipse
// (48 pixels to either side, 32 up and down) every 256 frames.
std::vector<EventCommand> Zoomer() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, 0, 150, b(1));  // b0 names the map
  p.Row(cmd::sin256, f(0), b(1));
  p.Row(cmd::multiply, f(0), 0, 9000);
  p.Row(cmd::add, f(0), 0, 14000, dZoom);
  p.Row(cmd::cos256, f(1), cScrCnt);
  p.Row(cmd::sin256, f(2), cScrCnt);
  p.Row(cmd::multiply, f(1), 0, 4800);
  p.Row(cmd::multiply, f(2), 0, 3200);
  p.Row(cmd::add, f(1), 0, kMosaicScrollX * 100, cXnpos);
  p.Row(cmd::add, f(2), 0, kMosaicScrollY * 100, cYnpos);
  p.Row(cmd::end);
  return p.Build("zoomer");
}

// Appends rows that set b(first), b(first + 1), b(first + 2) to the red,
// green and blue of a hue wheel at phase b0 (1/256 of a turn), each channel
// 50 + 50 sin(b0 + a third of a turn per channel), in whole percent.  Only
// f8 is used of the f variables: a free quad keeps its corners in f0-f7.
void AddHue(ProgramBuilder& p, int32_t first) {
  using namespace var;
  for (int32_t k = 0; k < 3; ++k) {
    p.Row(cmd::add, b(0), 0, 8500 * k, b(1));
    p.Row(cmd::sin256, f(8), b(1));
    p.Row(cmd::multiply, f(8), 0, 5000);
    p.Row(cmd::add, f(8), 0, 5000, b(first + k));
  }
}

// The panel's corners, each its own colour, turning round the hue wheel
// (a turn every 128 frames): the top left at the wheel's phase, the top
// right a third of a turn on, the bottom right opposite the top left and
// the bottom left opposite the top right.
std::vector<EventCommand> PanelColours() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, 0, 200, b(0));
  AddHue(p, 10);  // b10-b12
  p.Row(cmd::setRaw, b(9), 100);
  for (int32_t k = 0; k < 3; ++k) p.Row(cmd::subtract, b(9), b(10 + k), 0, b(13 + k));  // b13-b15: the opposite hue
  p.Row(ecmd::flatTopLeft, b(10), b(11), b(12));
  p.Row(ecmd::flatTopRight, b(12), b(10), b(11));
  p.Row(ecmd::flatBottomRight, b(13), b(14), b(15));
  p.Row(ecmd::flatBottomLeft, b(15), b(13), b(14));
  p.Row(cmd::end);
  return p.Build("panel colours");
}

// The prism: all four corners one hue, a turn every 85 frames, while it
// spins and breathes between 120 % and 160 %.
std::vector<EventCommand> PrismColours() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, 0, 300, b(0));
  AddHue(p, 10);
  p.Row(ecmd::flatColour, b(10), b(11), b(12));
  p.Row(cmd::add, dAngle, 0, 200);
  p.Row(cmd::sin256, f(3), b(0));
  p.Row(cmd::multiply, f(3), 0, 2000);
  p.Row(cmd::add, f(3), 0, 14000, dZoom);
  p.Row(cmd::end);
  return p.Build("prism colours");
}

// The panel's caption steps through gold, cyan, rose and lime, 30 frames
// each, with constant colours.
std::vector<EventCommand> LabelColours() {
  using namespace var;
  ProgramBuilder p;
  p.Row(ecmd::mod, b(0), cScrCnt, 0, 12000);
  p.Row(cmd::ifLess, b(0), 0, 3000, p.To("gold"));
  p.Row(cmd::ifLess, b(0), 0, 6000, p.To("cyan"));
  p.Row(cmd::ifLess, b(0), 0, 9000, p.To("rose"));
  p.Row(ecmd::flatColourConst, 6000, 10000, 4000);
  p.Row(cmd::end);
  p.Mark("gold");
  p.Row(ecmd::flatColourConst, 10000, 8200, 3000);
  p.Row(cmd::end);
  p.Mark("cyan");
  p.Row(ecmd::flatColourConst, 3500, 9500, 10000);
  p.Row(cmd::end);
  p.Mark("rose");
  p.Row(ecmd::flatColourConst, 10000, 4500, 7000);
  p.Row(cmd::end);
  return p.Build("label colours");
}

// Frames round the mosaic's window and the panel: i0-i2 the colour, i3-i6
// and i7-i10 the two boxes.
std::vector<EventCommand> Frames() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::setDrawColor, i(0), i(1), i(2));
  p.Row(cmd::drawBox, i(3), i(4), i(5), i(6));
  p.Row(cmd::drawBox, i(7), i(8), i(9), i(10));
  p.Row(cmd::end);
  return p.Build("frames");
}

// The scene's sprites keep the plain object's draw size and set effect
// cell 0 to 1.
ObjectRecord EffectSprite(int32_t image, int32_t kind, int32_t w, int32_t h, int32_t x, int32_t y) {
  ObjectRecord r = UnsizedSprite(image, kind, w, h, x, y);
  r.set_effectCell0(1);
  return r;
}

ObjectRecord Label(const char* text, int32_t x, int32_t y) {
  ObjectRecord r = EffectSprite(kFont, kKindText, 16, 16, x, y);
  SetGlyphLine(r, text);
  return r;
}

// A 32 x 32 tile of soft diagonal bands in blue and teal, no black pixel.
demo::Image Tile() {
  demo::Image t(32, 32);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const uint32_t band = static_cast<uint32_t>((x + y) % 32);
      const uint32_t v = band < 16 ? band : 31 - band;
      const uint32_t r = 20 + v * 2, g = 50 + v * 5, b = 90 + v * 6;
      t.at(x, y) = (r << 16) | (g << 8) | b;
    }
  return t;
}

// The fade's tile: a very dark grey (not black, which is transparent).
demo::Image Shade() {
  demo::Image t(8, 8);
  for (uint32_t& p : t.px) p = 0x080808;
  return t;
}

// Colour helpers for the pictures below: channels clamped, and kept off
// black (the colour key) also after the 16-bit screen's conversion.
uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 12.0, 255.0))); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// The mosaic's tiles, 16 x 16 each, 8 a row: 1-7 bevelled glass squares in
// seven hues, 8 a gold boss for the middle of the map.  Every tile has a
// dark grout line two texels wide along its top and left edges, so that the
// tiles join into a grid (also where the filtered drawer leaves out half a
// texel at the edges).
demo::Image MosaicSheet() {
  static const double hues[7][3] = {{40, 90, 220},  {30, 170, 190}, {60, 190, 90},  {235, 190, 50},
                                    {240, 120, 40}, {210, 50, 70},  {150, 70, 210}};
  demo::Image img(kMosaicTilesPerRow * kMosaicCell, 2 * kMosaicCell);
  for (int32_t tile = 1; tile <= 8; ++tile) {
    const int32_t ox = (tile % kMosaicTilesPerRow) * kMosaicCell, oy = (tile / kMosaicTilesPerRow) * kMosaicCell;
    const double* base = tile <= 7 ? hues[tile - 1] : nullptr;
    for (int32_t y = 0; y < kMosaicCell; ++y)
      for (int32_t x = 0; x < kMosaicCell; ++x) {
        uint32_t c;
        if (x <= 1 || y <= 1) {
          c = Rgb(24, 20, 34);  // grout
        } else if (base) {
          // Light from the top left: bright upper and left bevels, dark
          // lower and right ones, a soft sheen on the face.
          const double bevel = (x <= 3 || y <= 3) ? 1.45 : (x >= 14 || y >= 14) ? 0.6 : 1.0;
          const double sheen = 0.25 * std::exp(-((x - 6.5) * (x - 6.5) + (y - 6.5) * (y - 6.5)) / 12.0);
          c = Rgb(base[0] * bevel + 255 * sheen, base[1] * bevel + 255 * sheen, base[2] * bevel + 255 * sheen);
        } else {
          // The boss: a gold disc on deep red.
          const double d = std::hypot(x - 9, y - 9) / 6;
          c = d < 1 ? Rgb(255 - 60 * d, 210 - 70 * d, 80 - 40 * d) : Rgb(110, 20, 30);
        }
        img.at(ox + x, oy + y) = c;
      }
  }
  return img;
}

// The mosaic map: octagonal rings of the seven hues round the boss in the
// middle, wide enough for the window at the smallest zoom wherever the
// scroll goes.
test::MapSpec MosaicMap() {
  test::MapSpec m;
  m.width = kMosaicColumns;
  m.height = kMosaicRows;
  m.cellSize = kMosaicCell;
  m.image = kMosaic;
  m.tilesPerRow = kMosaicTilesPerRow;
  m.defaultTile = 0;
  m.boundWidth = kMosaicColumns;
  m.boundHeight = kMosaicRows;
  for (int32_t r = 0; r < kMosaicRows; ++r)
    for (int32_t c = 0; c < kMosaicColumns; ++c) {
      const int32_t dx = std::abs(2 * c + 1 - kMosaicColumns) / 2, dy = std::abs(2 * r + 1 - kMosaicRows) / 2;
      const int32_t d = dx + dy + std::max(dx, dy);
      m.cells.push_back(static_cast<uint8_t>(d == 0 ? 8 : (d / 3) % 7 + 1));
    }
  return m;
}

// The glass panel: a rounded plate of near-white with a bright rim, a
// diagonal sheen and faint ribs; its flat's corner colours tint it.
demo::Image Panel() {
  demo::Image img(kPanelWidth, kPanelHeight);
  const double radius = 14;
  for (int32_t y = 0; y < kPanelHeight; ++y)
    for (int32_t x = 0; x < kPanelWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double qx = std::max({radius - px, 0.0, px - (kPanelWidth - radius)});
      const double qy = std::max({radius - py, 0.0, py - (kPanelHeight - radius)});
      const double edge = radius - std::hypot(qx, qy);  // distance inside the rounded outline
      const double inside = std::min({px, py, kPanelWidth - px, kPanelHeight - py});
      const double depth = (qx > 0 && qy > 0) ? edge : inside;
      if (depth <= 0) continue;
      double v = 150 + 60 * (1 - py / kPanelHeight);
      v += 70 * std::exp(-std::pow((px - 1.4 * py - 40) / 22, 2));  // sheen
      v += ((x + y) % 12 == 0) ? 18 : 0;                            // ribs
      if (depth < 3) v = 255;                                        // rim
      else if (depth < 5) v = 120;                                   // rim shadow
      img.at(x, y) = Rgb(v, v, v);
    }
  return img;
}

// The prism: a faceted eight-pointed star in greys, lit from the top left,
// coloured by its flat.
demo::Image Prism() {
  demo::Image img(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const double dx = x + 0.5 - 32, dy = y + 0.5 - 32, r = std::hypot(dx, dy);
      const double a = std::atan2(dy, dx);
      const double spike = std::pow(std::fabs(std::cos(4 * a)), 3);
      const double outer = 14 + 16 * spike;
      if (r > outer) continue;
      const int32_t facet = static_cast<int32_t>(std::floor((a + 3.14159265) / (3.14159265 / 8))) & 15;
      const double light = 0.55 + 0.45 * std::cos(a + 2.356 + (facet % 2) * 0.4);
      const double core = std::max(0.0, 1 - r / 9);
      const double v = std::min(255.0, 95 + 150 * light + 120 * core);
      img.at(x, y) = Rgb(v, v, v);
    }
  return img;
}

}  // namespace

bool WriteEffectsScene(const std::string& dir, std::vector<test::SceneEntry>& entries, int32_t sceneFrames,
                       int32_t quitAfterFrames, int32_t nextScene) {
  const demo::Image title = Banner("IMAGE EFFECTS", 3, 0xFFF0A0, 0xFF8C1E, 0x501808);
  if (!WriteImage(dir + kImages[kTile].name, Tile()) || !WriteImage(dir + kImages[kShade].name, Shade()) ||
      !WriteImage(dir + kImages[kTitle].name, title) || !WriteImage(dir + kImages[kMosaic].name, MosaicSheet()) ||
      !WriteImage(dir + kImages[kPanel].name, Panel()) || !WriteImage(dir + kImages[kPrism].name, Prism()))
    return false;

  std::vector<ObjectRecord> o(kProgramCount);
  auto add = [&](const ObjectRecord& r) {
    o.push_back(r);
    return static_cast<int32_t>(o.size()) - 1;
  };
  add(WithProgram(EffectSprite(0, kKindNone, 0, 0, 0, 0), kController));

  // The background: the tile over the whole screen, drifting right and down.
  {
    ObjectRecord r = EffectSprite(kTile, kKindTiledScroll, 32, 32, 0, 0);
    r.set_dTilXSp(40);
    r.set_dTilYSp(20);
    add(r);
  }
  // The title, each column lifted by 10 x sin(column + phase degrees), the
  // phase running at 120 degrees a second.
  {
    ObjectRecord r = EffectSprite(kTitle, kKindWave, title.width, title.height, (kWidth - title.width) / 2, 40);
    r.set_dWaveMd(2);
    r.set_dWaveWt(10);
    r.set_dWaveSp(120);
    add(r);
  }
  add(Label("DRUM", 120, 150));
  add(Label("WIPES", 420, 150));
  // The card rolled over a drum, turning at 30 lines a second.
  {
    ObjectRecord r = EffectSprite(kCard, kKindDrum, 48, 48, 136, 200);
    r.set_dDwType(1);
    r.set_dFallSp(30);
    add(r);
  }
  // The orb through the ten wipe patterns.
  {
    ObjectRecord r = EffectSprite(kOrb, kKindWipe, 96, 96, 420, 180);
    r.set_dLineIv(8);  // strips of 8 pixels
    r.set_dGapSz(4);   // 4 of amount apart
    add(WithProgram(r, kWiper));
  }
  // The prism between them, added to the screen, spinning through the hues.
  {
    ObjectRecord r = EffectSprite(kPrism, kKindRotZoomAdditive, 64, 64, 288, 196);
    add(WithProgram(r, kPrismColours));
  }
  add(Label("3D ZOOM", 128, 292));
  // The mosaic, a map layer drawn by the 3D device's zooming tile drawer in
  // a window of the screen, minified with linear filtering.
  {
    ObjectRecord r = test::PlainObject(kStateRunning);
    r.set_kind(kKindMapLayer);
    r.set_b(0, 0);  // the scene's map 0
    r.set_dDrawFn(kMapZoomed);
    r.set_dBlend(100);
    r.set_dZoom(100.0f);
    r.set_dWaveWt(1);  // linear minification
    r.set_dDwType(1);  // drawn in its window, which starts as the source rectangle
    r.set_initSrcLeft(kZoomLeft);
    r.set_cAnimY(kZoomTop);
    r.set_initSrcRight(kZoomRight);
    r.set_initSrcBottom(kZoomBottom);
    r.set_centreX(kZoomCentreX);
    r.set_centreY(kZoomCentreY);
    r.set_cInitX(kMosaicScrollX);
    r.set_cInitY(kMosaicScrollY);
    add(WithProgram(r, kZoomer));
  }
  // The glass panel, a free quad whose corners its program colours.
  {
    const float corners[8] = {0, 0, kPanelWidth, 0, 0, kPanelHeight, kPanelWidth, kPanelHeight};
    ObjectRecord r = EffectSprite(kPanel, kKindQuadTranslucent, kPanelWidth, kPanelHeight, kPanelLeft, kPanelTop);
    for (int k = 0; k < 8; ++k) r.set_fUser(k, corners[k]);
    add(WithProgram(r, kPanelColours));
  }
  // Its caption through the flats as well, in constant colours.
  {
    ObjectRecord r = Label("FLAT COLOUR", 408, 292);
    r.set_dDrawFn(kKindTextTranslucent);
    add(WithProgram(r, kLabelColours));
  }
  // Frames round the window and the panel.
  {
    ObjectRecord r = Runner(kFrames);
    const int32_t values[11] = {255, 214, 130, kZoomLeft - 2, kZoomTop - 2, kZoomRight + 1, kZoomBottom + 1,
                                kPanelLeft - 2, kPanelTop - 2, kPanelLeft + kPanelWidth + 1,
                                kPanelTop + kPanelHeight + 1};
    for (int k = 0; k < 11; ++k) r.set_iUser(k, values[k]);
    add(r);
  }
  // The next scene's sky, wiped in over the last frames.
  {
    ObjectRecord r = EffectSprite(kNight, kKindWipe, kWidth, kHeight, 0, 0);
    r.set_dDwType(3);
    r.set_dLineIv(16);
    r.set_dGapSz(6);
    r.set_dDwSize(-1000);
    add(WithProgram(r, kSceneWipe));
  }
  // The fade in from black, over everything.
  {
    ObjectRecord r = EffectSprite(kShade, kKindTiledTranslucent, 8, 8, 0, 0);
    add(WithProgram(r, kFader));
  }

  o[kController] = test::Program(SceneClockProgram(sceneFrames, quitAfterFrames, nextScene, "effects controller"));
  o[kFader] = test::Program(Fader());
  o[kWiper] = test::Program(Wiper());
  o[kSceneWipe] = test::Program(SceneWipe(sceneFrames));
  o[kZoomer] = test::Program(Zoomer());
  o[kPanelColours] = test::Program(PanelColours());
  o[kPrismColours] = test::Program(PrismColours());
  o[kLabelColours] = test::Program(LabelColours());
  o[kFrames] = test::Program(Frames());
  test::EventFile file = test::MakeEventFile(std::move(o));
  file.trailer = EventDataTrailer{0, 0, kWidth, kHeight, 0};
  if (!test::WriteEventFile(dir + "scene9.evt", file)) return false;

  const std::vector<uint8_t> map = test::MapFileImage(MosaicMap());
  FILE* f = std::fopen((dir + "effects_mosaic.map").c_str(), "wb");
  if (!f) return false;
  const bool mapWritten = std::fwrite(map.data(), 1, map.size(), f) == map.size();
  if (std::fclose(f) != 0 || !mapWritten) return false;

  for (const ImageRecord& image : kImages) entries.push_back({9, image.code, image.name});
  entries.push_back({9, 500, "effects_mosaic.map"});
  entries.push_back({9, 600, "scene9.evt"});
  return true;
}

}  // namespace hv::demo
