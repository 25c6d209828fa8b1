// Save files and the hand-over file.  One layout serves save slots, the
// in-place patches of the save-slot commands and the hand-over file of a
// restart: scene number, the 100 globals, the event data header, the object
// records, the trailer, then tagged blocks ("SP" particles of one emitter,
// "SN" every map, "SJ" the pad records; "SM" older maps, read only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/process_flags.h"
#include "engine/object_record.h"

namespace hv {

class ByteReader;
class ByteWriter;

// Byte offsets of the fixed part.
constexpr size_t kSaveGlobalsOffset = 4;
constexpr size_t kSaveHeaderOffset = 404;
constexpr size_t kSaveRecordsOffset = 428;
constexpr size_t kGlobalsOnlyBytes = 404;
constexpr size_t kSaveHeaderBytes = 24;
constexpr size_t kSaveTrailerBytes = 20;
constexpr size_t kParticleBytes = 40;
constexpr size_t kMapHeaderBytes = 32;
constexpr size_t kMapAttributeBytes = 4096;
constexpr size_t kPadBlockBytes = 7 * 184;

// The save slot picks the file name of a save (the save and load requests
// and the hand-over mark are in core/process_flags.h).
extern int32_t g_saveSlot;

// The file name of a save: name when given, else the slot's name.
std::string SaveFileName(const char* name);
// The slot's name: the s-th 800 record of the current scene, else "save<s>.dat".
std::string SlotFileName(int32_t slot);

// The path a save name is opened by (names use backslashes as separators).
std::string SaveFilePath(const std::string& name);

// Writes the whole state; 1 written, 0 failed (the previous file is kept).
int WriteSaveFile(const char* name = nullptr);
// Reads a save into the live state; 1 read, 0 failed.  A file that does not
// fit the table, or whose fixed part is cut short, changes nothing.
int LoadSaveFile(const char* name = nullptr);
// The same from a file image.
int LoadSaveImage(std::span<const uint8_t> image);
// The one write of the hand-over file (kHandOverFileName) for a restart:
// through write (the save writer; the frame loop passes its test seam),
// once, and not while a scene is loading or after the runtime has been
// released.  True when the file has been written, now or before.
bool WriteHandOverFile(int (*write)(const char* name) = WriteSaveFile);
// Reads the scene number a restart stored first in the hand-over file,
// through the same name resolution as the write; false when the file cannot
// be read or is shorter than the number.
bool ReadHandOverScene(int32_t& scene);

// The whole state as a save file image.
std::vector<uint8_t> BuildSaveImage();

// Where the parts of a save file image lie.
struct SaveLayout {
  int32_t scene = 0;
  bool globalsOnly = false;  // scene <= 0 and no room for a header
  int32_t count = 0;         // the file's record count N
  size_t blocksOffset = 0;   // first byte after the trailer
};
// Splits an image into its fixed parts; false when the fixed part is cut
// short or the record count is negative.  A file of scene <= 0 that ends
// before a header is a globals-only file.
bool ParseSaveLayout(std::span<const uint8_t> image, SaveLayout& layout);

// The maps as the save blocks see them.  Test seams: the defaults serve the
// scene's map list; the save file tests and fuzz target install maps of
// their own (tests/support/save_writer's InstallFakeMaps).
struct SaveMapView {
  int32_t header[8];      // width, height, cell size, image, tiles per row, default tile, bounds
  uint8_t* cells;
  size_t cellCount;       // bytes at cells (width x height for a whole map)
  int32_t* attributeFlag;
  uint8_t* attributes;    // 4096 bytes
};
struct SaveMapTestSeams {
  int32_t (*count)();
  bool (*map)(int32_t index, SaveMapView& out);
};
extern SaveMapTestSeams g_saveMapSeams;

// Block bodies, shared with the tests.
void WriteMapBlock(ByteWriter& out);
bool ReadMapBlock(ByteReader& in, bool withAttributes);
bool ReadParticleBlock(ByteReader& in);

}  // namespace hv
