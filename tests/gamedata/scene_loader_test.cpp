/*
 * Steps the scene loader through small scenes while stubs take the place of subsystems it calls,
 * and checks the order of those calls and the tables left behind. A test fills g_sceneTable with
 * records and g_fileRecords with the objects the event data is to yield, calls LoadSceneStep until
 * it returns nonzero, then reads g_calls and g_sceneResources. The state is global, so the fixture
 * resets it and installs the stubs before a test, and unloads while they are still in place.
 */
#include "gamedata/scene_loader.h"
#include "core/running_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/image_table.h"
#include "engine/engine_state.h"
#include "engine/object_table.h"
#include "gamedata/scene_file.h"
#include "gamedata/scene_unload.h"
#include "core/pad_record.h"
#include "core/runtime_options.h"
#include "core/system.h"
#include "support/records.h"
#include "shell/process_state.h"

namespace hv {
namespace {

// Everything the loader and the unload hand to other subsystems, in order.
std::vector<std::string> g_calls;
std::vector<ObjectRecord> g_fileRecords;  // what the event data "file" holds
bool g_eventDataFails = false;
// Shared by images, textures and sounds, so slot numbers also show load order. Starting at 100
// keeps them apart from 0, which marks a form that was not loaded, and from the internal slot 2
// used in the unload test.
int32_t g_nextSlot = 100;
// The image number that LoadMap puts into the maps it returns; it ties a map layer to an image.
int32_t g_mapImage = 0;
bool g_soundAvailable = true;

void Log(const std::string& s) { g_calls.push_back(s); }

void Keep() { Log("keep"); }
std::unique_ptr<MapRecord> LoadMap(const std::string& name) {
  Log("map " + name);
  auto m = std::make_unique<MapRecord>();
  m->imageNumber = g_mapImage;
  return m;
}
// On failure it leaves what the loader has to cope with: no objects and g_fatal set. Otherwise
// g_objects is sized first, because the copy writes to records by index.
void LoadEvents(const std::string& name) {
  Log("events " + name);
  if (g_eventDataFails) {
    g_objects.clear();
    g_fatal = true;
    return;
  }
  g_objects.allocate(static_cast<int32_t>(g_fileRecords.size()));
  for (size_t i = 0; i < g_fileRecords.size(); ++i) g_objects.records[i] = g_fileRecords[i];
}
void Includes() { Log("includes"); }
void Alloc() { Log("alloc emitters"); }
void Free() { Log("free emitters"); }
int32_t LoadImage(const std::string& name, int32_t kind) {
  Log("image " + name + " kind " + std::to_string(kind));
  return g_nextSlot++;
}
// Reports alpha as kept whatever the name, so a keepsAlpha of 0 in g_sceneResources can only come
// from the loader's own decision.
int32_t LoadTexture(const std::string& name, int32_t* keepsAlpha) {
  Log("texture " + name);
  *keepsAlpha = 1;
  return g_nextSlot++;
}
// A failure returns -1 without using up a slot, so the sound after bad.wav gets the next number in
// line.
int32_t LoadSound(const std::string& name) {
  Log("sound " + name);
  return name == "bad.wav" ? -1 : g_nextSlot++;
}
bool SoundAvailable() { return g_soundAvailable; }
// The fixed slot 7 lies outside the counter's range, which lets the release list tell a stream's
// slot from a sound's.
int32_t LoadOgg(const std::string& name, OggStream** stream) {
  Log("ogg " + name);
  *stream = nullptr;
  return 7;
}
int16_t OpenAudio(const std::string& name) {
  Log("media " + name);
  return 5;
}
void ResetVolume(int16_t g) { Log("volume " + std::to_string(g)); }
void LoadText(const std::string& name) { Log("text " + name); }
void DrawText(int32_t x, int32_t y, const char* text) {
  Log("draw " + std::to_string(x) + "," + std::to_string(y) + " " + text);
}
void Present() { Log("present"); }
void ReleaseSound(int32_t slot) { Log("release sound " + std::to_string(slot)); }
void ReleaseGroup(int32_t g) { Log("release group " + std::to_string(g)); }
void Seed(uint32_t s) { Log("seed " + std::to_string(s)); }
void Parity(int32_t p) { Log("parity " + std::to_string(p)); }
// Logs nothing, so releasing a tune leaves no entry in the call lists compared below.
void NoTune() {}

SceneRecord Rec(uint32_t scene, int32_t code, const char* value) {
  SceneRecord r{};
  r.scene = scene;
  r.code = code;
  std::snprintf(r.value, sizeof r.value, "%s", value);
  return r;
}

// The image number and draw kind set here decide which forms of which image the loader fetches.
ObjectRecord Plain(int32_t image, int32_t drawKind) {
  ObjectRecord r = test::PlainObject();
  r.set_dBMPID(image);
  r.set_dDrawFn(drawKind);
  return r;
}

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLoader_ = g_sceneLoaderSeams;
    savedUnload_ = g_sceneUnloadSeams;
    savedOptions_ = g_options;
    g_sceneLoaderSeams = SceneLoaderTestSeams{Keep,  LoadMap,        LoadEvents,  Includes,   Alloc,       Free,
                                          LoadImage, LoadTexture, LoadSound, SoundAvailable, LoadOgg, OpenAudio,
                                          ResetVolume, LoadText, DrawText, Present};
    // These seams are replaced one by one, so the others in the struct keep their values, unlike
    // the loader's, which are assigned as a whole.
    g_sceneUnloadSeams.releaseSound = ReleaseSound;
    g_sceneUnloadSeams.releaseMediaGroup = ReleaseGroup;
    g_sceneUnloadSeams.freeEmitterArrays = Free;
    g_sceneUnloadSeams.seedRandom = Seed;
    g_sceneUnloadSeams.setFrameParity = Parity;
    g_sceneUnloadSeams.releaseTune = NoTune;
    g_calls.clear();
    g_fileRecords.clear();
    g_eventDataFails = false;
    g_soundAvailable = true;
    g_nextSlot = 100;
    g_mapImage = 0;
    ResetProcessState();
    g_sceneTable.clear();
    g_sceneLoader = SceneLoaderState{};
    // Records of other scenes in the table are therefore ignored by the loader.
    g_running.scene = 1;
    g_options.mode3D = 0;
    g_options.gameHeight = 480;
  }
  void TearDown() override {
    g_sceneLoaderSeams.freeEmitterArrays = Free;
    // Must run before the seams are restored: the slots came from the stubs, and their release has
    // to go back to the stubs too.
    UnloadSceneData();
    g_sceneLoaderSeams = savedLoader_;
    g_sceneUnloadSeams = savedUnload_;
    ResetProcessState();
    g_options = savedOptions_;
    g_sceneTable.clear();
  }

  // Runs the loader until it finishes; the results of every call.
  std::vector<int32_t> RunToEnd() {
    // A result of 0 means call again, 1 means loaded and -1 means failed. The limit of 1000 calls
    // stops a loader that never finishes; the last result is then 0, which fails a check for 1.
    std::vector<int32_t> results;
    for (int guard = 0; guard < 1000; ++guard) {
      const int32_t r = LoadSceneStep();
      results.push_back(r);
      if (r != 0) break;
    }
    return results;
  }
  // Keeps call order. Searching backwards from position 0 can match only at the start of the
  // string, so this is a prefix test.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : g_calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  SceneLoaderTestSeams savedLoader_;
  SceneUnloadTestSeams savedUnload_;
  RuntimeOptions savedOptions_;
};

// The first call covers steps 0 to 2, the second loads the event data, the third handles the
// scene's single record and the fourth finishes. The seed and parity entries are those
// UnloadSceneData logs, so the old scene is cleared after "keep" and before new data is loaded.
TEST_F(SceneLoaderTest, AnEventDataOnlySceneTakesFourCalls) {
  g_sceneTable = {Rec(0, 10000, "title"), Rec(1, 600, "a.evt")};
  EXPECT_EQ(RunToEnd(), (std::vector<int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"keep", "seed 1", "parity 1", "events a.evt", "includes",
                                               "alloc emitters"}));
  EXPECT_EQ(g_sceneLoader.step, 0);
  EXPECT_TRUE(g_objects.loaded());
}

// The check comes in the very first call: it stops at step 2 with no image counted, though the
// scene has an image record. The event data of scene 2 does not help scene 1.
TEST_F(SceneLoaderTest, WithoutEventDataTheSceneFailsBeforeAllocating) {
  g_sceneTable = {Rec(1, 100, "a.bmp"), Rec(1, 200, "a.wav"), Rec(2, 600, "b.evt")};
  EXPECT_EQ(LoadSceneStep(), -1);
  EXPECT_EQ(g_sceneLoader.step, 2);
  EXPECT_EQ(g_sceneResources.imageCount, 0);
  EXPECT_TRUE(g_sceneResources.images.empty());
  EXPECT_TRUE(g_sceneResources.sounds.empty());
  EXPECT_TRUE(CallsStartingWith("events").empty());
}

TEST_F(SceneLoaderTest, TheLoadingLineCountsOneRecordPerFrame) {
  g_engine.loadingLine = 1;
  g_sceneTable.push_back(Rec(1, 600, "a.evt"));
  for (int i = 0; i < 9; ++i) g_sceneTable.push_back(Rec(1, 800, "save.dat"));
  g_sceneTable.push_back(Rec(2, 800, "other.dat"));
  const std::vector<int32_t> results = RunToEnd();
  EXPECT_EQ(results.size(), 2u + 10u + 1u);  // steps 0-2, step 3, ten records, step 6
  EXPECT_EQ(results.back(), 1);
  std::vector<std::string> expected;
  // The number is the count of records already done, so it runs from 0 to 9 and never shows 10/10.
  // The total of 10 leaves out the record of scene 2.
  for (int i = 0; i < 10; ++i) expected.push_back("draw 4,467 NowLoading...[" + std::to_string(i) + "/10]");
  expected.push_back("draw 4,467 Initialize...         ");
  EXPECT_EQ(CallsStartingWith("draw"), expected);
  EXPECT_EQ(CallsStartingWith("present"), std::vector<std::string>{"present"});
  ASSERT_EQ(g_sceneResources.saveNames.size(), 9u);
  // Save names are kept as indexes into g_sceneTable; the event data is record 0, so the nine
  // names are records 1 to 9.
  EXPECT_EQ(g_sceneResources.saveNames[0], 1);
  EXPECT_EQ(g_sceneResources.saveNames[8], 9);

  g_calls.clear();
  g_engine.loadingLine = 0;
  RunToEnd();
  EXPECT_TRUE(CallsStartingWith("draw").empty());
  EXPECT_TRUE(CallsStartingWith("present").empty());
}

TEST_F(SceneLoaderTest, ImagesAreNumberedAcrossMusicAndLoadedInTheFormsTheirObjectsNeed) {
  g_sceneTable = {Rec(1, 100, "zero.bmp"), Rec(1, 300, "song.mid"), Rec(3, 100, "elsewhere.bmp"),
                  Rec(1, 110, "one.png"),  Rec(1, 100, "two.bmp"),  Rec(1, 100, "three.bmp"),
                  Rec(1, 600, "a.evt"),    Rec(1, 110, "four.png")};
  g_fileRecords = {Plain(0, 0),  // surface form only
                   Plain(1, 2),  // both forms
                   Plain(2, 37), Plain(2, 40),  // no forms: never loaded
                   Plain(3, 27),  // surface and texture (no 3D: no texture)
                   Plain(4, 99),  // out-of-table draw kind: both forms
                   Plain(57, 0), Plain(-1, 0)};  // images the scene lacks mark nothing
  // Draw kind 2 gives image 1 both forms, so the single load of three.bmp below shows that this
  // record was passed over.
  ObjectRecord stoppedProgram = test::Program({});
  stoppedProgram.set_dBMPID(3);
  stoppedProgram.set_dDrawFn(2);  // not a plain object: marks nothing
  g_fileRecords.push_back(stoppedProgram);
  RunToEnd();
  EXPECT_EQ(g_sceneResources.imageCount, 5);
  EXPECT_EQ(CallsStartingWith("image"),
            (std::vector<std::string>{"image zero.bmp kind 2", "image one.png kind 1", "image one.png kind 1",
                                      "image three.bmp kind 2", "image four.png kind 1", "image four.png kind 1"}));
  EXPECT_TRUE(CallsStartingWith("texture").empty());
  const auto& img = g_sceneResources.images;
  ASSERT_EQ(img.size(), 10u);
  // Five images take ten entries: the first form of image n is at n and the second at 5 + n. Image
  // 1 thus has 101 at index 1 and 102 at index 6, and both its forms are loaded before image 3
  // gets 103.
  EXPECT_EQ(img, (std::vector<int32_t>{100, 101, 0, 103, 104, 0, 102, 0, 0, 105}));
  EXPECT_EQ(SceneImageSlot(1, false), 101);
  EXPECT_EQ(SceneImageSlot(1, true), 102);
  // An image that exists but was not loaded gives 0, while a number outside 0 to 4 gives -1.
  EXPECT_EQ(SceneImageSlot(2, false), 0);
  EXPECT_EQ(SceneImageSlot(5, false), -1);
  EXPECT_EQ(SceneImageSlot(-1, true), -1);
  EXPECT_EQ(g_sceneResources.textures[3].record, 5);  // the scene record that named image 3
}

// Three runs over the same table change just the 3D mode and the device flag, so the differences
// in texture loads come from those two settings.
TEST_F(SceneLoaderTest, TexturesFollowTheThreeDModeAndTheRecordKind) {
  g_engine.usable3D = 1;
  g_sceneTable = {Rec(1, 100, "video.bmp"), Rec(1, 110, "system.png"), Rec(1, 110, "keyed.png"),
                  Rec(1, 600, "a.evt")};
  g_fileRecords = {Plain(0, 41), Plain(1, 41), Plain(2, 0)};
  // 3D mode 0 with a usable device: kind 41 gets a texture from a 110 record only.
  RunToEnd();
  EXPECT_EQ(CallsStartingWith("texture"), std::vector<std::string>{"texture system.png"});
  EXPECT_EQ(g_sceneResources.textures[1].keepsAlpha, 1);  // need bit 8 keeps the alpha
  EXPECT_EQ(SceneTextureSlot(0), 0);

  // 3D mode 1: both records make textures; kind 0 asks for the texture form only.
  g_calls.clear();
  g_options.mode3D = 1;
  RunToEnd();
  EXPECT_EQ(CallsStartingWith("texture"),
            (std::vector<std::string>{"texture video.bmp", "texture system.png", "texture keyed.png"}));
  EXPECT_TRUE(CallsStartingWith("image").empty());
  EXPECT_EQ(g_sceneResources.textures[0].keepsAlpha, 0);  // a 100 record never keeps it
  EXPECT_EQ(g_sceneResources.textures[2].keepsAlpha, 0);  // no need bit 8

  // Without a usable device no texture is made.
  g_calls.clear();
  // mode3D is still 1 from the run before, so the missing device alone rules out the textures.
  g_engine.usable3D = 0;
  RunToEnd();
  EXPECT_TRUE(CallsStartingWith("texture").empty());
}

// The layer's own image number is 0, yet tiles.bmp, image 1, is the one loaded: the need follows
// the imageNumber of the map that the layer names. The maps therefore have to be loaded before the
// needs are worked out.
TEST_F(SceneLoaderTest, MapLayersMarkTheirMapsImage) {
  g_mapImage = 1;
  g_sceneTable = {Rec(1, 100, "a.bmp"), Rec(1, 100, "tiles.bmp"), Rec(1, 500, "m.map"), Rec(1, 600, "a.evt")};
  ObjectRecord layer = Plain(0, 0);
  layer.set_kind(kKindMapLayer);
  layer.set_b(0, 0);  // map 0
  ObjectRecord badLayer = layer;
  badLayer.set_b(0, 9);  // no such map: marks nothing
  g_fileRecords = {layer, badLayer};
  RunToEnd();
  EXPECT_EQ(CallsStartingWith("map"), std::vector<std::string>{"map m.map"});
  EXPECT_EQ(CallsStartingWith("image"), std::vector<std::string>{"image tiles.bmp kind 2"});
  ASSERT_NE(SceneMap(0), nullptr);
  EXPECT_EQ(SceneMap(1), nullptr);
}

// The end of the name decides the type, regardless of case: "tune.ogg.ptcop" is not taken for an
// ogg, while "LOOP.OGG" is. A failed sound stays in the list as -1, so c.wav remains sound 2
// instead of moving down to 1.
TEST_F(SceneLoaderTest, MusicTypesByNameAndFailedSoundsKeepTheirPlace) {
  g_sceneTable = {Rec(1, 600, "a.evt"), Rec(1, 300, "tune.ogg.ptcop"), Rec(1, 300, "LOOP.OGG"),
                  Rec(1, 300, "movie.mpg"), Rec(1, 200, "a.wav"), Rec(1, 200, "bad.wav"), Rec(1, 200, "c.wav")};
  g_soundAvailable = false;
  RunToEnd();
  const auto& m = g_sceneResources.music;
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].type, kMusicPxtone);
  EXPECT_STREQ(m[0].name, "tune.ogg.ptcop");
  EXPECT_EQ(m[1].type, kMusicOgg);
  EXPECT_EQ(m[1].soundSlot, 7);
  EXPECT_EQ(m[2].type, kMusicMedia);
  EXPECT_EQ(m[2].mediaGroup, 5);
  EXPECT_EQ(CallsStartingWith("ogg"), std::vector<std::string>{"ogg LOOP.OGG"});
  EXPECT_EQ(CallsStartingWith("volume"), std::vector<std::string>{"volume 5"});
  EXPECT_EQ(g_sceneResources.sounds, (std::vector<int32_t>{100, -1, 101}));
  EXPECT_FALSE(g_fatal);  // sound unavailable: the scene loads on silently

  // With sound available a failed sound is fatal, but the load still completes.
  g_calls.clear();
  g_soundAvailable = true;
  EXPECT_EQ(RunToEnd().back(), 1);
  EXPECT_TRUE(g_fatal);

  // The unload releases every sound but the failed one, and the streams' slots.
  g_calls.clear();
  UnloadSceneData();
  // The slot counter was not reset between the two loads, so the second gave a.wav 102 and c.wav
  // 103. Music is released before the sounds.
  EXPECT_EQ(CallsStartingWith("release"),
            (std::vector<std::string>{"release sound 7", "release group 5", "release sound 102",
                                      "release sound 103"}));
}

// The first call passes because an event data record exists; the file itself is tried in the
// second, which ends in -1.
TEST_F(SceneLoaderTest, AMissingEventDataFileFailsWithoutTheIncludePass) {
  g_eventDataFails = true;
  g_sceneTable = {Rec(1, 100, "a.bmp"), Rec(1, 600, "missing.evt"), Rec(1, 500, "after.map")};
  EXPECT_EQ(LoadSceneStep(), 0);
  EXPECT_EQ(LoadSceneStep(), -1);
  EXPECT_TRUE(CallsStartingWith("includes").empty());
  EXPECT_TRUE(CallsStartingWith("alloc").empty());
  EXPECT_EQ(CallsStartingWith("map"), std::vector<std::string>{"map after.map"});  // the walk goes on
  EXPECT_TRUE(g_sceneLoader.imageNeeds.empty());
}

// The emitter arrays of the first event data are freed before the second is loaded, and the
// include pass and the allocation run again for it. Texts follow in table order after both,
// because they are handled in the later calls for single records.
TEST_F(SceneLoaderTest, ALaterEventDataOrTextRecordReplacesTheEarlierOne) {
  g_sceneTable = {Rec(1, 600, "first.evt"), Rec(1, 700, "a.txt"), Rec(1, 600, "second.evt"),
                  Rec(1, 700, "b.txt")};
  EXPECT_EQ(RunToEnd().back(), 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"keep", "seed 1", "parity 1", "events first.evt", "includes",
                                               "alloc emitters", "free emitters", "events second.evt",
                                               "includes", "alloc emitters", "text a.txt", "text b.txt"}));
}

TEST_F(SceneLoaderTest, UnloadReleasesTheScenesSlotsAndResetsPerSceneState) {
  g_engine.recordingSeed = 1234;
  g_sceneTable = {Rec(1, 100, "a.bmp"), Rec(1, 600, "a.evt")};
  g_fileRecords = {Plain(0, 2)};
  RunToEnd();
  // Draw kind 2 asked for both forms, hence slots 100 and 101. The image stub only hands out
  // numbers, so the table entries are filled by hand to give the unload something to clear.
  for (int32_t slot : {100, 101}) {
    ImageTable[slot].surface = std::make_unique<platform::Surface>(4, 4, platform::PixelFormat::XRGB8888);
    std::strcpy(ImageTable[slot].name, "a.bmp");
    ImageTable[slot].width = 4;
  }
  ImageTable[2].surface = std::make_unique<platform::Surface>(4, 4, platform::PixelFormat::XRGB8888);
  g_sceneResources.images.push_back(2);  // an internal slot in the list is never freed
  g_pads[1].x = 500;
  g_pads[1].logical[3] = 1;
  g_pads[1].physical[3] = 1;
  g_pads[1].mapMask[3] = 6;
  g_pads[6].y = -1000;

  g_calls.clear();
  UnloadSceneData();
  EXPECT_EQ(ImageTable[100].surface, nullptr);
  EXPECT_EQ(ImageTable[101].name[0], '\0');
  EXPECT_EQ(ImageTable[101].width, 0);
  EXPECT_NE(ImageTable[2].surface, nullptr);
  // The unload left this surface in the global table, so the test has to drop it itself.
  ImageTable[2].surface.reset();
  EXPECT_EQ(g_sceneResources.imageCount, 0);
  EXPECT_EQ(SceneImageSlot(0, false), -1);  // no images after the unload
  EXPECT_FALSE(g_objects.loaded());
  EXPECT_EQ(g_pads[1].x, 0);
  // Position and logical buttons belong to the scene and are cleared; the physical state and the
  // button mapping survive it.
  EXPECT_EQ(g_pads[1].logical[3], 0);
  EXPECT_EQ(g_pads[1].physical[3], 1);
  EXPECT_EQ(g_pads[1].mapMask[3], 6);
  EXPECT_EQ(g_pads[6].y, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"free emitters", "seed 1234", "parity 1"}));

  // A second unload has nothing left to release.
  g_calls.clear();
  UnloadSceneData();
  // Seeding and parity run on each unload, but the emitter arrays are freed only when there is a
  // loaded scene to free them for.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"seed 1234", "parity 1"}));
}

}  // namespace
}  // namespace hv
