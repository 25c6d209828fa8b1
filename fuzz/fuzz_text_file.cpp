// Fuzz target: the text file reader, and the split of its own output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gamedata/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto entries = hv::SplitTextFile(std::span<const uint8_t>(data, size));
  // An entry never holds "%%" nor ends in '%', so writing the entries back
  // (complemented, so that no first 0xFF is misread) gives them again.
  if (hv::SplitTextFile(hv::MakeTextFile(entries, true)) != entries) std::abort();
  return 0;
}
