// Record builders and the scene clock that every scene of the demo game
// shares.
#pragma once

#include <cstdint>
#include <vector>

#include "demo_program.h"
#include "engine/object_record.h"

namespace hv::demo {

// The clocks of the scene controllers, in hundredths of a frame: frames in
// this visit of the scene, and frames since the game started.
constexpr int32_t kSceneClock = var::g(0), kTotalClock = var::g(9);

// A plain running object drawn by `kind` from the whole of image `image`
// (w x h) with its top-left at (x, y), standing still and drawn right after
// its own update.  Its draw size is left as the plain object has it.
ObjectRecord UnsizedSprite(int32_t image, int32_t kind, int32_t w, int32_t h, int32_t x, int32_t y);

// UnsizedSprite, drawn at w x h.
ObjectRecord Sprite(int32_t image, int32_t kind, int32_t w, int32_t h, int32_t x, int32_t y);

// `r`, made to run `program` each frame.
ObjectRecord WithProgram(ObjectRecord r, int32_t program);

// An object that draws nothing of its own (kind 37) and runs `program`.
ObjectRecord Runner(int32_t program);

// Makes `r` a glyph-sheet line: 16 glyphs a sheet row, drawn 4 pixels
// closer than their 16-pixel cells, showing `text` (at most 11 bytes; the
// rest of the text field is zero).
void SetGlyphLine(ObjectRecord& r, const char* text);

// A glyph-sheet line (kind 38) from sheet `font` with its top-left at (x, y).
ObjectRecord TextLine(int32_t font, const char* text, int32_t x, int32_t y);

// Appends the scene clock to `p`: both clocks go on by a frame; with a frame
// limit (quitAfterFrames > 0) the game quits once it is reached; after
// sceneFrames frames the scene clock starts again and the game goes on to
// scene `nextScene`.  The loading line is shown every frame.
void AddSceneClock(ProgramBuilder& p, int32_t sceneFrames, int32_t quitAfterFrames, int32_t nextScene);

// A program of the scene clock alone; `what` names it in build errors.
std::vector<EventCommand> SceneClockProgram(int32_t sceneFrames, int32_t quitAfterFrames, int32_t nextScene,
                                            const char* what);

}  // namespace hv::demo
