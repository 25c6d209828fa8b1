// The lists one scene owns: images (two surface forms each), textures,
// sounds, music entries, maps, the text table, save names and fonts.  Built
// by the scene loader, released by the scene unload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/map_record.h"

namespace hv {

struct OggStream;  // a streaming decoder of the sound layer

// One 300 record of the scene.
enum MusicType : int32_t { kMusicMedia = 1, kMusicPxtone = 2, kMusicOgg = 3 };
struct MusicEntry {
  int16_t mediaGroup = 0;  // MediaGroup index (type 1); 128 = none
  int32_t type = 0;
  char name[128] = {};     // the record's text, cut to 127 bytes
  int32_t soundSlot = 0;   // SoundSlot of the stream (type 3)
  OggStream* stream = nullptr;  // owned by the entry (type 3)
};

// Image i of the scene as a texture.
struct TextureEntry {
  int32_t slot = 0;        // 0 = none
  int32_t keepsAlpha = 0;  // alpha came from the image or a mask
  int32_t record = 0;      // index of the scene record it was loaded by
};

struct SceneResources {
  int32_t imageCount = 0;            // k: the scene's 100 and 110 records
  std::vector<int32_t> images;       // 2k slots: i surface form, k + i second form; 0 = not loaded
  std::vector<TextureEntry> textures;  // 2k entries, 0..k-1 used
  std::vector<int32_t> sounds;       // SoundSlot, -1 when the load failed
  std::vector<MusicEntry> music;
  std::vector<std::unique_ptr<MapRecord>> maps;
  std::vector<std::string> texts;    // the text table: entry k
  bool hasTextTable = false;
  std::vector<int32_t> saveNames;    // index of the 800 scene record of slot k
  std::vector<int32_t> fonts;        // index of the 900 scene record of font k
};

// Built by the scene loader, released by the scene unload.
extern SceneResources g_sceneResources;

// The image slot of scene image `image`: its surface form, or with
// secondForm its second (system-memory) surface form.  0 (the internal slot
// a failed load leaves) for a form the scene did not load; -1, a slot with
// no surface, for an image number the scene does not have, so that objects
// naming one draw nothing.
inline int32_t SceneImageSlot(int64_t image, bool secondForm) {
  const SceneResources& r = g_sceneResources;
  if (image < 0 || image >= r.imageCount) return -1;
  const size_t at = static_cast<size_t>(image + (secondForm ? r.imageCount : 0));
  return at < r.images.size() ? r.images[at] : 0;
}

// The texture slot of scene image `image`; 0 when none.
inline int32_t SceneTextureSlot(int64_t image) {
  const SceneResources& r = g_sceneResources;
  if (image < 0 || image >= r.imageCount || static_cast<size_t>(image) >= r.textures.size()) return 0;
  return r.textures[static_cast<size_t>(image)].slot;
}

// Map m of the scene; nullptr when the scene has no such map.
inline MapRecord* SceneMap(int64_t m) {
  auto& maps = g_sceneResources.maps;
  return (m >= 0 && m < static_cast<int64_t>(maps.size())) ? maps[static_cast<size_t>(m)].get() : nullptr;
}

}  // namespace hv
