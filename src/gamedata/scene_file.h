// The project file "scene.scn": the scene table, the project settings of
// scene 0 and the resource selection rules of every scene.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/runtime_options.h"

namespace hv {

struct SceneRecord {
  uint32_t scene;    // 0 = project settings
  int32_t code;      // setting key (scene 0) or resource code
  char value[128];   // NUL-terminated (forced at byte 127 when read)
};
static_assert(sizeof(SceneRecord) == 136);

// Resource codes of scenes 1 and up.
enum SceneResourceCode : int32_t {
  kResImageVideo = 100,
  kResImageSystem = 110,
  kResSound = 200,
  kResMusic = 300,
  kResMap = 500,
  kResEventData = 600,
  kResText = 700,
  kResSaveName = 800,
  kResFont = 900,
};

// The scene table in file order; empty until loaded or when unreadable.
extern std::vector<SceneRecord> g_sceneTable;

// Reads the project file into g_sceneTable.  A file that cannot be opened,
// has a negative last index or is shorter than its records shows the
// scene-file message, sets the fatal flag and leaves the table empty.
void LoadSceneFile(const std::string& path);

// The same from a file image: false (table empty, nothing shown) when the
// image is too short for its records or its last index is negative.
bool LoadSceneFromBytes(std::span<const uint8_t> bytes);

// Releases the scene table.
void ReleaseSceneTable();

// The plain decimal rule: leading blanks, optional sign, digits.
int32_t ParseDecimal(const char* text);

// Applies the scene-0 settings (10100..11000) in file order to options.
// Angle units other than 256 and 4096 are refused: message, fatal flag,
// false (options.angle keeps its previous value).
bool ApplyProjectSettings(RuntimeOptions& options);

// The value of the last scene-0 10000 record (the window title, CP932), or
// nullptr when there is none.
const char* ProjectWindowTitle();

// Sets S and its derived values: mask, half turn, radians per unit, shift.
void SetAngleUnits(AngleUnits& angle, int32_t perTurn);

// Indices into g_sceneTable of the records of scene whose code is one of
// codes, in file order (so entry k is resource k of that kind).
std::vector<int32_t> SceneRecordsOf(uint32_t scene, std::initializer_list<int32_t> codes);

}  // namespace hv
