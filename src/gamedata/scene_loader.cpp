/*
 * Loads a scene in small steps, so that the caller can keep running between them. LoadSceneStep is
 * called again and again and keeps its place in g_sceneLoader: it unloads the old scene, counts
 * the records and sizes the lists, reads maps and event data, works out which image forms the
 * objects draw, then loads one record per call. The maps and objects must come before the images,
 * because they decide how each image is loaded. Files, sound and drawing are mostly reached
 * through g_sceneLoaderSeams.
 */
#include "gamedata/scene_loader.h"
#include "core/running_state.h"

#include <cstdio>
#include <cstring>

#include "draw/glyph_text.h"
#include "draw/image_table.h"
#include "draw/screen.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/carry_over.h"
#include "gamedata/event_data.h"
#include "gamedata/map_file.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_unload.h"
#include "gamedata/text_file.h"
#include "particles/emitter_arrays.h"
#include "core/runtime_options.h"
#include "core/system.h"
#include "sound/media_groups.h"
#include "sound/ogg_stream.h"
#include "sound/sound_effects.h"

namespace hv {

SceneLoaderState g_sceneLoader;

namespace {

// A map layer names its map in b0.
constexpr int kMapLayerMapField = rf::b0;

int32_t LoadImage(const std::string& name, int32_t kind) { return elDraw::LoadObject(name, kind); }
int32_t LoadTexture(const std::string& name, int32_t* keepsAlpha) {
  return elDraw::LoadTextureWithAlphaMask(name, keepsAlpha);
}
void Present() { elDraw::PresentFrame(); }
bool SoundEnabled() { return elSound::Enabled(); }
void ResetMediaVolume(int16_t group) { elSound::ResetAudioVolume(static_cast<uint16_t>(group)); }

bool Contains(const char* text, const char* word) { return std::strstr(text, word) != nullptr; }

std::string ValueOf(const SceneRecord& r) { return std::string(r.value, strnlen(r.value, sizeof r.value)); }

// Each step filters by the live scene number, so it must not change during a load: the lists were
// sized for the scene counted in step 2.
bool InScene(const SceneRecord& r) { return r.scene == static_cast<uint32_t>(g_running.scene); }

void DrawLoadingLine(const char* text) {
  if (g_engine.loadingLine != 0) g_sceneLoaderSeams.drawSystemText(4, g_options.gameHeight - 13, text);
}

// Bits add up, so an image drawn in several ways gets each form it needs. Image numbers outside
// the scene's list are ignored.
void MarkNeed(int64_t image, int32_t bits) {
  auto& needs = g_sceneLoader.imageNeeds;
  if (image >= 0 && image < static_cast<int64_t>(needs.size())) needs[static_cast<size_t>(image)] |= bits;
}

// Step 2: counts the scene's records and makes room for its lists.  False
// when the scene has no event data record.
bool CountAndAllocate() {
  SceneLoaderState& s = g_sceneLoader;
  SceneResources& r = g_sceneResources;
  int32_t images = 0, sounds = 0, music = 0, maps = 0, saveNames = 0, fonts = 0;
  bool hasEventData = false;
  s.total = 0;
  for (const SceneRecord& rec : g_sceneTable) {
    if (!InScene(rec)) continue;
    // Counts maps and event data too, because step 5 also visits those records and counts them as
    // done.
    ++s.total;
    switch (rec.code) {
      case kResImageVideo:
      case kResImageSystem: ++images; break;
      case kResSound: ++sounds; break;
      case kResMusic: ++music; break;
      case kResMap: ++maps; break;
      case kResEventData: hasEventData = true; break;
      case kResSaveName: ++saveNames; break;
      case kResFont: ++fonts; break;
      default: break;
    }
  }
  if (!hasEventData) return false;
  r.imageCount = images;
  if (images > 0) {
    // Two halves: image i at index i, its second form at imageCount + i. With 3 images, the second
    // form of image 1 is at index 4.
    r.images.assign(static_cast<size_t>(2) * images, 0);
    r.textures.assign(static_cast<size_t>(2) * images, TextureEntry{});
    s.imageNeeds.assign(static_cast<size_t>(images), 0);
  }
  // Sound entries start as failed loads, so that a scene left half loaded
  // releases no slot it never got.
  r.sounds.assign(static_cast<size_t>(sounds), -1);
  r.music.assign(static_cast<size_t>(music), MusicEntry{});
  r.maps.reserve(static_cast<size_t>(maps));
  r.saveNames.assign(static_cast<size_t>(saveNames), 0);
  r.fonts.assign(static_cast<size_t>(fonts), 0);
  return true;
}

// Step 3: the maps and the event data, in file order.
int32_t LoadMapsAndEventData() {
  const SceneLoaderTestSeams& h = g_sceneLoaderSeams;
  int32_t result = 0;
  bool tableLoaded = false;
  for (const SceneRecord& rec : g_sceneTable) {
    if (!InScene(rec)) continue;
    if (rec.code == kResMap) {
      std::unique_ptr<MapRecord> map = h.loadMapFile(ValueOf(rec));
      // A map that fails to load still takes a place in the list, so the numbers of the maps after
      // it do not shift.
      g_sceneResources.maps.push_back(map ? std::move(map) : std::make_unique<MapRecord>());
    } else if (rec.code == kResEventData) {
      // A later event data record replaces the table: its emitters' arrays go first.
      if (tableLoaded) h.freeEmitterArrays();
      h.loadEventDataFile(ValueOf(rec));
      // A file that failed left no table: there is nothing to expand.
      if (!g_fatal) h.loadIncludeEvents();
      // The arrays are allocated only after the include events are in, so that they are made for
      // the finished table.
      if (!g_fatal) {
        h.allocEmitterArrays();
        tableLoaded = true;
      } else {
        // The loop goes on, so later maps are still read, but the result stays -1. Clearing the
        // needs makes MarkImageNeeds return at once.
        result = -1;
        g_sceneLoader.imageNeeds.clear();
        g_sceneLoader.imageNeeds.shrink_to_fit();
      }
    }
  }
  return result;
}

// Step 4: which forms of each image the scene's objects draw.
void MarkImageNeeds() {
  if (g_sceneLoader.imageNeeds.empty()) return;
  const int32_t mode3D = g_options.mode3D;
  const int32_t n = g_objects.count();
  for (int32_t i = 0; i < n; ++i) {
    const ObjectRecord& rec = *g_objects.real(i);
    if (rec.kind() == kKindPlain) {
      MarkNeed(rec.dBMPID(), ImageNeedOfDrawKind(rec.dDrawFn(), mode3D));
    } else if (rec.kind() == kKindMapLayer) {
      // A map layer names a map, not an image, so the need is marked on the image that the map
      // uses. A layer whose map does not exist marks nothing.
      const MapRecord* map = SceneMap(rec.i(kMapLayerMapField));
      if (!map) continue;
      const int32_t kind = rec.dDrawFn();
      const int32_t bits = (kind == 4 || kind == 5) ? kNeedTexture | kNeedTextureAlpha
                           : mode3D == 1           ? kNeedTexture
                                                   : kNeedSurface;
      MarkNeed(map->imageNumber, bits);
    }
  }
}

void LoadImageRecord(const SceneRecord& rec, int32_t recordIndex) {
  SceneLoaderState& s = g_sceneLoader;
  SceneResources& r = g_sceneResources;
  const SceneLoaderTestSeams& h = g_sceneLoaderSeams;
  // Both image codes share one numbering in file order, the same one the objects use. The index
  // moves on for each image record, even one that nothing draws and that therefore loads no form.
  const int32_t i = s.imageIndex++;
  if (i < 0 || i >= r.imageCount) return;
  const int32_t need = static_cast<size_t>(i) < s.imageNeeds.size() ? s.imageNeeds[static_cast<size_t>(i)] : 0;
  const bool video = rec.code == kResImageVideo;
  const std::string name = ValueOf(rec);
  TextureEntry& tex = r.textures[static_cast<size_t>(i)];
  // A texture needs working 3D, and a video image gets one only when mode3D is 1. With mode3D 0, a
  // video image needed only as a texture loads no form at all.
  const bool wantTexture = (need & kNeedTexture) && g_engine.usable3D && (!video || g_options.mode3D == 1);
  if (wantTexture) {
    tex.slot = h.loadTexture(name, &tex.keepsAlpha);
    // The alpha result is kept only for system images that some object draws with texture alpha.
    if (video || !(need & kNeedTextureAlpha)) tex.keepsAlpha = 0;
  }
  if (need & kNeedSurface) r.images[static_cast<size_t>(i)] = h.loadImage(name, video ? 2 : 1);
  if (need & kNeedSecondForm) r.images[static_cast<size_t>(r.imageCount + i)] = h.loadImage(name, 1);
  tex.record = recordIndex;
}

void LoadMusicRecord(const SceneRecord& rec) {
  SceneLoaderState& s = g_sceneLoader;
  auto& music = g_sceneResources.music;
  if (s.nextMusic < 0 || s.nextMusic >= static_cast<int32_t>(music.size())) return;
  MusicEntry& e = music[static_cast<size_t>(s.nextMusic++)];
  const std::string value = ValueOf(rec);
  // The type is chosen from this copy, which is cut to the size of e.name, while the loaders get
  // the full value. The match is on text anywhere in the name and in all-lower or all-upper case
  // only: "a.Ogg" is opened as media.
  std::snprintf(e.name, sizeof e.name, "%s", value.c_str());
  if (Contains(e.name, ".ptcop") || Contains(e.name, ".pttune") || Contains(e.name, ".PTCOP") ||
      Contains(e.name, ".PTTUNE")) {
    e.type = kMusicPxtone;  // loaded when it is played
  } else if (Contains(e.name, ".ogg") || Contains(e.name, ".OGG")) {
    e.type = kMusicOgg;
    e.soundSlot = g_sceneLoaderSeams.loadOggStream(value, &e.stream);
  } else {
    e.type = kMusicMedia;
    e.mediaGroup = g_sceneLoaderSeams.openAudio(value);
    g_sceneLoaderSeams.resetAudioVolume(e.mediaGroup);
  }
}

// Step 5: one resource record.
void LoadNextRecord() {
  SceneLoaderState& s = g_sceneLoader;
  SceneResources& r = g_sceneResources;
  const SceneLoaderTestSeams& h = g_sceneLoaderSeams;
  int32_t found = -1;
  for (int32_t i = s.searchFrom; i < static_cast<int32_t>(g_sceneTable.size()); ++i) {
    if (InScene(g_sceneTable[static_cast<size_t>(i)])) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    // Ends the step even when done is below total, since the search can find no more records.
    s.step = 6;  // nothing left, whatever the count says
    return;
  }
  s.searchFrom = found + 1;
  char line[64];
  // Shows the records finished before this one: the first of 5 appears as [0/5].
  std::snprintf(line, sizeof line, "NowLoading...[%d/%d]", static_cast<int>(s.done), static_cast<int>(s.total));
  DrawLoadingLine(line);

  const SceneRecord& rec = g_sceneTable[static_cast<size_t>(found)];
  switch (rec.code) {
    case kResImageVideo:
    case kResImageSystem: LoadImageRecord(rec, found); break;
    case kResSound:
      if (s.nextSound < static_cast<int32_t>(r.sounds.size())) {
        const int32_t slot = h.loadSound(ValueOf(rec));
        r.sounds[static_cast<size_t>(s.nextSound++)] = slot;
        // A sound that fails to load is fatal only when sound is available. Without sound the
        // entry stays -1 but still takes its number, so later sounds keep theirs.
        if (slot == -1 && h.soundAvailable()) g_fatal = true;
      }
      break;
    case kResMusic: LoadMusicRecord(rec); break;
    case kResText: h.loadTextFile(ValueOf(rec)); break;
    case kResSaveName:
      // Save names and fonts keep the index of their record in g_sceneTable; nothing is loaded for
      // them here.
      if (s.nextSaveName < static_cast<int32_t>(r.saveNames.size()))
        r.saveNames[static_cast<size_t>(s.nextSaveName++)] = found;
      break;
    case kResFont:
      if (s.nextFont < static_cast<int32_t>(r.fonts.size())) r.fonts[static_cast<size_t>(s.nextFont++)] = found;
      break;
    default: break;  // maps and event data were read in step 3
  }
  ++s.done;
  if (s.done >= s.total) s.step = 6;
}

}  // namespace

// The entries are matched by position, so their order must follow the members of
// SceneLoaderTestSeams.
SceneLoaderTestSeams g_sceneLoaderSeams = {
    KeepCarriedObjectData,  // keepCarriedObjectData
    LoadMapFile,        // loadMapFile
    LoadEventDataFile,  // loadEventDataFile
    LoadIncludeEvents,  // loadIncludeEvents
    AllocEmitterArrays,
    FreeEmitterArrays,
    LoadImage,          // loadImage: elDraw::LoadObject
    LoadTexture,        // loadTexture: elDraw::LoadTextureWithAlphaMask
    elSound::LoadObject,     // loadSound
    SoundEnabled,            // soundAvailable
    elSound::LoadObjectOgg,  // loadOggStream
    elSound::OpenAudio,      // openAudio
    ResetMediaVolume,        // resetAudioVolume
    LoadTextFile,       // loadTextFile
    elDraw::DrawSystemLine,  // drawSystemText
    Present,            // presentFrame: elDraw::PresentFrame
};

// Maps a draw kind to the forms its image must be loaded in. Kind 0 needs a texture when mode3D is
// 1 and a surface otherwise; kind 2 needs a texture, or else a surface and the second form. Kinds
// 25 to 28 and 35 to 48 do not depend on the mode, and 37 and 40 need no image.
int32_t ImageNeedOfDrawKind(int32_t kind, int32_t mode3D) {
  const int32_t surfaceOrTexture = mode3D == 1 ? kNeedTexture : kNeedSurface;
  const int32_t bothOrTexture = mode3D == 1 ? kNeedTexture : kNeedSurface | kNeedSecondForm;
  switch (kind) {
    case 0: case 1: case 8: case 10: case 11: case 12: case 13: case 14: case 15:
    case 22: case 24: case 31: case 32: case 38: case 39:
      return surfaceOrTexture;
    case 25: case 26: return kNeedSurface;
    case 27: case 28: return kNeedSurface | kNeedTexture;
    case 35: case 36: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48:
      return kNeedTexture | kNeedTextureAlpha;
    case 37: case 40: return 0;
    default: return bothOrTexture;  // 2-7, 9, 16-21, 23, 29, 30, 33, 34 and any other value
  }
}

// Returns 0 while there is more to do, 1 when the scene is ready and -1 on failure. The first call
// runs steps 0 to 2, the second step 3, the third step 4 and the first record. A scene of 3
// records is therefore ready on the sixth call: two to prepare, three for records, one to finish.
int32_t LoadSceneStep() {
  SceneLoaderState& s = g_sceneLoader;
  switch (s.step) {
    case 0:
      // Runs before UnloadSceneData, while the old scene's object data is still in place.
      g_sceneLoaderSeams.keepCarriedObjectData();
      s.step = 1;
      [[fallthrough]];
    case 1:
      UnloadSceneData();
      s.step = 2;
      // The counters start again here, because step 5 carries them from call to call.
      s.total = s.done = s.searchFrom = s.imageIndex = 0;
      s.nextSound = s.nextMusic = s.nextSaveName = s.nextFont = 0;
      s.imageNeeds.clear();
      [[fallthrough]];
    case 2:
      if (!CountAndAllocate()) return -1;
      s.step = 3;
      return 0;
    case 3: {
      const int32_t result = LoadMapsAndEventData();
      s.step = 4;
      return result;
    }
    case 4:
      MarkImageNeeds();
      s.step = 5;
      [[fallthrough]];
    case 5:
      LoadNextRecord();
      return 0;
    case 6:
    default:
      s.imageNeeds.clear();
      s.imageNeeds.shrink_to_fit();
      if (g_engine.loadingLine != 0) {
        DrawLoadingLine("Initialize...         ");
        g_sceneLoaderSeams.presentFrame();
      }
      // Back to 0, so the next call starts a whole new load.
      s.step = 0;
      return 1;
  }
}

}  // namespace hv
