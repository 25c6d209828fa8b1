// Text files: the scene's numbered texts.  The whole file is the text;
// entries end at "%%".  A file whose first byte is 0xFF holds the rest of
// its bytes bitwise complemented.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// The entries of a text file image (the bytes as read): the 0xFF mark
// undone, then the text before each "%%" in order.  Text after the last
// "%%" belongs to no entry; an empty file has none.
std::vector<std::string> SplitTextFile(std::span<const uint8_t> file);

// The inverse for writers and tests: the entries each followed by "%%",
// complemented behind a 0xFF when `complemented`.
std::vector<uint8_t> MakeTextFile(const std::vector<std::string>& entries, bool complemented);

// Reads text file `name` (CP932, relative to the current directory) into
// the scene's text table.  A file that cannot be opened shows the warning,
// sets the fatal flag and leaves the table as it was.
void LoadTextFile(const std::string& name);

// Entry t of the scene's text table, or nullptr when t is not in the table.
const std::string* SceneText(int64_t t);

}  // namespace hv
