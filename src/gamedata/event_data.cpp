#include "gamedata/event_data.h"

#include <algorithm>
#include <cstring>

#include "engine/object_table.h"
#include "platform/byte_reader.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "core/system.h"

namespace hv {
namespace {

constexpr const char* kOpenFailed = "イベントデータファイルが開けませんでした。\nアプリケーションを終了します。";
constexpr const char* kIncludeFailed =
    "イベントデータファイルが開けませんでした。(インクルードイベント)\nアプリケーションを終了します。";

constexpr int64_t kHeaderBytes = sizeof(EventDataHeader);
constexpr int64_t kTrailerBytes = sizeof(EventDataTrailer);

// Bytes of the decoded data that hold n records with header and trailer.
constexpr int64_t DecodedSizeFor(int64_t n) { return kHeaderBytes + int64_t{kRecordBytes} * n + kTrailerBytes; }

// Reads count little-endian words from offset of the decoded data; words
// the data does not hold read 0.
template <size_t N>
void ReadWords(const std::vector<uint8_t>& decoded, size_t offset, int32_t (&words)[N]) {
  ByteReader in(decoded);
  in.seek(offset);
  for (int32_t& w : words)
    if (!in.i32(w)) w = 0;
}

// Reads and decodes an event data file named by game data.
bool ReadEventDataFile(const std::string& nameCp932, std::vector<uint8_t>& decoded, int32_t& count) {
  std::vector<uint8_t> file;
  const std::string path = platform::ResolveDataPath("", nameCp932);
  return ReadWholeFile(path, file) && DecodeEventData(file, decoded, count);
}

// The NUL-terminated name of an include record, at most 127 bytes.
std::string IncludeNameOf(const ObjectRecord& rec) {
  const char* name = rec.includeName();
  const size_t n = strnlen(name, includef::kNameBytes - 1);
  return std::string(name, n);
}

}  // namespace

bool DecodeZeroRun(std::span<const uint8_t> coded, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  // A pair of bytes stands for at most 255 bytes, so the output is bounded
  // by the input whatever size claims.
  out.reserve(std::min<uint64_t>(size, uint64_t{coded.size()} * 128 + 1));
  const size_t n = coded.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t b = coded[i++];
    if (b != 0) {
      if (out.size() >= size) return false;
      out.push_back(b);
      continue;
    }
    if (i >= n) break;  // a lone 0 at the end stands for nothing
    const size_t run = coded[i++];
    if (run > size - out.size()) {
      out.resize(size, 0);
      return false;
    }
    out.resize(out.size() + run, 0);
  }
  return true;
}

bool DecodeEventData(std::span<const uint8_t> file, std::vector<uint8_t>& decoded, int32_t& count) {
  decoded.clear();
  count = 0;
  ByteReader in(file);
  int32_t size = 0;
  // The decoded size is bounded like any game file, so a few bytes of zero
  // runs cannot claim gigabytes.
  if (!in.i32(size) || size < kHeaderBytes || size > kMaxGameFileBytes) return false;
  if (!DecodeZeroRun(in.rest(), static_cast<size_t>(size), decoded)) return false;
  if (static_cast<int64_t>(decoded.size()) < kHeaderBytes) return false;
  int32_t first[1];
  ReadWords(decoded, 0, first);
  const int32_t n = first[0];
  if (n < 0 || DecodedSizeFor(n) > size || DecodedSizeFor(n) > static_cast<int64_t>(decoded.size())) return false;
  count = n;
  return true;
}

bool LoadEventDataFromBytes(std::span<const uint8_t> file) {
  g_objects.clear();
  std::vector<uint8_t> decoded;
  int32_t n = 0;
  if (!DecodeEventData(file, decoded, n)) return false;

  int32_t header[6];
  ReadWords(decoded, 0, header);
  std::memcpy(&g_eventHeader, header, sizeof g_eventHeader);

  g_objects.allocate(n);
  if (n > 0) {
    std::memcpy(g_objects.records.data(), decoded.data() + kHeaderBytes, static_cast<size_t>(n) * kRecordBytes);
  }
  ResetSpareEventRecord();

  const size_t trailerAt = static_cast<size_t>(kHeaderBytes + int64_t{kRecordBytes} * n);
  int32_t trailer[5];
  ReadWords(decoded, trailerAt, trailer);
  std::memcpy(&g_eventTrailer, trailer, sizeof g_eventTrailer);
  return true;
}

void LoadEventDataFile(const std::string& name) {
  std::vector<uint8_t> file;
  const std::string path = platform::ResolveDataPath("", name);
  if (!ReadWholeFile(path, file) || !LoadEventDataFromBytes(file)) {
    g_objects.clear();
    elSystem::ShowError(kOpenFailed, "LoadEventDataFile");
    g_fatal = true;
  }
}

void ResetSpareEventRecord() {
  ObjectRecord* spare = g_objects.spare();
  if (!spare) return;
  static constexpr int kZeroed[] = {
      rf::initZ,        rf::sortLink,     rf::dLayer,       rf::effectCell0,  rf::effectCell1, rf::effectCell2,
      rf::effectCell3,  rf::cDataCp,      rf::animLastShown, rf::cZpos,       rf::cZnpos,      rf::dSXsize,
      rf::dSYsize,      rf::initSrcLeft,  rf::initSrcRight, rf::animSet,      rf::cAnimSp,     rf::dAngle,
      rf::dDwType,      rf::dFallSp,      rf::dWaveWt,      rf::dWaveSz,      rf::dWaveSp,     rf::dWaveMd,
      rf::dGapSz,       rf::dBlend,       rf::dZoom,        rf::dDrawFn,      rf::dBMPID,      rf::cellsPerRow,
      rf::cellWidth,    rf::cellHeight,   rf::moveMode,     rf::cZadd,        rf::cAnmCnt,     rf::centreX,
      rf::centreY,      rf::dDrawX1,      rf::dDrawX2,      rf::dXdwpos,      rf::dYdwpos,
  };
  // Float fields are zeroed through their int words: 0.0f has all bits 0.
  for (int field : kZeroed) spare->seti(field, 0);
  spare->set_cNowAnm(0);
  spare->set_cNowFrm(0);
}

void LoadIncludeEvents() {
  if (g_eventHeader.count <= 0) return;
  std::vector<uint8_t> decoded;
  // The count is read afresh for every test; the table bounds it too, in
  // case a header restored from elsewhere claims more records than exist.
  for (int64_t i = 0; i < g_eventHeader.count && i < g_objects.count(); ++i) {
    const ObjectRecord& rec = g_objects.records[static_cast<size_t>(i)];
    if (rec.kind() != kKindInclude) continue;
    const int64_t first = rec.i(includef::first);
    const int64_t count = rec.i(includef::count);
    const std::string name = IncludeNameOf(rec);

    int32_t included = 0;
    if (!ReadEventDataFile(name, decoded, included)) {
      elSystem::ShowError(kIncludeFailed, "LoadIncludeEvents");
      g_fatal = true;
      return;
    }
    if (count <= 0) continue;  // copies nothing
    const int64_t tableCount = std::min<int64_t>(g_eventHeader.count, g_objects.count());
    // The source range must lie in the included file and its last record
    // number within the table's count; the destination must fit the table.
    if (first < 0 || first + count > included || first + count - 1 > tableCount || i + count > tableCount) {
      elSystem::ShowError(platform::Cp932ToUtf8(name).c_str(), "LoadIncludeEvents");
      elSystem::ShowError(kIncludeFailed, "LoadIncludeEvents");
      g_fatal = true;
      return;
    }
    std::memcpy(g_objects.records.data() + i, decoded.data() + kHeaderBytes + first * kRecordBytes,
                static_cast<size_t>(count) * kRecordBytes);
  }
}

}  // namespace hv
