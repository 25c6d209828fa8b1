// Scene 4 of the demo: a tile map twice the screen's width, scrolled by a
// map layer that follows a walker.  The walker (arrows walk, up jumps)
// lands on brick and earth, walks up and down the slopes of a hill, bumps
// its head on platforms and collects coins, which its program clears from
// the map.  A block at the foot of the hill turns solid and back every
// second and a half, and the coins sparkle, both changed by programs.
// Lanterns bob beside the path in a y-sorted layer with the walker, so
// that it passes in front of or behind them by their foot lines.
#include "demo_maps.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "demo_art.h"
#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "engine/object_table.h"
#include "support/event_writer.h"
#include "support/map_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int32_t kGameWidth = 640, kGameHeight = 480;
constexpr int32_t kCell = 32, kMapWidth = 64, kMapHeight = 15;
constexpr int32_t kWalkerW = 24, kWalkerH = 30;

// More variables and commands than the other scenes use.
namespace mv {
enum : int32_t { cXpos = 10, cYpos = 11, cXadd = 18, cYadd = 19 };
}
namespace mc {
enum : int32_t {
  gotoRow = 5,
  setVarOfObject = 6,
  ifEqual = 40,
  setTileLinear = 52,
  mapCollide = 76,
  jumpIfInRange = 126,
  getTileAt = 128,
  setTileAt = 129,
  mod = 193,
  replaceTile = 196,
  ifBitsClear = 291,
};
}

// Tile values: the cell bytes of the map and the tiles of the sheet.
enum Tile : uint8_t {
  kEmpty = 0,
  kEarth = 1,      // solid
  kBrick = 2,      // solid
  kSlopeUp = 3,    // floor slope rising to the right
  kSlopeDown = 4,  // floor slope falling to the right
  kGhost = 6,      // the blinking block while it lets the walker through
  kCoinA = 7,      // coin, two frames
  kCoinB = 8,
  kTop = 9,        // the hill's flat top: a level floor line 0.5 pixel above the cell
  kTuft = 11,      // grass tufts, drawn only
};

// The scene's map: '#' earth, 'B' brick, '/' and '\' slopes, '=' hill top,
// 'o' coin, 'X' the blinking block, ',' grass.
const char* const kLevel[kMapHeight] = {
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "................................................................",
    "............................oo..............o...................",
    "......ooo.......................................................",
    "................................................................",
    "...........................BBBB............BBB..........o.......",
    "......BBB....o.....o..............o.......B.....................",
    ".....................................o....B.......o.........BB..",
    "...,,.....X...,..o..../==\\...,..........,.B.....,...o..,...BBB..",
    "################################################################",
};

uint8_t TileOf(char c) {
  switch (c) {
    case '#': return kEarth;
    case 'B': return kBrick;
    case '/': return kSlopeUp;
    case '\\': return kSlopeDown;
    case '=': return kTop;
    case 'o': return kCoinA;
    case 'X': return kBrick;
    case ',': return kTuft;
    default: return kEmpty;
  }
}

int32_t BlinkCell() {
  for (int32_t r = 0; r < kMapHeight; ++r)
    for (int32_t c = 0; c < kMapWidth; ++c)
      if (c < static_cast<int32_t>(std::strlen(kLevel[r])) && kLevel[r][c] == 'X') return r * kMapWidth + c;
  return 0;
}

// The hill: '/' rises from the ground line (0.5 pixel above the earth) to
// the top line one cell up, '=' holds that line, '\' comes back down.  All
// three lie in the row above the earth, so that the walker's bottom, which
// gravity moves into that row every frame, finds the line under its centre;
// the slopes never push sideways, so the hill has no edge to catch on.
test::MapSpec LevelMap(int32_t image) {
  test::MapSpec m;
  m.width = kMapWidth;
  m.height = kMapHeight;
  m.cellSize = kCell;
  m.image = image;
  m.tilesPerRow = 8;
  m.defaultTile = 0;
  m.boundWidth = kMapWidth;
  m.boundHeight = kMapHeight;
  for (int32_t r = 0; r < kMapHeight; ++r)
    for (int32_t c = 0; c < kMapWidth; ++c)
      m.cells.push_back(c < static_cast<int32_t>(std::strlen(kLevel[r])) ? TileOf(kLevel[r][c]) : uint8_t{kEmpty});
  m.flag = 1;
  m.table = test::AttributeTable({{kEarth, 1, 0, 0, 0.0f},
                                  {kBrick, 1, 0, 0, 0.0f},
                                  {kSlopeUp, 2, -1, 1, 31.5f},
                                  {kSlopeDown, 2, 1, 1, -0.5f},
                                  {kTop, 2, 0, 1, -0.5f}});
  return m;
}

// ---------------------------------------------------------------------
// Pictures.

uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(255.0, std::fmax(12.0, v)))); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// The sky: a day gradient with soft bands of cloud and far hills.
Image Sky() {
  Image img(kGameWidth, kGameHeight);
  for (int32_t y = 0; y < img.height; ++y)
    for (int32_t x = 0; x < img.width; ++x) {
      const double t = y / 479.0;
      double r = 90 + 110 * t, g = 150 + 70 * t, b = 235 - 20 * t;
      const double cloud = std::fmax(0.0, std::sin(x * 0.021 + std::sin(y * 0.05) * 2) * std::sin(y * 0.045) - 0.55);
      r += cloud * 200, g += cloud * 180, b += cloud * 60;
      const double hill = 330 + 40 * std::sin(x * 0.013) + 18 * std::sin(x * 0.041 + 1);
      if (y > hill) r = 70 + 30 * t, g = 130 + 20 * t, b = 120 + 10 * t;
      img.at(x, y) = Rgb(r, g, b);
    }
  return img;
}

void FillCell(Image& img, int32_t tile, bool (*inside)(int32_t, int32_t), uint32_t (*colour)(int32_t, int32_t)) {
  const int32_t ox = (tile % 8) * kCell, oy = (tile / 8) * kCell;
  for (int32_t y = 0; y < kCell; ++y)
    for (int32_t x = 0; x < kCell; ++x)
      if (inside(x, y)) img.at(ox + x, oy + y) = colour(x, y);
}

uint32_t EarthColour(int32_t x, int32_t y) {
  const int32_t n = (x * 37 + y * 91 + (x * y) % 7) % 11;
  if (y < 5) return Rgb(70 + 10 * (n % 3), 170 + 5 * n, 60);  // grass edge
  return Rgb(130 + 3 * n, 85 + 2 * n, 45);
}

// The tile sheet: 8 tiles of 32 pixels a row, value 0 left transparent.
Image Tiles() {
  Image img(8 * kCell, 2 * kCell);
  FillCell(img, kEarth, [](int32_t, int32_t) { return true; }, EarthColour);
  FillCell(img, kTop, [](int32_t, int32_t) { return true; }, EarthColour);
  FillCell(img, kBrick, [](int32_t, int32_t) { return true; }, [](int32_t x, int32_t y) {
    const bool mortar = y % 16 == 15 || (x + (y / 16) * 16) % 32 == 31;
    return mortar ? Rgb(200, 190, 170) : Rgb(170 + (x * 7 + y) % 20, 70, 50);
  });
  FillCell(img, kGhost, [](int32_t x, int32_t y) { return x == 0 || y == 0 || x == 31 || y == 31 || (x + y) % 8 == 0; },
           [](int32_t, int32_t) { return Rgb(230, 210, 200); });
  // Slopes: earth below the floor line of the tile's attribute entry.
  FillCell(img, kSlopeUp, [](int32_t x, int32_t y) { return y + 0.5 >= 31.5 - x; },
           [](int32_t x, int32_t y) { return EarthColour(x, y - (31 - x)); });
  FillCell(img, kSlopeDown, [](int32_t x, int32_t y) { return y + 0.5 >= x - 0.5; },
           [](int32_t x, int32_t y) { return EarthColour(x, y - x); });
  FillCell(img, kTuft, [](int32_t x, int32_t y) { return y > 22 && std::abs((x % 8) - 4) < (y - 22) / 2; },
           [](int32_t x, int32_t y) { return Rgb(60 + x * 3, 190, 70 + y); });
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t tile = k == 0 ? kCoinA : kCoinB;
    const int32_t ox = (tile % 8) * kCell, oy = (tile / 8) * kCell;
    const double rx = k == 0 ? 10.5 : 6.5;  // the second frame turned edge-on
    for (int32_t y = 0; y < kCell; ++y)
      for (int32_t x = 0; x < kCell; ++x) {
        const double dx = (x + 0.5 - 16) / rx, dy = (y + 0.5 - 16) / 10.5;
        const double d = dx * dx + dy * dy;
        if (d < 1) img.at(ox + x, oy + y) = d < 0.5 ? Rgb(255, 220 - 40 * d, 60) : Rgb(210, 150, 30);
      }
  }
  return img;
}

Image Walker() {
  Image img(kWalkerW, kWalkerH);
  for (int32_t y = 0; y < kWalkerH; ++y)
    for (int32_t x = 0; x < kWalkerW; ++x) {
      const double cx = x + 0.5 - 12;
      if (y < 10 && cx * cx + (y + 0.5 - 5.5) * (y + 0.5 - 5.5) < 25) {
        img.at(x, y) = (y == 4 && (x == 9 || x == 14)) ? Rgb(40, 40, 80) : Rgb(250, 210, 170);  // head and eyes
      } else if (y >= 10 && y < 22 && std::fabs(cx) < 8 - (y - 10) * 0.1) {
        img.at(x, y) = Rgb(60, 110 + y * 4, 230);  // coat
      } else if (y >= 22 && (std::fabs(cx + 4) < 2.5 || std::fabs(cx - 4) < 2.5)) {
        img.at(x, y) = y > 27 ? Rgb(90, 60, 40) : Rgb(50, 60, 120);  // legs and boots
      }
    }
  return img;
}

Image Lantern() {
  Image img(16, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const double cx = x + 0.5 - 8;
      if (y < 14) {
        const double d = cx * cx / 49 + (y + 0.5 - 7) * (y + 0.5 - 7) / 42;
        if (d < 1) img.at(x, y) = Rgb(255, 200 - 90 * d, 80 + 60 * (1 - d));
      } else if (std::fabs(cx) < 1.5) {
        img.at(x, y) = Rgb(110, 90, 70);  // the post
      } else if (y > 36 && std::fabs(cx) < 6) {
        img.at(x, y) = Rgb(90, 80, 70);  // its foot
      }
    }
  return img;
}

// ---------------------------------------------------------------------
// Programs and objects.

enum ProgramId : int32_t { kControl, kWalk, kCamera, kTileChanges, kBob, kCoinCount, kProgramCount };


// The walker, in move mode 1 (its velocity is added before the program
// runs): collide with the map (b5 := the pushes made), stay on the map,
// take the coin under its centre (b11 counts them), then the velocity for
// the next frame: 3 pixels a frame across, gravity, and a jump while it
// stands on something.
std::vector<EventCommand> WalkProgram(int32_t mapLayer) {
  using namespace var;
  ProgramBuilder p;
  p.Row(mc::mapCollide, mapLayer, b(5), 0, 0);
  p.Row(cmd::subtractClamped, cXnpos, 0, 0, 0);
  p.Row(cmd::addClamped, cXnpos, 0, 0, (kMapWidth * kCell - kWalkerW) * 100);
  p.Row(cmd::setRaw, cRetVal, 0);
  p.Row(cmd::add, cXnpos, 0, (kWalkerW / 2) * 100, b(7));
  p.Row(cmd::add, cYnpos, 0, (kWalkerH / 2) * 100, b(8));
  p.Row(mc::getTileAt, b(6), mapLayer, b(7), b(8));
  p.Row(mc::jumpIfInRange, cRetVal, kCoinA, kCoinB + 1, p.To("coin"));
  p.Row(mc::gotoRow, p.To("move"));
  p.Mark("coin");
  p.Row(cmd::setRaw, b(9), 0);
  p.Row(mc::setTileAt, b(9), mapLayer, b(7), b(8));
  p.Row(cmd::add, b(11), 0, 100);
  p.Mark("move");
  p.Row(cmd::subtract, right, left, 0, b(0));
  p.Row(cmd::multiply, b(0), 0, 300);
  p.Row(cmd::add, b(0), 0, 0, mv::cXadd);
  // Gravity of at least half a pixel a frame brings a standing walker back
  // into the floor's row every frame, so that b5 says "standing" every frame.
  p.Row(cmd::addClamped, mv::cYadd, 0, 50, 900);
  p.Row(mc::ifBitsClear, b(5), 0, 4, p.To("end"));  // not standing on anything
  p.Row(mc::ifEqual, up, 0, 0, p.To("end"));
  p.Row(mc::setVarOfObject, mv::cYadd, 0, -1000);
  p.Row(cmd::end);
  return p.Build("walker");
}

// The camera of the map layer and of the sorted layer: the walker 300
// pixels from the left edge, held inside the map.
std::vector<EventCommand> CameraProgram(int32_t walker) {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::getVarOfObject, f(0), walker, cXnpos);
  p.Row(cmd::subtractClamped, f(0), 0, 30000, 0);
  p.Row(cmd::addClamped, f(0), 0, 0, (kMapWidth * kCell - kGameWidth) * 100);
  p.Row(cmd::add, f(0), 0, 0, cXnpos);
  p.Row(cmd::end);
  return p.Build("camera");
}

// Tiles changed by a program: the block at the foot of the hill is brick
// for 90 frames and a ghost for 90, and every 12 frames each coin still on
// the map turns to its other frame.  b3 holds the coins' current value.
std::vector<EventCommand> TileChangesProgram(int32_t mapLayer) {
  using namespace var;
  ProgramBuilder p;
  p.Row(mc::mod, b(0), cScrCnt, 0, 18000);
  p.Row(cmd::setRaw, b(1), kBrick);
  p.Row(cmd::ifLess, b(0), 0, 9000, p.To("set"));
  p.Row(cmd::setRaw, b(1), kGhost);
  p.Mark("set");
  p.Row(cmd::setRaw, b(2), BlinkCell());
  p.Row(mc::setTileLinear, mapLayer, b(2), 0, b(1));
  p.Row(mc::mod, b(0), cScrCnt, 0, 1200);
  p.Row(cmd::ifNotEqual, b(0), 0, 0, p.To("end"));
  p.Row(cmd::setRaw, b(4), kCoinA + kCoinB);
  p.Row(cmd::subtract, b(4), b(3));  // b4 := the other frame
  p.Row(mc::replaceTile, mapLayer, b(3), b(4));
  p.Row(cmd::add, b(4), 0, 0, b(3));
  p.Row(cmd::end);
  return p.Build("tile changes");
}

// A lantern bobbing 10 pixels about its resting height i1, phase i0.
std::vector<EventCommand> BobProgram() {
  using namespace var;
  ProgramBuilder p;
  p.Row(cmd::multiply, cScrCnt, 0, 300, b(0));
  p.Row(cmd::add, b(0), i(0));
  p.Row(cmd::sin256, f(0), b(0));
  p.Row(cmd::multiply, f(0), 0, 1000);
  p.Row(cmd::add, f(0), i(1), 0, cYnpos);
  p.Row(cmd::end);
  return p.Build("bob");
}

std::vector<EventCommand> CoinCountProgram(int32_t walker) {
  ProgramBuilder p;
  p.Row(cmd::getVarOfObject, var::l0, walker, var::b(11));
  p.Row(cmd::end);
  return p.Build("coin count");
}

ObjectRecord Text(int32_t font, const char* text, int32_t x, int32_t y) {
  return TextLine(font, text, x, y);
}

// A layer object (map layer or sorted layer) whose camera follows the walker.
ObjectRecord Layer(int32_t kind) {
  ObjectRecord r = test::PlainObject(kStateRunning);
  r.set_kind(kind);
  r.set_moveMode(3);
  r.set_program(kCamera);
  r.set_dLayer(1);
  return r;
}

}  // namespace

bool WriteMapScene(const std::string& dir, uint32_t number, const MapSceneOptions& o,
                   std::vector<test::SceneEntry>& entries) {
  const std::vector<std::string> images = {"maps_sky.png", "maps_tiles.bmp", "maps_walker.bmp",
                                           "maps_lantern.bmp", "font.bmp", "digits_small.bmp"};
  enum { kSky, kTiles, kWalkerImage, kLanternImage, kFont, kDigits };

  // Records: the programs, the objects of the main pass, then the members
  // of the sorted layer (the layer-member range, moved before the main pass).
  std::vector<ObjectRecord> main, members;
  const int32_t mapLayer = kProgramCount + 2;
  main.push_back(Runner(kControl));
  main.push_back(Sprite(kSky, 1, kGameWidth, kGameHeight, 0, 0));
  ObjectRecord map = Layer(kKindMapLayer);
  map.set_b(0, 0);      // map 0 of the scene
  map.set_dDrawFn(0);   // keyed tiles
  main.push_back(map);  // record mapLayer
  main.push_back(Layer(kKindYSortedLayer));
  ObjectRecord tiles = Runner(kTileChanges);
  tiles.set_b(3, kCoinA);
  main.push_back(tiles);
  main.push_back(Text(kFont, "SCENE 4", 20, 16));
  main.push_back(Text(kFont, "COINS", 20, 38));
  ObjectRecord coins = Sprite(kDigits, 22, 16, 16, 150, 38);
  coins.set_cellsPerRow(11);
  coins.set_dGapSz(-4);
  coins.set_moveMode(3);
  coins.set_program(kCoinCount);
  main.push_back(coins);
  main.push_back(Text(kFont, "ARROWS WALK", 140, 456));
  main.push_back(Text(kFont, "UP JUMPS", 350, 456));
  const int32_t walker = kProgramCount + static_cast<int32_t>(main.size());

  // The walker starts on the ground, 0.5 pixel above the earth.
  ObjectRecord w = Sprite(kWalkerImage, 0, kWalkerW, kWalkerH, 64, 14 * kCell - kWalkerH);
  w.set_dLayer(1);
  w.set_moveMode(1);
  w.set_program(kWalk);
  w.set_cHitX2(kWalkerW - 1);
  w.set_cHitY2(kWalkerH - 1);
  w.set_centreX(kWalkerW / 2);
  w.set_centreY(kWalkerH / 2);
  members.push_back(w);
  const int32_t lanternColumns[] = {4, 13, 30, 37, 47, 58};
  for (int32_t k = 0; k < 6; ++k) {
    // Resting with its foot on the walker's foot line, bobbing across it.
    ObjectRecord l = Sprite(kLanternImage, 0, 16, 40, lanternColumns[k] * kCell, 14 * kCell - 40);
    l.set_dLayer(1);
    l.set_moveMode(3);
    l.set_program(kBob);
    l.set_cHitY2(39);
    l.set_iUser(0, 43 * k);
    l.set_iUser(1, 14 * kCell - 40);
    members.push_back(l);
  }

  std::vector<ObjectRecord> records(kProgramCount);
  records[kControl] =
      test::Program(SceneClockProgram(o.sceneFrames, o.quitAfterFrames, o.nextScene, "map scene clock"));
  records[kWalk] = test::Program(WalkProgram(mapLayer));
  records[kCamera] = test::Program(CameraProgram(walker));
  records[kTileChanges] = test::Program(TileChangesProgram(mapLayer));
  records[kBob] = test::Program(BobProgram());
  records[kCoinCount] = test::Program(CoinCountProgram(walker));
  records.insert(records.end(), main.begin(), main.end());
  records.insert(records.end(), members.begin(), members.end());
  const int32_t mainCount = kProgramCount + static_cast<int32_t>(main.size());
  test::EventFile file = test::MakeEventFile(std::move(records));
  file.header.mainPassCount = mainCount;
  file.header.layerFirst = mainCount;
  file.header.layerCount = static_cast<int32_t>(members.size());
  file.trailer = EventDataTrailer{0, 0, kGameWidth, kGameHeight, 0};  // colour key: black

  const std::string evt = "scene" + std::to_string(number) + ".evt";
  for (const std::string& name : images) entries.push_back({number, 100, name});
  entries.push_back({number, 500, "maps_level.map"});
  entries.push_back({number, 600, evt});

  FILE* f = std::fopen((dir + "maps_level.map").c_str(), "wb");
  if (!f) return false;
  const std::vector<uint8_t> level = test::MapFileImage(LevelMap(kTiles));
  const bool mapWritten = std::fwrite(level.data(), 1, level.size(), f) == level.size();
  if (std::fclose(f) != 0 || !mapWritten) return false;
  return WriteImage(dir + "maps_sky.png", Sky()) && WriteImage(dir + "maps_tiles.bmp", Tiles()) &&
         WriteImage(dir + "maps_walker.bmp", Walker()) && WriteImage(dir + "maps_lantern.bmp", Lantern()) &&
         test::WriteEventFile(dir + evt, file);
}

}  // namespace hv::demo
