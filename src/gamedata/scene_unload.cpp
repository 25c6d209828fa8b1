/*
 * Releases the scene's resources list by list, then resets input, pads, the random generator and
 * the frame parity. Each list is cleared right after its handles are released, so a second call
 * finds nothing in it to release twice. Emitter arrays go before the object table, because freeing
 * them walks its records.
 */
#include "gamedata/scene_unload.h"

#include "d3d/flats.h"
#include "draw/image_table.h"
#include "engine/engine_state.h"
#include "engine/object_pass.h"
#include "engine/random.h"
#include "engine/object_table.h"
#include "engine/scene_resources.h"
#include "particles/emitter_arrays.h"
#include "core/input_state.h"
#include "core/pad_record.h"
#include "sound/media_groups.h"
#include "sound/ogg_stream.h"
#include "sound/pxtone.h"
#include "sound/sound_effects.h"

namespace hv {

namespace {
void SetFrameParity(int32_t parity) { g_halfAB = parity; }
}  // namespace

SceneUnloadTestSeams g_sceneUnloadSeams = {
    elSound::ReleaseSound,
    elSound::ReleaseAudio,  // releaseMediaGroup
    FreeEmitterArrays,
    PxtoneUnloadScene,  // releaseTune
    SeedRandom,
    SetFrameParity,
};

void FreeSceneImageSlot(int32_t slot) { elDraw::ReleaseObject(slot); }

void UnloadSceneData() {
  SceneResources& r = g_sceneResources;
  const SceneUnloadTestSeams& h = g_sceneUnloadSeams;

  el4D::ReleaseObjectFlats();
  for (const TextureEntry& t : r.textures) FreeSceneImageSlot(t.slot);
  r.textures.clear();
  for (int32_t slot : r.images) FreeSceneImageSlot(slot);
  r.images.clear();
  r.imageCount = 0;

  for (MusicEntry& m : r.music) {
    if (m.type == kMusicOgg) {
      if (m.stream) elSound::ReleaseOggStream(m.stream);
      m.stream = nullptr;
      h.releaseSound(m.soundSlot);
    } else if (m.type == kMusicMedia && m.mediaGroup >= 0 && m.mediaGroup < 128) {
      // Group 128 is what a failed open leaves behind, so the range test skips music that never
      // got a group.
      h.releaseMediaGroup(m.mediaGroup);
    }
  }
  r.music.clear();
  // A sound that failed to load holds slot -1 and has nothing to release.
  for (int32_t slot : r.sounds)
    if (slot >= 0) h.releaseSound(slot);
  r.sounds.clear();
  r.maps.clear();

  if (g_objects.loaded()) {
    h.freeEmitterArrays();
    g_objects.clear();
  }
  r.texts.clear();
  r.hasTextTable = false;
  r.saveNames.clear();
  r.fonts.clear();
  h.releaseTune();

  ResetInputForSceneUnload();
  for (PadRecord& p : g_pads) {
    p.x = p.y = 0;
    for (int32_t& b : p.logical) b = 0;
  }
  // Reseeding from the recording seed gives the next scene the same random sequence on a replay.
  h.seedRandom(g_engine.recordingSeed);
  h.setFrameParity(1);
}

}  // namespace hv
