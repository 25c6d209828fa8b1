/*
 * Reads the project file into g_sceneTable and answers lookups on it: the settings of scene 0, the
 * window title and the records that belong to a scene. The table must be loaded first, since the
 * lookups only scan it in file order and an empty table yields no settings, title or records. The
 * indices and the title pointer they hand out hold only until the table is loaded again or
 * released.
 */
#include "gamedata/scene_file.h"

#include <cstring>

#include "platform/byte_reader.h"
#include "core/system.h"

namespace hv {

std::vector<SceneRecord> g_sceneTable;

namespace {

constexpr const char* kSceneOpenFailed = "シーンファイルが開けませんでした。\nアプリケーションを終了します。";
constexpr const char* kBadAngleUnits = "角度の分解能は256か4096でなければなりません。\nアプリケーションを終了します。";

// Project setting keys of scene 0.
enum : int32_t {
  kKeyTitle = 10000,
  kKeyWidth = 10100,
  kKeyHeight = 10110,
  kKeyStartMode = 10200,
  kKeyColor32 = 10300,
  kKey3D = 10400,
  kKeyAngleUnits = 11000,
};

constexpr size_t kRecordSize = sizeof(SceneRecord);

}  // namespace

bool LoadSceneFromBytes(std::span<const uint8_t> bytes) {
  g_sceneTable.clear();
  ByteReader in(bytes);
  int32_t last = 0;
  if (!in.i32(last) || last < 0) return false;
  // The file stores the last index, not the count: 2 means 3 records, or 408 bytes after the
  // number. Widening before the + 1 keeps INT32_MAX from overflowing.
  const uint64_t count = static_cast<uint64_t>(last) + 1;
  if (count * kRecordSize > in.remaining()) return false;
  // Filled apart from g_sceneTable, which stays empty if a read fails.
  std::vector<SceneRecord> table(static_cast<size_t>(count));
  for (SceneRecord& r : table) {
    in.u32(r.scene);
    in.i32(r.code);
    in.read(r.value, sizeof r.value);
    r.value[sizeof r.value - 1] = '\0';
  }
  if (!in.ok()) return false;
  g_sceneTable = std::move(table);
  return true;
}

void LoadSceneFile(const std::string& path) {
  g_sceneTable.clear();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes) || !LoadSceneFromBytes(bytes)) {
    elSystem::ShowError(kSceneOpenFailed, "LoadSceneFile");
    g_fatal = true;
  }
}

void ReleaseSceneTable() {
  g_sceneTable.clear();
  g_sceneTable.shrink_to_fit();
}

int32_t ParseDecimal(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Accumulate in 64 bits and saturate, as the C library's conversion does.
  int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // The cap lies one above INT32_MAX so that "-2147483648" still reaches INT32_MIN, and it keeps
    // v * 10 far from the 64-bit limit.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The mask can wrap an angle only when perTurn is a power of two: 4096 gives mask 4095, half turn
// 2048 and shift 4; 256 gives 255, 128 and 0.
void SetAngleUnits(AngleUnits& angle, int32_t perTurn) {
  constexpr double kPi = 3.14159265358979323846;
  angle.perTurn = perTurn;
  angle.mask = perTurn - 1;
  angle.halfTurn = perTurn / 2;
  angle.radiansPerUnit = kPi / (static_cast<double>(perTurn) * 0.5);
  angle.radiansPerUnitF = static_cast<float>(angle.radiansPerUnit);
  angle.shift = perTurn == 4096 ? 4 : 0;
}

bool ApplyProjectSettings(RuntimeOptions& options) {
  bool angleGiven = false;
  int32_t angleUnits = options.angle.perTurn;
  for (const SceneRecord& r : g_sceneTable) {
    if (r.scene != 0) continue;
    switch (r.code) {
      case kKeyWidth: options.gameWidth = ParseDecimal(r.value); break;
      case kKeyHeight: options.gameHeight = ParseDecimal(r.value); break;
      case kKeyStartMode: options.startMode = ParseDecimal(r.value); break;
      case kKeyColor32: options.color32 = ParseDecimal(r.value) != 0 ? 1 : 0; break;
      case kKey3D: options.mode3D = ParseDecimal(r.value); break;
      case kKeyAngleUnits:
        // Held back until the loop ends, so only the last value is checked: 512 followed by 256 is
        // accepted. The other settings stay applied even when the angle units are refused.
        angleGiven = true;
        angleUnits = ParseDecimal(r.value);
        break;
      default: break;
    }
  }
  if (!angleGiven) return true;
  // Only these two resolutions have sine tables.
  if (angleUnits != 256 && angleUnits != 4096) {
    elSystem::ShowError(kBadAngleUnits, "ApplyProjectSettings");
    g_fatal = true;
    return false;
  }
  SetAngleUnits(options.angle, angleUnits);
  return true;
}

const char* ProjectWindowTitle() {
  const char* title = nullptr;
  for (const SceneRecord& r : g_sceneTable) {
    if (r.scene == 0 && r.code == kKeyTitle) title = r.value;
  }
  return title;
}

std::vector<int32_t> SceneRecordsOf(uint32_t scene, std::initializer_list<int32_t> codes) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < g_sceneTable.size(); ++i) {
    const SceneRecord& r = g_sceneTable[i];
    if (r.scene != scene) continue;
    for (int32_t c : codes) {
      if (r.code == c) {
        out.push_back(static_cast<int32_t>(i));
        // A code given twice in codes must not list the record twice, or the later entries would
        // shift.
        break;
      }
    }
  }
  return out;
}

}  // namespace hv
