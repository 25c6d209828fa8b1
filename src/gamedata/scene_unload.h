// The scene unload: releases everything the current scene owns and resets
// the per-scene parts of the input and frame state, so that the next scene
// starts clean.  Safe on an empty scene and when called twice.
#pragma once

#include <cstdint>

namespace hv {

struct OggStream;

void UnloadSceneData();

// Frees an image slot the scene loaded (slots below the loadable range are
// never freed): its surface, name, colour key and size.
void FreeSceneImageSlot(int32_t slot);

// The release operations of other subsystems the unload calls; each default
// stands in until its subsystem exists and is replaced in one line.
struct SceneUnloadHooks {
  void (*releaseObjectFlats)();             // el4D::Flat::Release of every object's flat (3D)
  void (*releaseSound)(int32_t slot);       // elSound::ReleaseSound (sound effects)
  void (*releaseOggStream)(OggStream* stream);  // clears the decoder and frees the stream (Ogg streams)
  void (*releaseMediaGroup)(int32_t group);    // MediaGroup::Release (media groups)
  void (*freeEmitterArrays)();              // FreeEmitterArrays (particles)
  void (*releaseTune)();                    // pxtone_Tune_Stop, pxtone_Tune_Release
  void (*clearSceneInput)();                // the input-changed mask and the key flags 600-608 (input)
  void (*seedRandom)(uint32_t seed);        // the random generator's state := seed
  void (*setFrameParity)(int32_t parity);   // dHalfAB (object pass)
};

extern SceneUnloadHooks g_sceneUnloadHooks;

}  // namespace hv
