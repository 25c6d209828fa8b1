// Writers of save-file images for test fixtures, built field by field from
// the documented layout (independently of the player's own writer).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object_record.h"
#include "engine/object_table.h"
#include "particles/emitter_arrays.h"
#include "core/pad_record.h"
#include "support/temp_files.h"

namespace hv::test {

struct SaveSpec {
  int32_t scene = 1;
  std::array<int32_t, 100> globals{};
  EventDataHeader header{};  // count is set from records
  std::vector<ObjectRecord> records;
  EventDataTrailer trailer{};
};

// Scene number, globals, header, records and trailer; no blocks.
std::vector<uint8_t> SaveImage(const SaveSpec& spec);
// A 404-byte globals-only file.
std::vector<uint8_t> GlobalsOnlyImage(int32_t scene, const std::array<int32_t, 100>& globals);

// Block appenders.
void AppendParticleBlock(std::vector<uint8_t>& out, int32_t index, const std::vector<ParticleRecord>& particles);
void AppendPadBlock(std::vector<uint8_t>& out, const PadRecord (&pads)[kPadRecords]);
struct SavedMap {
  int32_t header[8];  // width, height, cell size, image, tiles per row, default tile, bounds
  std::vector<uint8_t> cells;
  int32_t flag = 0;
  std::vector<uint8_t> table = std::vector<uint8_t>(4096, 0);
};
// "SN" (with flag and table) or "SM" (without) over the given maps.
void AppendMapBlock(std::vector<uint8_t>& out, const std::vector<SavedMap>& maps, bool withAttributes);

// A live map list served to the save code through its map seams: FakeMaps()
// holds the maps, InstallFakeMaps() points g_saveMapSeams at them.
struct FakeMap {
  int32_t header[8]{};
  std::vector<uint8_t> cells;
  int32_t flag = 0;
  std::vector<uint8_t> table = std::vector<uint8_t>(4096, 0);
};
std::vector<FakeMap>& FakeMaps();
void InstallFakeMaps();

void AppendI32(std::vector<uint8_t>& out, int32_t v);
int32_t ReadI32At(const std::vector<uint8_t>& bytes, size_t offset);

// An emitter record (kind 15 unless paused) with ring size and trail length.
ObjectRecord Emitter(int32_t ringSize, int32_t trailLength, bool paused = false);

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh directory made the current one for the test's life (saves are
// written to the current directory).
class TempCwd {
 public:
  TempCwd() : scope_(dir_.path()) {}
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  CurrentDirScope scope_;
};

}  // namespace hv::test
