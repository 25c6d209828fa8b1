// Recording file reader: any bytes either parse into at most 65535 entries
// or are refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gamedata/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t seed = 0;
  std::vector<hv::RecordingEntry> entries;
  if (hv::ParseRecordingFile(std::span<const uint8_t>(data, size), seed, entries)) {
    if (entries.size() > static_cast<size_t>(hv::kRecordingEntries)) std::abort();
    if (8 + entries.size() * sizeof(hv::RecordingEntry) > size) std::abort();
  } else if (!entries.empty()) {
    std::abort();
  }
  return 0;
}
