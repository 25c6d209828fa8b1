// Scene 9 of the demo game: a tiled background scrolling under everything,
// a title waving column by column, a card rolled over a drum, an orb
// revealed by each of the ten wipe patterns in turn, a fade in from black
// at the start and, over the last frames, the next scene's night sky wiped
// in strip by strip before the scene changes.
#include "demo_effects.h"

#include "demo_art.h"
#include "demo_common.h"
#include "demo_program.h"
#include "engine/object_record.h"
#include "support/event_writer.h"
#include "support/records.h"

namespace hv::demo {
namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// The scene's images, in the order of its image records.
enum Image : int32_t { kNight, kFont, kCard, kOrb, kTile, kShade, kTitle, kImageCount };
const char* const kImageNames[kImageCount] = {"night.png",        "font.bmp",  "card.bmp",         "orb.bmp",
                                              "effects_tile.png", "shade.png", "effects_title.bmp"};

// Programs, by record index.
enum Program : int32_t { kController, kFader, kWiper, kSceneWipe, kProgramCount };

// Object variables of the effect fields.
namespace evar {
enum : int32_t { dDwType = 25, dDwSize = 33, dDrawFn = 42 };
}

// Draw kinds.
enum : int32_t {
  kKindNone = 37,
  kKindWave = 8,
  kKindTiledScroll = 9,
  kKindDrum = 13,
  kKindWipe = 24,
  kKindTiledTranslucent = 27,
  kKindText = 38
};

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

}  // namespace

bool WriteEffectsScene(const std::string& dir, std::vector<test::SceneEntry>& entries, int32_t sceneFrames,
                       int32_t quitAfterFrames, int32_t nextScene) {
  const demo::Image title = Banner("IMAGE EFFECTS", 3, 0xFFF0A0, 0xFF8C1E, 0x501808);
  if (!WriteImage(dir + kImageNames[kTile], Tile()) || !WriteImage(dir + kImageNames[kShade], Shade()) ||
      !WriteImage(dir + kImageNames[kTitle], title))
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
  test::EventFile file = test::MakeEventFile(std::move(o));
  file.trailer = EventDataTrailer{0, 0, kWidth, kHeight, 0};
  if (!test::WriteEventFile(dir + "scene9.evt", file)) return false;

  for (const char* name : kImageNames) entries.push_back({9, 100, name});
  entries.push_back({9, 600, "scene9.evt"});
  return true;
}

}  // namespace hv::demo
