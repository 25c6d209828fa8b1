/*
 * Builds object records by layering: UnsizedSprite fills in the common fields, Sprite adds a draw
 * size, and Runner, TextLine and WithProgram specialise the result. Records are returned by value,
 * so callers can go on changing fields. AddSceneClock instead appends rows to a caller's builder,
 * and SceneClockProgram wraps it as a complete program.
 */
#include "demo_common.h"

#include <cstring>

#include "support/records.h"

namespace hv::demo {

ObjectRecord UnsizedSprite(int32_t image, int32_t kind, int32_t w, int32_t h, int32_t x, int32_t y) {
  ObjectRecord r = test::PlainObject(kStateRunning);
  r.set_dLayer(-1);
  r.set_moveMode(0);
  r.set_dBMPID(image);
  r.set_dDrawFn(kind);
  r.set_cellsPerRow(1);
  r.set_cellWidth(w);
  r.set_cellHeight(h);
  r.set_initSrcLeft(0);
  r.set_cAnimY(0);
  r.set_initSrcRight(w);
  r.set_initSrcBottom(h);
  r.set_cInitX(x);
  r.set_cInitY(y);
  r.set_dZoom(100.0f);
  r.set_dBlend(100);
  return r;
}

ObjectRecord Sprite(int32_t image, int32_t kind, int32_t w, int32_t h, int32_t x, int32_t y) {
  ObjectRecord r = UnsizedSprite(image, kind, w, h, x, y);
  r.set_dSXsize(static_cast<float>(w));
  r.set_dSYsize(static_cast<float>(h));
  return r;
}

ObjectRecord WithProgram(ObjectRecord r, int32_t program) {
  // Replaces the moveMode 0 that UnsizedSprite set.
  r.set_moveMode(3);
  r.set_program(program);
  return r;
}

ObjectRecord Runner(int32_t program) { return WithProgram(Sprite(0, 37, 0, 0, 0, 0), program); }

void SetGlyphLine(ObjectRecord& r, const char* text) {
  r.set_cellsPerRow(16);
  // Each glyph advances 16 - 4 = 12 pixels, so 11 glyphs span 10 * 12 + 16 = 136.
  r.set_dGapSz(-4);
  // Text of 11 or more characters gets no terminator from strncpy.
  std::strncpy(r.text(), text, 11);
}

ObjectRecord TextLine(int32_t font, const char* text, int32_t x, int32_t y) {
  ObjectRecord r = Sprite(font, 38, 16, 16, x, y);
  SetGlyphLine(r, text);
  return r;
}

void AddSceneClock(ProgramBuilder& p, int32_t sceneFrames, int32_t quitAfterFrames, int32_t nextScene) {
  p.Row(cmd::setRaw, var::sLoadIf, 1);
  p.Row(cmd::add, kSceneClock, 0, 100);
  p.Row(cmd::add, kTotalClock, 0, 100);
  if (quitAfterFrames > 0) {
    // Tested before the scene limit, so quitting wins when both fall on one frame.
    p.Row(cmd::ifLess, kTotalClock, 0, quitAfterFrames * 100, p.To("clock"));
    p.Row(cmd::quit);
    p.Row(cmd::end);
  }
  p.Mark("clock");
  // With sceneFrames 300, run 299 compares 29900 with 30000 and jumps; run 300 falls through.
  p.Row(cmd::ifLess, kSceneClock, 0, sceneFrames * 100, p.To("end"));
  p.Row(cmd::setRaw, kSceneClock, 0);
  p.Row(cmd::changeScene, nextScene);
  p.Row(cmd::end);
}

std::vector<EventCommand> SceneClockProgram(int32_t sceneFrames, int32_t quitAfterFrames, int32_t nextScene,
                                            const char* what) {
  ProgramBuilder p;
  AddSceneClock(p, sceneFrames, quitAfterFrames, nextScene);
  return p.Build(what);
}

}  // namespace hv::demo
