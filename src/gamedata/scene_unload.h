// The scene unload: releases everything the current scene owns and resets
// the per-scene parts of the input and frame state, so that the next scene
// starts clean.  Safe on an empty scene and when called twice.
#pragma once

#include <cstdint>

namespace hv {

void UnloadSceneData();

// Frees an image slot the scene loaded (slots below the loadable range are
// never freed): its surface, name, colour key and size.
void FreeSceneImageSlot(int32_t slot);

// Test seams of the unload: the operations the scene loader test replaces
// to watch what the unload releases and in which order.  Each default is
// the real call; the rest of the unload calls its subsystems directly.
struct SceneUnloadTestSeams {
  void (*releaseSound)(int32_t slot);       // elSound::ReleaseSound (sound effects)
  void (*releaseMediaGroup)(int32_t group);    // elSound::ReleaseAudio (media groups)
  void (*freeEmitterArrays)();              // FreeEmitterArrays (particles)
  void (*releaseTune)();                    // PxtoneUnloadScene: the tune stopped and released
  void (*seedRandom)(uint32_t seed);        // SeedRandom: the random generator's state := seed
  void (*setFrameParity)(int32_t parity);   // g_halfAB (object pass)
};

extern SceneUnloadTestSeams g_sceneUnloadSeams;

}  // namespace hv
