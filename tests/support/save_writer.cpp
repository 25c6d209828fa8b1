/*
 * Builds save-file images in memory and supplies fake maps to the save code. An image starts from
 * SaveImage or GlobalsOnlyImage, and the block functions then append tagged blocks to the same
 * vector in the order they are called. The fake maps live in one shared list, which the functions
 * installed in g_saveMapSeams read.
 */
#include "support/save_writer.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "gamedata/save_file.h"

namespace hv::test {

void AppendI32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Reads back what AppendI32 writes, low byte first; at() throws when the four bytes run past the
// end.
int32_t ReadI32At(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<int32_t>(u);
}

namespace {
// Copies memory as it lies, so blocks written this way follow the struct layout and byte order of
// the host, unlike AppendI32.
void AppendBytes(std::vector<uint8_t>& out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}
}  // namespace

std::vector<uint8_t> SaveImage(const SaveSpec& spec) {
  std::vector<uint8_t> out;
  AppendI32(out, spec.scene);
  for (int32_t g : spec.globals) AppendI32(out, g);
  // The count comes from the records themselves and not from spec.header.count, so it matches what
  // follows; the other header fields are written as given.
  AppendI32(out, static_cast<int32_t>(spec.records.size()));
  AppendI32(out, spec.header.mainPassCount);
  AppendI32(out, spec.header.reserved1);
  AppendI32(out, spec.header.reserved2);
  AppendI32(out, spec.header.layerFirst);
  AppendI32(out, spec.header.layerCount);
  for (const ObjectRecord& r : spec.records)
    for (int32_t w : r.w) AppendI32(out, w);
  AppendI32(out, spec.trailer.areaLeft);
  AppendI32(out, spec.trailer.areaTop);
  AppendI32(out, spec.trailer.areaRight);
  AppendI32(out, spec.trailer.areaBottom);
  AppendI32(out, spec.trailer.colourKey);
  return out;
}

std::vector<uint8_t> GlobalsOnlyImage(int32_t scene, const std::array<int32_t, 100>& globals) {
  std::vector<uint8_t> out;
  AppendI32(out, scene);
  for (int32_t g : globals) AppendI32(out, g);
  return out;
}

void AppendParticleBlock(std::vector<uint8_t>& out, int32_t index, const std::vector<ParticleRecord>& particles) {
  out.push_back('S');
  out.push_back('P');
  AppendI32(out, index);
  AppendI32(out, static_cast<int32_t>(particles.size()));
  for (const ParticleRecord& p : particles) AppendBytes(out, &p, sizeof p);
}

void AppendPadBlock(std::vector<uint8_t>& out, const PadRecord (&pads)[kPadRecords]) {
  out.push_back('S');
  out.push_back('J');
  // pads is a reference to the whole array, so sizeof covers all kPadRecords entries; a pointer
  // parameter would give only the pointer's size.
  AppendBytes(out, pads, sizeof pads);
}

void AppendMapBlock(std::vector<uint8_t>& out, const std::vector<SavedMap>& maps, bool withAttributes) {
  out.push_back('S');
  // The tag tells the two forms apart: after N each map also carries its flag and table, after M
  // only header and cells. No map count is written.
  out.push_back(withAttributes ? 'N' : 'M');
  for (const SavedMap& m : maps) {
    for (int32_t h : m.header) AppendI32(out, h);
    out.insert(out.end(), m.cells.begin(), m.cells.end());
    if (!withAttributes) continue;
    AppendI32(out, m.flag);
    out.insert(out.end(), m.table.begin(), m.table.end());
  }
}

ObjectRecord Emitter(int32_t ringSize, int32_t trailLength, bool paused) {
  ObjectRecord r{};
  r.set_state(kStateRunning);
  r.set_kind(paused ? kKindEmitterPaused : kKindEmitterRunning);
  r.seti(emitterf::ringSize, ringSize);
  r.seti(emitterf::trailLength, trailLength);
  return r;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  // An empty vector still creates, or truncates to, an empty file.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<FakeMap>& FakeMaps() {
  // One list for the whole process: entries stay until a test clears them.
  static std::vector<FakeMap> maps;
  return maps;
}

namespace {
int32_t FakeMapCount() { return static_cast<int32_t>(FakeMaps().size()); }
bool FakeMapAt(int32_t i, SaveMapView& v) {
  if (i < 0 || i >= FakeMapCount()) return false;
  FakeMap& m = FakeMaps()[static_cast<size_t>(i)];
  std::memcpy(v.header, m.header, sizeof v.header);
  // The view points into the fake map instead of copying it, so changing the list or its vectors
  // can leave these pointers dangling.
  v.cells = m.cells.data();
  v.cellCount = m.cells.size();
  v.attributeFlag = &m.flag;
  v.attributes = m.table.data();
  return true;
}
}  // namespace

// The list is read at each call, so maps may be added before or after installing.
void InstallFakeMaps() { g_saveMapSeams = SaveMapTestSeams{FakeMapCount, FakeMapAt}; }

}  // namespace hv::test
