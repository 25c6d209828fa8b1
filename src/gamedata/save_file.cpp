/*
 * Turns the live state into one byte image and back, for save slots and the restart hand-over
 * alike. BuildSaveImage gathers the parts and WriteSaveFile stores them. On the way back
 * ParseSaveLayout checks the fixed part before LoadSaveImage changes anything, then a scan for
 * tags hands each block body to its reader. Maps are reached through g_saveMapSeams, and the
 * emitter arrays must be rebuilt before particle blocks are read into them.
 */
#include "gamedata/save_file.h"
#include "core/running_state.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/object_table.h"
#include "engine/variables.h"
#include "gamedata/scene_file.h"
#include "engine/scene_resources.h"
#include "particles/emitter_arrays.h"
#include "platform/byte_reader.h"
#include "platform/paths.h"
#include "core/pad_record.h"
#include "core/runtime_options.h"
#include "core/process_flags.h"

namespace hv {

static_assert(std::endian::native == std::endian::little, "records are copied as little-endian bytes");

int32_t g_saveSlot = 0;

namespace {

int32_t SceneMapCount() { return static_cast<int32_t>(g_sceneResources.maps.size()); }
// The header is a copy, but cells, flag and attributes point into the live map: ReadMapBlock loads
// a map by writing through them.
bool SceneMapView(int32_t i, SaveMapView& v) {
  MapRecord* m = SceneMap(i);
  if (!m) return false;
  const int32_t header[8] = {m->width,       m->height,      m->cellSize,   m->imageNumber,
                             m->tilesPerRow, m->defaultTile, m->boundWidth, m->boundHeight};
  std::memcpy(v.header, header, sizeof header);
  v.cells = m->cells.data();
  v.cellCount = m->cells.size();
  v.attributeFlag = &m->attributeFlag;
  v.attributes = m->attributes;
  return true;
}

bool IsEmitter(const ObjectRecord& r) {
  return r.kind() == kKindEmitterRunning || r.kind() == kKindEmitterPaused;
}

// Multiplies in 64 bits, since a header read from a file may hold 65536 x 65536, which would wrap
// to 0 in 32. A side of 0 or less gives no cells.
int64_t MapCells(const int32_t* header) {
  return (header[0] > 0 && header[1] > 0) ? int64_t{header[0]} * header[1] : 0;
}

}  // namespace

SaveMapTestSeams g_saveMapSeams{SceneMapCount, SceneMapView};

std::string SaveFilePath(const std::string& name) { return platform::ResolveDataPath("", name); }

// Slots count from 0 over the scene's 800 records: with two of them, slot 1 takes the second value
// and slot 2 falls back to "save2.dat". A negative slot takes the fallback too.
std::string SlotFileName(int32_t slot) {
  if (slot >= 0) {
    const std::vector<int32_t> names =
        SceneRecordsOf(static_cast<uint32_t>(g_running.scene), {kResSaveName});
    if (slot < static_cast<int64_t>(names.size())) {
      const SceneRecord& r = g_sceneTable[static_cast<size_t>(names[static_cast<size_t>(slot)])];
      return std::string(r.value, strnlen(r.value, 127));
    }
  }
  return "save" + std::to_string(slot) + ".dat";
}

std::string SaveFileName(const char* name) {
  if (name) return std::string(name, strnlen(name, 127));
  return SlotFileName(g_saveSlot);
}

void WriteMapBlock(ByteWriter& out) {
  const int32_t n = g_saveMapSeams.count();
  for (int32_t i = 0; i < n; ++i) {
    SaveMapView m{};
    if (!g_saveMapSeams.map(i, m)) continue;
    for (int32_t h : m.header) out.i32(h);
    // A map whose cells fall short of its size is written out with zeros.
    const size_t cells = static_cast<size_t>(MapCells(m.header));
    const size_t have = std::min(cells, m.cellCount);
    out.write(m.cells, have);
    for (size_t k = have; k < cells; ++k) out.u8(0);
    out.i32(*m.attributeFlag);
    out.write(m.attributes, kMapAttributeBytes);
  }
}

// Reads one map per live map, in list order: cells are taken only by a
// live map of the same size and image; flag and table are taken always.
bool ReadMapBlock(ByteReader& in, bool withAttributes) {
  const int32_t n = g_saveMapSeams.count();
  for (int32_t i = 0; i < n; ++i) {
    int32_t header[8];
    for (int32_t& h : header)
      if (!in.i32(h)) return false;
    if (header[0] < 0 || header[1] < 0) return false;
    const int64_t cells = MapCells(header);
    // Tested before the cells are read or skipped, so a damaged size ends the block instead of
    // running past the image.
    if (static_cast<uint64_t>(cells) > in.remaining()) return false;
    SaveMapView m{};
    const bool live = g_saveMapSeams.map(i, m);
    if (live && m.header[0] == header[0] && m.header[1] == header[1] && m.header[3] == header[3] &&
        m.cellCount == static_cast<size_t>(cells)) {
      in.read(m.cells, static_cast<size_t>(cells));
    } else {
      // A map that does not match is stepped over by the file's own size, which keeps the reader
      // in line with what follows.
      in.skip(static_cast<size_t>(cells));
    }
    if (!withAttributes) continue;
    int32_t flag;
    if (!in.i32(flag)) return false;
    if (live) *m.attributeFlag = flag;
    if (in.remaining() < kMapAttributeBytes) {
      // The flag was already taken from the file; without a whole table behind it, it is cleared
      // again.
      if (live) *m.attributeFlag = 0;
      return false;
    }
    if (live) {
      in.read(m.attributes, kMapAttributeBytes);
    } else {
      in.skip(kMapAttributeBytes);
    }
  }
  return true;
}

// One emitter's particles: taken when the record is still an emitter with a
// ring of exactly that many elements; each trail collapses onto its particle.
bool ReadParticleBlock(ByteReader& in) {
  int32_t index, k;
  if (!in.i32(index) || !in.i32(k)) return false;
  if (k < 0 || static_cast<uint64_t>(k) * kParticleBytes > in.remaining()) return false;
  const std::span<const uint8_t> body = in.rest().first(static_cast<size_t>(k) * kParticleBytes);
  // Stepping over the body first leaves the reader at the next tag however the block ends. The
  // mismatches below return true: the particles are dropped and the load goes on.
  in.skip(body.size());
  ObjectRecord* r = g_objects.real(index);
  if (!r || !IsEmitter(*r) || r->i(emitterf::ringSize) != k) return true;
  std::span<ParticleRecord> ring = EmitterRing(index);
  if (ring.size() != static_cast<size_t>(k)) return true;
  for (size_t e = 0; e < ring.size(); ++e) {
    std::memcpy(&ring[e], body.data() + e * kParticleBytes, kParticleBytes);
    // The file holds the ring but no trail points, so the saved trail value cannot be kept.
    ring[e].trail = 0;
    for (TrailPoint& p : ParticleTrail(index, static_cast<int64_t>(e))) p = TrailPoint{ring[e].x, ring[e].y};
  }
  return true;
}

std::vector<uint8_t> BuildSaveImage() {
  ByteWriter out;
  const int32_t n = g_objects.count();
  out.i32(g_running.scene);
  for (int32_t g : GlobalVariables) out.i32(g);
  // The count is set in a copy, so the file states the records really written and the live header
  // stays as it is.
  EventDataHeader header = g_eventHeader;
  header.count = n;
  out.write(&header, sizeof header);
  if (n > 0) out.write(g_objects.records.data(), static_cast<size_t>(n) * kRecordBytes);
  out.write(&g_eventTrailer, sizeof g_eventTrailer);
  for (int32_t i = 0; i < n; ++i) {
    if (!IsEmitter(g_objects.records[static_cast<size_t>(i)])) continue;
    const std::span<ParticleRecord> ring = EmitterRing(i);
    out.write("SP", 2);
    out.i32(i);
    out.i32(static_cast<int32_t>(ring.size()));
    out.write(ring.data(), ring.size() * kParticleBytes);
  }
  out.write("SN", 2);
  WriteMapBlock(out);
  out.write("SJ", 2);
  out.write(g_pads, sizeof g_pads);
  return std::move(out.bytes());
}

bool ParseSaveLayout(std::span<const uint8_t> image, SaveLayout& layout) {
  ByteReader in(image);
  layout = SaveLayout{};
  if (!in.i32(layout.scene) || image.size() < kGlobalsOnlyBytes) return false;
  int32_t count = -1;
  // Dividing the room by the record size avoids multiplying an unchecked count. An image of 448
  // bytes (428 + 20) leaves no room for records and passes with a count of 0 alone.
  bool full = image.size() >= kSaveRecordsOffset + kSaveTrailerBytes && in.seek(kSaveHeaderOffset) &&
              in.i32(count) && count >= 0 &&
              static_cast<uint64_t>(count) <= (image.size() - kSaveRecordsOffset - kSaveTrailerBytes) / kRecordBytes;
  if (full) {
    layout.count = count;
    layout.blocksOffset = kSaveRecordsOffset + static_cast<size_t>(count) * kRecordBytes + kSaveTrailerBytes;
    return true;
  }
  if (layout.scene > 0) return false;
  layout.globalsOnly = true;
  // With the offset at the end of the image, the block scan in LoadSaveImage finds nothing to
  // read.
  layout.blocksOffset = image.size();
  return true;
}

int WriteSaveFile(const char* name) {
  const std::vector<uint8_t> image = BuildSaveImage();
  return WriteFileAtomically(SaveFilePath(SaveFileName(name)), image) ? 1 : 0;
}

int LoadSaveFile(const char* name) {
  std::vector<uint8_t> image;
  if (!ReadWholeFile(SaveFilePath(SaveFileName(name)), image)) return 0;
  return LoadSaveImage(image);
}

int LoadSaveImage(std::span<const uint8_t> image) {
  SaveLayout layout;
  if (!ParseSaveLayout(image, layout)) return 0;
  const int32_t capacity = g_objects.count();
  if (!layout.globalsOnly && layout.count > capacity) return 0;

  // The live state changes from here on, so a 0 returned for a damaged block leaves the fixed part
  // already replaced. The new arrays are allocated once the file's records are in, because
  // ReadParticleBlock needs rings to fill.
  FreeEmitterArrays();
  ByteReader in(image);
  in.i32(g_running.scene);
  for (int32_t& g : GlobalVariables) in.i32(g);
  if (!layout.globalsOnly) {
    in.read(&g_eventHeader, sizeof g_eventHeader);
    g_objects.records.resize(static_cast<size_t>(layout.count) + 1);
    in.read(g_objects.records.data(), static_cast<size_t>(layout.count) * kRecordBytes);
    in.read(&g_eventTrailer, sizeof g_eventTrailer);
  }
  AllocEmitterArrays();

  in.seek(layout.blocksOffset);
  uint8_t c, tag;
  // Blocks may come in any order, and bytes that form no known tag are passed over. Each reader
  // must consume exactly its body, or the scan would search for tags inside data.
  while (in.u8(c)) {
    if (c != 'S' || !in.u8(tag)) continue;
    switch (tag) {
      case 'J':
        if (in.remaining() < kPadBlockBytes) return 0;
        in.read(g_pads, sizeof g_pads);
        break;
      case 'N':
        if (!ReadMapBlock(in, true)) return 0;
        break;
      case 'M':
        if (!ReadMapBlock(in, false)) return 0;
        break;
      case 'P':
        if (!ReadParticleBlock(in)) return 0;
        break;
      default:
        break;
    }
  }
  return 1;
}

bool WriteHandOverFile(int (*write)(const char* name)) {
  // Tested first, so a file already written reports true even while a scene is loading. A failed
  // write leaves the mark unset and the next call tries again.
  if (g_handOverWritten) return true;
  if (g_running.loading || g_runtimeReleased) return false;
  if (write(kHandOverFileName) != 1) return false;
  g_handOverWritten = true;
  return true;
}

bool ReadHandOverScene(int32_t& scene) {
  std::vector<uint8_t> image;
  if (!ReadWholeFile(SaveFilePath(SaveFileName(kHandOverFileName)), image)) return false;
  ByteReader r(image);
  return r.i32(scene);
}

}  // namespace hv
