// The project file "scene.scn": the scene table, the project settings of
// scene 0 and the resource selection rules of every scene.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/runtime_options.h"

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

// Reads the project file into g_sceneTable.  On failure shows the Part's
// message, sets the fatal flag and leaves the table empty.
void LoadSceneFile(const std::string& path);

// Releases the scene table.
void ReleaseSceneTable();

// The plain decimal rule: leading blanks, optional sign, digits.
int32_t ParseDecimal(const char* text);

// Applies the scene-0 settings (10100..11000) in file order to options.
// Returns false (after a message and the fatal flag) for an unusable value.
bool ApplyProjectSettings(RuntimeOptions& options);

// Fills the derived angle values of S.
void SetAngleUnits(AngleUnits& angle, int32_t perTurn);

// Indices into g_sceneTable of the records of scene whose code is one of
// codes, in file order (so entry k is resource k of that kind).
std::vector<int32_t> SceneRecordsOf(uint32_t scene, std::initializer_list<int32_t> codes);

}  // namespace hv
