/*
 * Copies user variables and data-table cells into one static store, then writes them into the next
 * object table by record index. Keeping must happen while the old table is still loaded, and
 * restoring after the new one is filled. Restoring empties the store, so a second restore does
 * nothing.
 */
#include "gamedata/carry_over.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/object_record.h"
#include "engine/object_table.h"

namespace hv {
namespace {

// The user variables of one record: f0-f11, then b0-b63, i0-i63 and l0-l31,
// which lie side by side in the record.
constexpr int kFloatWords = 12;
constexpr int kIntWords = (rf::l0 + 32) - rf::b0;
static_assert(rf::f0 + kFloatWords - 1 == 70);
// The integers are copied as one block from b0, so b, i and l must stay adjacent: 64 + 64 + 32 =
// 160 words, ending at word 242.
static_assert(rf::i0 == rf::b0 + 64 && rf::l0 == rf::i0 + 64 && rf::b0 + kIntWords - 1 == 242);

struct CarryOverEntry {
  // f and bil hold carried data only when this is true.
  bool kept = false;
  int32_t f[kFloatWords];
  int32_t bil[kIntWords];
};

// A data table's 1024 data bytes (record ints 1..256) and its index.
struct KeptTable {
  int32_t index;
  std::array<int32_t, kDataTableCells> cells;
};

struct CarryOverStore {
  bool present = false;
  std::vector<CarryOverEntry> entries;
  std::vector<KeptTable> tables;
};
CarryOverStore g_store;

bool IsEmitter(const ObjectRecord& r) {
  return r.kind() == kKindEmitterRunning || r.kind() == kKindEmitterPaused;
}
// Live (stopped or running) and not an emitter.
bool TakesUserData(const ObjectRecord& r) { return r.state() > 299 && !IsEmitter(r); }

}  // namespace

void KeepCarriedObjectData() {
  if (!g_objects.loaded()) return;
  const int32_t n = g_objects.count();
  // Drops copies an earlier call left unrestored; the return above leaves them held.
  g_store = CarryOverStore{};
  g_store.present = true;
  g_store.entries.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const ObjectRecord& r = g_objects.records[static_cast<size_t>(i)];
    CarryOverEntry& e = g_store.entries[static_cast<size_t>(i)];
    if (TakesUserData(r) && r.cDataCp() != 0) {
      std::memcpy(e.f, &r.w[rf::f0], sizeof e.f);
      std::memcpy(e.bil, &r.w[rf::b0], sizeof e.bil);
      e.kept = true;
    }
    if (r.kind() == kKindDataTable && r.state() == kStateCarryTable) {
      KeptTable t;
      t.index = i;
      std::memcpy(t.cells.data(), r.data(), sizeof t.cells);
      g_store.tables.push_back(t);
    }
  }
}

void RestoreCarriedObjectData() {
  if (!g_store.present) return;
  const int32_t n = g_objects.count();
  // Table sizes may differ: with 50 entries kept and 30 new records, only the first 30 are
  // considered.
  const size_t upTo = std::min(g_store.entries.size(), static_cast<size_t>(n));
  for (size_t i = 0; i < upTo; ++i) {
    const CarryOverEntry& e = g_store.entries[i];
    ObjectRecord& r = g_objects.records[i];
    // The new record must qualify too, but its own cDataCp is not consulted.
    if (!e.kept || !TakesUserData(r)) continue;
    std::memcpy(&r.w[rf::f0], e.f, sizeof e.f);
    std::memcpy(&r.w[rf::b0], e.bil, sizeof e.bil);
  }
  for (const KeptTable& t : g_store.tables) {
    ObjectRecord* r = g_objects.real(t.index);
    // The target must again be a data table, though its state may differ from the one that was
    // kept.
    if (r && r->kind() == kKindDataTable) std::memcpy(r->data(), t.cells.data(), sizeof t.cells);
  }
  g_store = CarryOverStore{};
}

bool HasCarriedObjectData() { return g_store.present; }

}  // namespace hv
