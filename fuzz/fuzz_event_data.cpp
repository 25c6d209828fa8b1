// Fuzz target: the event data reader and the include pass.  The input is
// a 16-bit length L, then L bytes of the main file image, then the image of
// an include file, which is written to "inc.evt" in a private current
// directory (entered for each input only, so that the fuzzer's own paths
// stay relative to where it was started).  One record of the main table is turned into an include
// reference to that file (keeping its fuzzed first and count), so that the
// include pass always meets one.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/object_table.h"
#include "gamedata/event_data.h"
#include "platform/message_box.h"
#include "core/system.h"

namespace {
std::string g_dir;
int g_startDir = -1;
void RemoveDir() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char templ[] = "/tmp/hvfuzz-XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  g_dir = templ;
  g_startDir = open(".", O_RDONLY | O_DIRECTORY);
  if (g_startDir < 0) std::abort();
  std::atexit(RemoveDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<hv::platform::ShownMessage> shown;
  hv::platform::SetMessageSink(&shown);
  shown.clear();
  hv::g_fatal = false;

  if (chdir(g_dir.c_str()) != 0) std::abort();
  const std::span<const uint8_t> input(data, size);
  std::vector<uint8_t> decoded;
  hv::DecodeZeroRun(input, size * 2, decoded);

  size_t mainLength = size >= 2 ? (data[0] | (size_t{data[1]} << 8)) : 0;
  const std::span<const uint8_t> rest = size >= 2 ? input.subspan(2) : std::span<const uint8_t>();
  if (mainLength > rest.size()) mainLength = rest.size();
  const std::span<const uint8_t> mainImage = rest.first(mainLength);
  const std::span<const uint8_t> includeImage = rest.subspan(mainLength);
  FILE* f = std::fopen("inc.evt", "wb");
  if (!f) std::abort();
  if (!includeImage.empty()) std::fwrite(includeImage.data(), 1, includeImage.size(), f);
  std::fclose(f);

  if (hv::LoadEventDataFromBytes(mainImage)) {
    const int32_t n = hv::g_objects.count();
    if (n > 0) {
      hv::ObjectRecord& rec = hv::g_objects.records[static_cast<size_t>(n / 2)];
      rec.set_kind(hv::kKindInclude);
      std::snprintf(rec.includeName(), hv::includef::kNameBytes, "inc.evt");
    }
    hv::LoadIncludeEvents();
    hv::ResetSpareEventRecord();
  }
  hv::g_objects.clear();
  if (fchdir(g_startDir) != 0) std::abort();
  return 0;
}
