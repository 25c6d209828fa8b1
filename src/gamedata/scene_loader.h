// The scene loader: turns the resource records of the current scene into
// the scene's live data, a step per frame, so that the window stays
// responsive and a loading line can be shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_resources.h"

namespace hv {

// Need bits of an image: which forms the scene's objects draw it in.
enum ImageNeed : int32_t {
  kNeedSurface = 1,       // surface form, image list entry i
  kNeedSecondForm = 2,    // second surface form, entry k + i
  kNeedTexture = 4,       // texture form
  kNeedTextureAlpha = 8,  // the texture keeps the alpha of its file
};

struct SceneLoaderState {
  int32_t step = 0;        // 0..6; rests at 0 between loads
  int32_t total = 0;       // records of the scene
  int32_t done = 0;        // records loaded by step 5
  int32_t searchFrom = 0;  // scene-table index where step 5 goes on
  int32_t imageIndex = 0;  // next image of step 5
  int32_t nextSound = 0, nextMusic = 0, nextSaveName = 0, nextFont = 0;
  std::vector<int32_t> imageNeeds;  // exists only while loading
};

extern SceneLoaderState g_sceneLoader;

// One step of loading scene sScene: 0 still loading (call again next frame),
// 1 loaded (the step is back at 0), -1 the scene cannot run (no event data
// record, or its event data failed).
int32_t LoadSceneStep();

// The need bits a plain object's draw kind asks of its image.
int32_t ImageNeedOfDrawKind(int32_t drawKind, int32_t mode3D);

// Test seams of the loader: the operations of other subsystems it calls,
// each defaulting to the real call.  The scene loader test replaces them all
// to watch what each step loads and in which order; the frame loop test and
// the scene loader fuzz target replace the file readers to load from memory.
struct SceneLoaderTestSeams {
  void (*keepCarriedObjectData)();
  std::unique_ptr<MapRecord> (*loadMapFile)(const std::string& name);  // never null
  void (*loadEventDataFile)(const std::string& name);
  void (*loadIncludeEvents)();
  void (*allocEmitterArrays)();
  void (*freeEmitterArrays)();
  int32_t (*loadImage)(const std::string& name, int32_t loadKind);  // image slot, 0 on failure
  int32_t (*loadTexture)(const std::string& name, int32_t* keepsAlpha);
  int32_t (*loadSound)(const std::string& name);  // SoundSlot, -1 on failure
  bool (*soundAvailable)();
  int32_t (*loadOggStream)(const std::string& name, OggStream** stream);  // SoundSlot
  int16_t (*openAudio)(const std::string& name);  // MediaGroup, 128 on failure
  void (*resetAudioVolume)(int16_t group);
  void (*loadTextFile)(const std::string& name);  // replaces the scene's text table
  void (*drawSystemText)(int32_t x, int32_t y, const char* text);
  void (*presentFrame)();
};

extern SceneLoaderTestSeams g_sceneLoaderSeams;

}  // namespace hv
